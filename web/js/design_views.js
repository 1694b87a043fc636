// What is drawn of a kept design when its card is built again: its design
// as the machine sews it and its thumbnails, read anew by the conversion
// worker from the design's PES file (for a PES file that was shown, not
// converted, from that file), one design at a time, in the order asked.
// A design asked for by a card that is let go before its turn is dropped.
// A card built from the conversion itself takes what that gave
// (entry.firstView), once.
"use strict";

var Naldrix = window.Naldrix || {};
window.Naldrix = Naldrix;

(function () {
  // The name under which the worker reads a PES file again: a name that
  // ends in ".pes" is read as a PES file, its design shown.
  var PES_NAME = "design.pes";

  function DesignViews(conversions) {
    this.conversions = conversions;
    this.restart();
  }

  // Resolves to { design, thumbnailBytes } of `entry`, or null.
  DesignViews.prototype.of = function (entry) {
    if (entry.firstView) {
      var first = entry.firstView;
      entry.firstView = null;
      return Promise.resolve(first);
    }
    var views = this;
    return new Promise(function (resolve) {
      views.waiting.push({ entry: entry, resolve: resolve });
      views.next();
    });
  };

  DesignViews.prototype.drop = function (entry) {
    this.waiting = this.waiting.filter(function (job) {
      if (job.entry !== entry) return true;
      job.resolve(null);
      return false;
    });
  };

  DesignViews.prototype.next = function () {
    if (this.asking || this.waiting.length === 0) return;
    var job = this.waiting.shift();
    var entry = job.entry;
    var views = this;
    var round = this.round;
    this.asking = true;
    var request = entry.converted
      ? { file: entry.pes, name: PES_NAME, thumbnailsOffset: entry.thumbnailsOffset }
      : { file: entry.file, name: entry.name };
    this.conversions.call(request).then(function (answer) {
      var outcome = answer && answer.outcome;
      job.resolve(outcome && outcome.design ? { design: outcome.design, thumbnailBytes: outcome.thumbnailBytes } : null);
      if (round !== views.round) return;
      views.asking = false;
      views.next();
    });
  };

  // The list is cleared: nothing waits any more.
  DesignViews.prototype.restart = function () {
    (this.waiting || []).forEach(function (job) { job.resolve(null); });
    this.waiting = [];
    this.asking = false;
    this.round = (this.round || 0) + 1;
  };

  Naldrix.DesignViews = DesignViews;
})();
