// The zip worker: one message { entries: [{ path, blob }] } is answered with
// { zip } (a Blob), the entries stored as they are, in the order given; or
// with { failed: message }. The zip library (fflate) comes before this file
// in the worker's code.
"use strict";

(function () {
  self.onmessage = function (event) {
    var parts = [];
    var zip = new fflate.Zip(function (error, chunk, final) {
      if (error) {
        self.postMessage({ failed: String(error) });
        return;
      }
      parts.push(chunk);
      if (final) self.postMessage({ zip: new Blob(parts, { type: "application/zip" }) });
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
