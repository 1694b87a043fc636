// "Alles downloaden": the PES files of the converted cards in one zip, each
// under its folder and the name the program gives it, made by a worker of
// its own (zip_worker.js) that ends once the zip is made.
"use strict";

var Naldrix = window.Naldrix || {};
window.Naldrix = Naldrix;

(function () {
  // A path that is taken already gets a number before its extension:
  // "rose.pes", "rose (2).pes".
  function uniquePaths(paths) {
    var taken = new Set();
    return paths.map(function (path) {
      var unique = path;
      for (var number = 2; taken.has(unique.toLowerCase()); number++) {
        unique = path.replace(/(\.[^./]*)?$/, " (" + number + ")$1");
      }
      taken.add(unique.toLowerCase());
      return unique;
    });
  }

  // Resolves to the zip (a Blob) of the cards' PES files, in the cards'
  // order.
  Naldrix.zipOfPesFiles = function zipOfPesFiles(cards) {
    var paths = uniquePaths(cards.map(function (card) { return card.zipPath; }));
    var entries = cards.map(function (card, index) { return { path: paths[index], blob: card.pes }; });
    var worker = Naldrix.startWorker("zip");
    return new Promise(function (resolve, reject) {
      worker.onmessage = function (event) {
        worker.terminate();
        if (event.data.zip) resolve(event.data.zip);
        else reject(new Error(event.data.failed));
      };
      worker.postMessage({ entries: entries });
    });
  };
})();
