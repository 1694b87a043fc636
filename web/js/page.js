// The page: files and folders dropped on it or picked with its buttons are
// converted one after the other in the conversion worker, each kept as an
// entry of the list and shown as a card when it comes near the screen
// (js/list_view.js), with the progress shown and a way to stop; a summary
// of the list, a filter by name and by outcome, the machine's largest hoop,
// one zip of all its PES files, and a button that clears the list and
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
  var languageSwitch = document.getElementById("language-switch");
  var skipLinks = document.getElementById("skip-links");
  var filterName = document.getElementById("filter-name");
  var filterOutcome = document.getElementById("filter-outcome");
  var filterCount = document.getElementById("filter-count");
  var machineHoopChoice = document.getElementById("machine-hoop");
  var announcer = new Naldrix.Announcer(document.getElementById("announcements"));

  var largestPecFile = -1;  // told by the worker once its converter is ready
  var conversions = new Naldrix.WorkerCalls("conversion", function (notice) {
    if (notice.ready) {
      largestPecFile = notice.largestPecFile;
      texts.bind(status, "converter-ready");
      document.body.dataset.converter = "ready";
    } else if (notice.failed) {
      converterFailed(notice.failed);
    }
  }, converterFailed);
  var pictures = new Naldrix.PictureService();
  var views = new Naldrix.DesignViews(conversions);

  function converterFailed(error) {
    texts.bind(status, "converter-failed", { error: error });
    document.body.dataset.converter = "failed";
  }

  var entries = [];    // every design of the list, in the order converted
  var batches = [];    // { entries, shown } of each drop or pick, the newest last
  var counts = { converted: 0, refused: 0, largerHoop: 0 };
  var waiting = [];    // { file, folder, batch } not converted yet
  var converting = 0;  // conversions asked for and not answered yet
  var run = { done: 0, total: 0, converted: 0, refused: 0 };  // the files of the run under way
  var fresh = [];      // entries whose conversion's view waits for the next placing
  var filter = { name: "", outcome: "" };
  var zipUrl = null;
  var nextEntryId = 1;
  var conversionRound = 0;  // one more each time the list is cleared

  // The worker converts one file after the other; with a second asked for
  // meanwhile, it never waits for the page between two.
  var CONVERSIONS_ASKED = 2;
  // While files are converted, the summary, the progress and the lines
  // announced are written at most this often, and when the run ends: each
  // writing has the page laid out.
  var LIST_BAR_MS = 200;

  function busy() { return converting > 0 || waiting.length > 0; }
  // The progress is shown until the list has placed what the run gave.
  function filling() { return busy() || !view.settled(); }

  function newListView() {
    return new Naldrix.ListView(results, {
      build: function (entry) { return new Naldrix.ResultCard(entry, views.of(entry), pictures, cardPainted); },
      release: function (card) {
        views.drop(card.entry);
        card.release();
      },
      placed: function () {
        // What the conversion gave for its picture is kept no longer than
        // the placing after it: a card built later reads it again.
        fresh.forEach(function (entry) { entry.firstView = null; });
        fresh = [];
        if (!progress.hidden && !filling()) showList();
      },
    });
  }
  var view = newListView();

  var listBarWritten = -Infinity;

  function showList() {
    listBarWritten = performance.now();
    announcer.write();
    var listed = entries.length > 0;
    listBar.hidden = !listed;
    skipLinks.hidden = !listed;
    results.hidden = !listed;
    texts.bind(summary, "summary", counts);
    texts.bind(filterCount, filtering() ? "filter-count" : "empty", { shown: view.items.length, total: entries.length });
    downloadAllButton.disabled = counts.converted === 0;
    progress.hidden = !filling();
    results.setAttribute("aria-busy", String(filling()));
    texts.bind(progressText, "progress", run);
  }

  function cardPainted() {
    document.body.dataset.painted = String(Number(document.body.dataset.painted || 0) + 1);
  }

  // The files of one drop or pick go into a batch of their own, above the
  // batches before it, in the order of the files.
  function convertFiles(found) {
    if (found.length === 0) return;
    var batch = { entries: [], shown: 0 };
    batches.push(batch);
    found.forEach(function (item) { waiting.push({ file: item.file, folder: item.folder, batch: batch }); });
    if (!busy()) run = { done: 0, total: 0, converted: 0, refused: 0 };
    run.total += found.length;
    announcer.runHas(run.total);
    texts.bind(notice, "empty");
    convertNext();
    showList();
  }

  function convertNext() {
    while (converting < CONVERSIONS_ASKED && waiting.length > 0) convert(waiting.shift());
  }

  // The file's bytes are read here and handed over to the worker: a file
  // posted to the worker is registered with the browser's store of files
  // then, a call that waits for the browser, and once a list's PES files
  // outgrow the browser's memory (about 2 GB) and it moves them to disk,
  // that wait held the page up for half a second. A file larger than any
  // PEC file goes as it is, refused unread; one that cannot be read too, so
  // that the worker reads it again and refuses it by the browser's cause.
  function request(file) {
    var whole = { file: file, name: file.name };
    if (largestPecFile < 0 || file.size > largestPecFile) return Promise.resolve([whole]);
    return file.arrayBuffer().then(function (bytes) {
      return [{ bytes: bytes, name: file.name }, [bytes]];
    }, function () { return [whole]; });
  }

  // Each file is asked for once the one before it was, so that the worker
  // converts them in the order picked, however fast each was read.
  var lastAsked = Promise.resolve();

  function convert(item) {
    converting++;
    var round = conversionRound;
    var asked = Promise.all([request(item.file), lastAsked]).then(function (read) {
      // The list was cleared while the file was read: nothing is asked.
      return { answer: round === conversionRound ? conversions.call(read[0][0], read[0][1]) : null };
    });
    lastAsked = asked;
    asked.then(function (asking) { return asking.answer; }).then(function (answer) {
      if (!answer) return;  // the list was cleared meanwhile: the restarted worker answers null
      converting--;
      if (!answer.outcome) {
        // No converter: the status line says so.
        run.total -= waiting.length;
        waiting = [];
      } else {
        keep(item, answer.outcome);
      }
      convertNext();
      if (!busy()) runEnded();
      else if (performance.now() - listBarWritten >= LIST_BAR_MS) showList();
    });
  }

  function runEnded() {
    announcer.runEnded({ converted: run.converted, refused: run.refused });
    showList();
  }

  // What the list keeps of a design: its name, what became of it and its
  // PES file; what is drawn of it only until its card is placed.
  function keep(item, outcome) {
    var converted = outcome.result === Naldrix.RESULT.OK;
    var entry = {
      id: nextEntryId++,
      name: item.file.name,
      folder: item.folder,
      converted: converted,
      result: outcome.result,
      refusal: outcome.refusal,
      outputName: outcome.outputName,
      size: outcome.size,
      facts: outcome.facts,
      threads: outcome.threads,
      showsPesDesign: Boolean(outcome.showsPesDesign),
    };
    if (converted) {
      entry.pes = outcome.pes;
      entry.pesLength = outcome.pesLength;
      entry.thumbnailsOffset = outcome.thumbnailsOffset;
      entry.zipPath = Naldrix.names.saved(item.folder + outcome.outputName);
    }
    if (entry.showsPesDesign) entry.file = item.file;
    // Kept for its card's first building, which a design the filter hides
    // does not have.
    if (outcome.design && matches(entry)) {
      entry.firstView = { design: outcome.design, thumbnailBytes: outcome.thumbnailBytes };
      fresh.push(entry);
    }
    entries.push(entry);
    item.batch.entries.push(entry);
    count(entry, 1);
    run.done++;
    run[converted ? "converted" : "refused"]++;
    if (matches(entry)) view.insert(positionOf(item.batch), entry);
    item.batch.shown += matches(entry) ? 1 : 0;
    announcer.fileDone(entry, run.done);
  }

  function needsLargerHoop(entry) {
    return entry.converted && Naldrix.machineHoop.needsLarger(entry.facts);
  }

  function count(entry, by) {
    counts[entry.converted ? "converted" : "refused"] += by;
    if (needsLargerHoop(entry)) counts.largerHoop += by;
  }

  // Where the next entry of `batch` is shown: after the entries shown of
  // the batches newer than it and of itself.
  function positionOf(batch) {
    var position = batch.shown;
    for (var b = batches.indexOf(batch) + 1; b < batches.length; b++) position += batches[b].shown;
    return position;
  }

  // The filter: a part of the name (or folder), and an outcome.
  var OUTCOMES = {
    "": function () { return true; },
    converted: function (entry) { return entry.converted; },
    refused: function (entry) { return !entry.converted; },
    warned: function (entry) { return entry.converted && entry.facts.exceedsHeaderSize; },
    "larger-hoop": needsLargerHoop,
  };

  function filtering() { return filter.name !== "" || filter.outcome !== ""; }

  function matches(entry) {
    if (!OUTCOMES[filter.outcome](entry)) return false;
    return filter.name === "" || (entry.folder + entry.name).toLowerCase().indexOf(filter.name) >= 0;
  }

  function showFiltered() {
    var shown = [];
    for (var b = batches.length - 1; b >= 0; b--) {
      var before = shown.length;
      batches[b].entries.forEach(function (entry) { if (matches(entry)) shown.push(entry); });
      batches[b].shown = shown.length - before;
    }
    view.show(shown);
    showList();
  }

  filterName.addEventListener("input", function () {
    filter.name = filterName.value.trim().toLowerCase();
    showFiltered();
  });
  filterOutcome.addEventListener("change", function () {
    filter.outcome = filterOutcome.value;
    showFiltered();
  });

  // The machine's largest hoop, one option for each hoop: the designs that
  // need a larger one are counted and marked anew.
  Naldrix.machineHoop.HOOPS.forEach(function (hoop, index) {
    var option = machineHoopChoice.appendChild(document.createElement("option"));
    option.value = String(index);
    texts.bind(option, "hoop", hoop);
  });
  machineHoopChoice.value = String(Naldrix.machineHoop.chosen());
  machineHoopChoice.addEventListener("change", function () {
    Naldrix.machineHoop.choose(Number(machineHoopChoice.value));
  });
  Naldrix.machineHoop.onChange(function () {
    counts.largerHoop = entries.filter(needsLargerHoop).length;
    view.cards.forEach(function (card) { card.showMachineHoop(); });
    if (filter.outcome === "larger-hoop") showFiltered();
    else showList();
  });

  stopButton.addEventListener("click", function () {
    // Nothing waits once the last files are asked for: the run ends as it is.
    if (waiting.length === 0) return;
    var left = waiting.length;
    waiting = [];
    texts.bind(notice, "stopped", { count: left });
    run.total -= left;
    announcer.runHas(run.total);
    if (!busy()) runEnded();
    else showList();
  });

  downloadAllButton.addEventListener("click", function () {
    var round = conversionRound;
    Naldrix.zipOfPesFiles(entries.filter(function (entry) { return entry.converted; })).then(function (zip) {
      if (round !== conversionRound) return;  // the list was cleared meanwhile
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
    converting = 0;
    conversionRound++;
    lastAsked = Promise.resolve();
    conversions.restart();
    pictures.restart();
    views.restart();
    Naldrix.forgetWaitingImages();
    Naldrix.clearInSteps(results, view.end());
    var empty = texts.bind(emptyList.cloneNode(false), "results", null, "aria-label");
    results.removeAttribute("id");
    results.parentNode.insertBefore(empty, results);
    results = empty;
    view = newListView();
    entries = [];
    batches = [];
    fresh = [];
    counts = { converted: 0, refused: 0, largerHoop: 0 };
    run = { done: 0, total: 0, converted: 0, refused: 0 };
    announcer.clear();
    texts.bind(notice, "empty");
    if (zipUrl) URL.revokeObjectURL(zipUrl);
    zipUrl = null;
    showList();
    requestAnimationFrame(function () { fileInput.focus(); });
  });

  // The skip links: to the summary, and to the list's current design.
  document.getElementById("skip-to-summary").addEventListener("click", function (event) {
    event.preventDefault();
    summary.focus();
  });
  document.getElementById("skip-to-list").addEventListener("click", function (event) {
    event.preventDefault();
    view.focusCurrent();
  });

  // The list places its cards as the page scrolls or the window changes.
  window.addEventListener("scroll", function () { view.schedule(); }, { passive: true });
  window.addEventListener("resize", function () { view.changed(); });

  texts.bindLanguageSwitch(languageSwitch);

  // A folder without PEC files in it or below is said to be so.
  function noPecFiles(names) {
    texts.bind(notice, "no-pec-files", { names: names.map(Naldrix.names.inText) });
  }

  [fileInput, folderInput].forEach(function (input) {
    input.addEventListener("change", function () {
      // The input's list empties when its value is reset: its files are
      // held apart (a copy of the list, which names each file only).
      var files = Array.prototype.slice.call(input.files);
      var name = input.webkitdirectory ? Naldrix.folderOfPick(input) : "";
      var round = conversionRound;
      Naldrix.filesOfPick(input, files).then(function (found) {
        if (round !== conversionRound) return;  // the list was cleared while the pick was taken
        if (input.webkitdirectory && found.length === 0) noPecFiles(name ? [name] : []);
        convertFiles(found);
      });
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
    var round = conversionRound;
    Naldrix.filesOfDrop(event.dataTransfer).then(function (dropped) {
      if (round !== conversionRound) return;  // the list was cleared while the drop was taken
      convertFiles(dropped.files);
      if (dropped.foldersWithoutPec.length > 0) noPecFiles(dropped.foldersWithoutPec);
      dropped.unreadableFolders.forEach(function (name) {
        texts.bind(notice, "folder-unreadable", { name: Naldrix.names.inText(name) });
      });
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
