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
  // An empty list as the page begins with it: a cleared list is replaced by
  // a copy of this, never of itself, so that nothing the old list was
  // given (its leaving, unseen and of no size) passes to the next.
  var emptyList = results.cloneNode(false);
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
  var converting = 0;  // conversions asked for and not answered yet
  var arrived = [];    // { item, outcome } converted, without a card yet
  var run = { done: 0, total: 0 };  // the files of the run under way
  var zipUrl = null;

  // The worker converts one file after the other; with a second asked for
  // meanwhile, it never waits for the page between two.
  var CONVERSIONS_ASKED = 2;
  // The cards built between two frames take about this long at most (at
  // least one is built), so that the page answers at once while a long
  // list fills: no card is begun that would end later, by the time the
  // one before took, however fast the computer.
  var BUILD_BUDGET_MS = 12;
  // A batch's cards lie in groups of this many. A group off screen is
  // neither laid out nor drawn (content-visibility), nor is the page laid
  // out again when a card is added to it.
  var GROUP_SIZE = 50;
  // While files are converted, the summary, the progress and the lines
  // announced are written at most this often, and when the run ends: each
  // writing has the page laid out.
  var LIST_BAR_MS = 200;

  function busy() { return converting > 0 || waiting.length > 0 || arrived.length > 0; }

  var lines = document.createDocumentFragment();  // announced with the list bar's next writing
  var listBarWritten = -Infinity;

  function showList() {
    listBarWritten = performance.now();
    announcements.appendChild(lines);
    var converted = cards.filter(function (card) { return card.converted; }).length;
    listBar.hidden = cards.length === 0;
    texts.bind(summary, "summary", { converted: converted, refused: cards.length - converted });
    downloadAllButton.disabled = converted === 0;
    progress.hidden = !busy();
    texts.bind(progressText, "progress", run);
  }

  function announcement(key, params) {
    return texts.bind(document.createElement("p"), key, params);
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
    if (!busy()) run = { done: 0, total: 0 };
    run.total += found.length;
    texts.bind(notice, "empty");
    convertNext();
    showList();
  }

  // The group of `batch` that the next card goes into.
  function groupFor(batch) {
    var group = batch.lastChild;
    if (!group || group.childElementCount >= GROUP_SIZE) {
      group = batch.appendChild(document.createElement("div"));
      group.className = "card-group";
    }
    return group;
  }

  function convertNext() {
    while (converting < CONVERSIONS_ASKED && waiting.length > 0) convert(waiting.shift());
  }

  function convert(item) {
    converting++;
    conversions.call({ file: item.file, name: item.file.name }).then(function (answer) {
      if (!answer) return;  // the list was cleared meanwhile: the restarted worker answers null
      converting--;
      if (!answer.outcome) {
        // No converter: the status line says so.
        run.total -= waiting.length;
        waiting = [];
      } else {
        arrived.push({ item: item, outcome: answer.outcome });
        placeCardsSoon();
      }
      convertNext();
      if (!busy()) showList();
    });
  }

  // The cards of the conversions answered since the last frame go onto the
  // page together, each batch's in one piece, with the summary written
  // once: the page is laid out once for all of them, in the next frame.
  // They are built in a task of their own just after a frame, not in the
  // frame's, which lays them out: no task holds the page up for both.
  var placing = false;
  function placeCardsSoon() {
    if (placing) return;
    placing = true;
    requestAnimationFrame(function () { setTimeout(placeCards, 0); });
  }

  function placeCards() {
    placing = false;
    if (arrived.length === 0) return;  // the list was cleared meanwhile
    var start = performance.now();
    var cardMs = 0;  // the time the last card took
    do {
      var cardStart = performance.now();
      var next = arrived.shift();
      var name = next.item.file.name;
      var outcome = next.outcome;
      var card = new Naldrix.ResultCard(name, next.item.folder, outcome, pictures, cardPainted);
      groupFor(next.item.batch).appendChild(card.element);
      cards.push(card);
      if (card.converted) {
        lines.appendChild(announcement("announce-converted", { file: name, output: outcome.outputName }));
      } else {
        lines.appendChild(announcement("announce-refused", { file: name, result: outcome.result }));
      }
      run.done++;
      var now = performance.now();
      cardMs = now - cardStart;
    } while (arrived.length > 0 && now - start + cardMs <= BUILD_BUDGET_MS);
    if (arrived.length > 0) placeCardsSoon();
    if (!busy() || performance.now() - listBarWritten >= LIST_BAR_MS) showList();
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
  // picture. The list leaves the page at once, unseen and in one piece,
  // and its cards let go of their files and leave the document a few at a
  // time (js/list_clearing.js), so that a long list never holds the page
  // up. The focus goes to the file input in the next frame, when the page
  // is laid out anyway.
  clearButton.addEventListener("click", function () {
    waiting = [];
    arrived = [];
    converting = 0;
    conversions.restart();
    pictures.restart();
    Naldrix.forgetWaitingImages();
    Naldrix.clearInSteps(results, cards);
    var empty = emptyList.cloneNode(false);
    results.removeAttribute("id");
    results.parentNode.insertBefore(empty, results);
    results = empty;
    cards = [];
    announcements.textContent = "";
    lines = document.createDocumentFragment();
    texts.bind(notice, "empty");
    if (zipUrl) URL.revokeObjectURL(zipUrl);
    zipUrl = null;
    showList();
    requestAnimationFrame(function () { fileInput.focus(); });
  });

  texts.bindLanguageSwitch(languageSwitch);

  // A folder without PEC files in it or below is said to be so.
  function noPecFiles(names) {
    texts.bind(notice, "no-pec-files", { names: names });
  }

  [fileInput, folderInput].forEach(function (input) {
    input.addEventListener("change", function () {
      var found = Naldrix.filesOfPick(input);
      if (input.webkitdirectory && found.length === 0) {
        var name = Naldrix.folderOfPick(input);
        noPecFiles(name ? [name] : []);
      }
      convertFiles(found);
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
      if (dropped.foldersWithoutPec.length > 0) noPecFiles(dropped.foldersWithoutPec);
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
