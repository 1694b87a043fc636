// The page: files and folders dropped on it or picked with its buttons are
// converted one after the other in the conversion worker, each into a card
// of its own, with the progress shown and a way to stop; a summary of the
// list, one zip of all its PES files, and a button that clears the list and
// gives its memory back.
"use strict";

(function () {
  var texts = Naldrix.texts;
  texts.bindStaticTexts();

  var dropZone = document.getElementById("drop-zone");
  var fileInput = document.getElementById("file-input");
  var folderInput = document.getElementById("folder-input");
  var results = document.getElementById("results");
  var status = document.getElementById("converter-status");
  var notice = document.getElementById("notice");
  var progress = document.getElementById("progress");
  var progressText = document.getElementById("progress-text");
  var stopButton = document.getElementById("stop");
  var listBar = document.getElementById("list-bar");
  var summary = document.getElementById("summary");
  var downloadAllButton = document.getElementById("download-all");
  var clearButton = document.getElementById("clear");
  var announcements = document.getElementById("announcements");
  var languageSwitch = document.getElementById("language-switch");

  var conversions = new Naldrix.WorkerCalls("conversion", function (notice) {
    if (notice.ready) {
      texts.bind(status, "converter-ready");
      document.body.dataset.converter = "ready";
    } else if (notice.failed) {
      converterFailed(notice.failed);
    }
  }, converterFailed);
  var pictures = new Naldrix.PictureService();

  function converterFailed(error) {
    texts.bind(status, "converter-failed", { error: error });
    document.body.dataset.converter = "failed";
  }

  var cards = [];      // every card on the page
  var waiting = [];    // { file, folder, batch } not converted yet
  var converting = false;
  var run = { done: 0, total: 0 };  // the files of the run under way
  var zipUrl = null;

  function showList() {
    var converted = cards.filter(function (card) { return card.converted; }).length;
    listBar.hidden = cards.length === 0;
    texts.bind(summary, "summary", { converted: converted, refused: cards.length - converted });
    downloadAllButton.disabled = converted === 0;
    progress.hidden = !converting;
    texts.bind(progressText, "progress", run);
  }

  function announce(key, params) {
    announcements.appendChild(texts.bind(document.createElement("p"), key, params));
  }

  function cardPainted() {
    document.body.dataset.painted = String(Number(document.body.dataset.painted || 0) + 1);
  }

  // The files of one drop or pick go into a batch of their own, above the
  // batches before it, in the order of the files.
  function convertFiles(found) {
    if (found.length === 0) return;
    var batch = document.createElement("div");
    batch.className = "batch";
    results.insertBefore(batch, results.firstChild);
    found.forEach(function (item) { waiting.push({ file: item.file, folder: item.folder, batch: batch }); });
    if (!converting) run = { done: 0, total: 0 };
    run.total += found.length;
    texts.bind(notice, "empty");
    if (!converting) convertNext();
    else showList();
  }

  function convertNext() {
    var item = waiting.shift();
    converting = item !== undefined;
    showList();
    if (!item) return;
    conversions.call({ file: item.file, name: item.file.name }).then(function (answer) {
      if (!answer) return;  // the list was cleared meanwhile
      if (!answer.outcome) {
        // No converter: the status line says so.
        waiting = [];
        convertNext();
        return;
      }
      var card = new Naldrix.ResultCard(item.file.name, item.folder, answer.outcome, pictures, cardPainted);
      item.batch.appendChild(card.element);
      cards.push(card);
      if (card.converted) {
        announce("announce-converted", { file: item.file.name, output: answer.outcome.outputName });
      } else {
        announce("announce-refused", { file: item.file.name, result: answer.outcome.result });
      }
      run.done++;
      convertNext();
    });
  }

  stopButton.addEventListener("click", function () {
    var left = waiting.length;
    waiting = [];
    texts.bind(notice, "stopped", { count: left });
    run.total -= left;
    showList();
  });

  downloadAllButton.addEventListener("click", function () {
    var converted = cards.filter(function (card) { return card.converted; });
    Naldrix.zipOfPesFiles(converted).then(function (zip) {
      if (zipUrl) URL.revokeObjectURL(zipUrl);
      zipUrl = URL.createObjectURL(zip);
      var link = document.createElement("a");
      link.href = zipUrl;
      link.download = texts.text("zip-name");
      document.body.appendChild(link);
      link.click();
      link.remove();
    });
  });

  // The workers end, and with them the memory of every conversion and
  // picture; the cards let go of their files.
  clearButton.addEventListener("click", function () {
    waiting = [];
    converting = false;
    conversions.restart();
    pictures.restart();
    cards.forEach(function (card) { card.destroy(); });
    cards = [];
    results.textContent = "";
    announcements.textContent = "";
    texts.bind(notice, "empty");
    if (zipUrl) URL.revokeObjectURL(zipUrl);
    zipUrl = null;
    showList();
    fileInput.focus();
  });

  // The switch names the other language in that language.
  languageSwitch.lang = texts.otherLanguage();
  languageSwitch.addEventListener("click", function () {
    texts.setLanguage(texts.otherLanguage());
    languageSwitch.lang = texts.otherLanguage();
  });

  [fileInput, folderInput].forEach(function (input) {
    input.addEventListener("change", function () {
      convertFiles(Naldrix.filesOfPick(input));
      input.value = "";
    });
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
    if (!event.dataTransfer) return;
    Naldrix.filesOfDrop(event.dataTransfer).then(function (dropped) {
      convertFiles(dropped.files);
      dropped.unreadableFolders.forEach(function (name) { texts.bind(notice, "folder-unreadable", { name: name }); });
    });
  });

  // A printed page shows every color list in full.
  var foldedForPrint = [];
  window.addEventListener("beforeprint", function () {
    foldedForPrint = Array.prototype.filter.call(document.querySelectorAll("details"), function (details) {
      return !details.open;
    });
    foldedForPrint.forEach(function (details) { details.open = true; });
  });
  window.addEventListener("afterprint", function () {
    foldedForPrint.forEach(function (details) { details.open = false; });
    foldedForPrint = [];
  });

  showList();

  // Served over http(s), a service worker keeps the page's files so that it
  // opens without a network too; from disk it needs none.
  if ("serviceWorker" in navigator && /^https?:$/.test(location.protocol)) {
    navigator.serviceWorker.register("sw.js").catch(function () {});
  }
})();
