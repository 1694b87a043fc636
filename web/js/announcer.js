// What the page's live region says while a list fills: for a few files a
// line each; for more, how far the run is, at most once every 5 seconds
// ("250 van 10.000 omgezet"), and at its end how it ended and which files
// were refused (the first few by name). The lines are written in the
// language of the moment and stay so: a change of language rewrites no
// line, so that nothing is said again. The region keeps only its last
// lines.
"use strict";

var Naldrix = window.Naldrix || {};
window.Naldrix = Naldrix;

(function () {
  // A run of at most this many files gets a line a file.
  var LINE_A_FILE_UP_TO = 10;
  // A longer run says how far it is at most this often.
  var PROGRESS_EVERY_MS = 5000;
  // At its end, this many refused files are named; the others counted.
  var REFUSALS_NAMED = 10;
  // The region keeps this many lines at most, the newest.
  var LINES_KEPT = 20;

  function Announcer(region) {
    this.region = region;
    this.clear();
  }

  Announcer.prototype.clear = function () {
    this.region.textContent = "";
    this.pending = [];
    this.refused = [];
    this.lastProgress = -Infinity;
    this.total = undefined;
    this.long = false;
  };

  // A run of `total` files begins, or grows or (stopped) shrinks to
  // `total` while it runs. A run that was long once is spoken of as a long
  // one to its end.
  Announcer.prototype.runHas = function (total) {
    if (this.total === undefined) this.lastProgress = performance.now();
    this.total = total;
    this.long = this.long || total > LINE_A_FILE_UP_TO;
  };

  Announcer.prototype.text = function (key, params) { return Naldrix.texts.text(key, params); };

  // A file of the run is done (`entry`, js/page.js), `done` of the run's
  // files so far.
  Announcer.prototype.fileDone = function (entry, done) {
    var name = Naldrix.names.inText(entry.name);
    if (!this.long) {
      this.pending.push(entry.converted
        ? this.text("announce-converted", { file: name, output: Naldrix.names.inText(entry.outputName) })
        : this.text("announce-refused", { file: name, result: entry.result }));
      return;
    }
    if (!entry.converted) this.refused.push(entry);
    var now = performance.now();
    if (now - this.lastProgress >= PROGRESS_EVERY_MS && done < this.total) {
      this.lastProgress = now;
      this.pending.push(this.text("announce-progress", { done: done, total: this.total }));
    }
  };

  // The run has ended with `counts` ({ converted, refused } of the run).
  Announcer.prototype.runEnded = function (counts) {
    if (this.long) {
      this.pending.push(this.text("announce-done", counts));
      var announcer = this;
      this.refused.slice(0, REFUSALS_NAMED).forEach(function (entry) {
        announcer.pending.push(announcer.text("announce-refused", { file: Naldrix.names.inText(entry.name), result: entry.result }));
      });
      if (this.refused.length > REFUSALS_NAMED) {
        this.pending.push(this.text("announce-more-refused", { count: this.refused.length - REFUSALS_NAMED }));
      }
    }
    this.refused = [];
    this.total = undefined;
    this.long = false;
  };

  // Writes the lines said since the last writing (with the list bar).
  Announcer.prototype.write = function () {
    if (this.pending.length === 0) return;
    var lines = document.createDocumentFragment();
    this.pending.forEach(function (text) {
      lines.appendChild(document.createElement("p")).textContent = text;
    });
    this.pending = [];
    this.region.appendChild(lines);
    while (this.region.childElementCount > LINES_KEPT) this.region.firstElementChild.remove();
  };

  Naldrix.Announcer = Announcer;
})();
