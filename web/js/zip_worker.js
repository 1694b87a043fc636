// The zip worker: one message { entries: [{ path, blob }] } is answered with
// { zip } (a Blob), the entries stored as they are, in the order given; or
// with { failed: message }. The zip library (fflate) comes before this file
// in the worker's code. The zip goes into a Blob as it is made, a few
// megabytes at a time, so that the worker never holds more than that of a
// zip of ten thousand designs, nor of the PES files read for it.
"use strict";

(function () {
  var HELD_BYTES = 8 * 1024 * 1024;

  self.onmessage = function (event) {
    var made = new Blob([]);
    var parts = [];
    var held = 0;
    var zip = new fflate.Zip(function (error, chunk, final) {
      if (error) {
        self.postMessage({ failed: String(error) });
        return;
      }
      parts.push(chunk);
      held += chunk.length;
      if (held >= HELD_BYTES || final) {
        made = new Blob([made].concat(parts), { type: "application/zip" });
        parts = [];
        held = 0;
      }
      if (final) self.postMessage({ zip: made });
    });
    event.data.entries.reduce(function (previous, entry) {
      return previous.then(function () { return entry.blob.arrayBuffer(); }).then(function (buffer) {
        var file = new fflate.ZipPassThrough(entry.path);
        zip.add(file);
        file.push(new Uint8Array(buffer), true);
      });
    }, Promise.resolve()).then(function () { zip.end(); }, function (error) {
      self.postMessage({ failed: String(error) });
    });
  };
})();
