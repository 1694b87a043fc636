// The page: files dropped on it or picked with the file input are converted
// one after the other, each into a card of its own.
"use strict";

(function () {
  var dropZone = document.getElementById("drop-zone");
  var fileInput = document.getElementById("file-input");
  var results = document.getElementById("results");
  var status = document.getElementById("converter-status");

  var converterLoading = Naldrix.loadConverter();
  converterLoading.then(function () {
    status.textContent = "Klaar: elk bestand wordt meteen omgezet.";
    document.body.dataset.converter = "ready";
  }, function (error) {
    status.textContent = "De omzetter kon niet worden geladen: " + error;
    document.body.dataset.converter = "failed";
  });

  function readBytes(file) {
    return file.arrayBuffer().then(function (buffer) { return new Uint8Array(buffer); });
  }

  // Each file in turn, so that the cards keep the order of the files; the
  // files of the latest drop or pick come first on the page.
  function convertFiles(files) {
    var queue = Array.prototype.slice.call(files);
    var batch = document.createElement("div");
    batch.className = "batch";
    results.insertBefore(batch, results.firstChild);
    return converterLoading.then(function (converter) {
      return convertInTurn(converter, queue, batch);
    }, function () {
      batch.remove();  // the status line tells that the converter is missing
    });
  }

  function convertInTurn(converter, queue, batch) {
    return queue.reduce(function (previous, file) {
      return previous.then(function () {
        return readBytes(file).then(function (bytes) {
          return converter.convert(bytes, file.name);
        }, function () {
          // Like an input the program cannot open.
          return { result: Naldrix.RESULT_FILE_ERROR, outputName: "" };
        }).then(function (outcome) {
          batch.appendChild(Naldrix.resultCard(file.name, outcome));
        });
      });
    }, Promise.resolve());
  }

  fileInput.addEventListener("change", function () {
    convertFiles(fileInput.files).then(function () { fileInput.value = ""; });
  });

  // The whole window takes drops, so that a file dropped beside the zone is
  // converted too rather than opened by the browser.
  var dragDepth = 0;
  window.addEventListener("dragenter", function (event) {
    event.preventDefault();
    dragDepth++;
    dropZone.classList.add("dragging");
  });
  window.addEventListener("dragleave", function () {
    dragDepth = Math.max(0, dragDepth - 1);
    if (dragDepth === 0) dropZone.classList.remove("dragging");
  });
  window.addEventListener("dragover", function (event) {
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = "copy";
  });
  window.addEventListener("drop", function (event) {
    event.preventDefault();
    dragDepth = 0;
    dropZone.classList.remove("dragging");
    if (event.dataTransfer && event.dataTransfer.files.length > 0) convertFiles(event.dataTransfer.files);
  });

  // Served over http(s), a service worker keeps the page's files so that it
  // opens without a network too; from disk it needs none.
  if ("serviceWorker" in navigator && /^https?:$/.test(location.protocol)) {
    navigator.serviceWorker.register("sw.js").catch(function () {});
  }
})();
