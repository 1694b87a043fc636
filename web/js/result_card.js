// The card that shows what became of one file: the design in its viewer,
// its facts, its threads (each shown or hidden in the picture), the
// machine's thumbnails, the download and a printable color sheet; or, for a
// refused file, what the program reports and why.
"use strict";

var Naldrix = window.Naldrix || {};
window.Naldrix = Naldrix;

(function () {
  // The program's own texts, the same in every language.
  var CAPTION_WRITTEN = "Naldrix schreef:";
  var CAPTION_NOT_WRITTEN = "Naldrix schreef NIET:";
  function errorLine(result) { return "naldrix afgebroken met fout #" + result; }

  var REFUSAL = Naldrix.REFUSAL;
  // Lists up to this long are shown open; longer ones are folded.
  var OPEN_THREAD_LIST = 12;
  var OPEN_THUMBNAILS = 17;

  var UNKNOWN_THREAD_COLOR = "#8a8a8a";

  var bind = function (node, key, params, attribute) { return Naldrix.texts.bind(node, key, params, attribute); };

  function element(tag, className, text) {
    var node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  function cssColor(rgb) {
    if (rgb < 0) return UNKNOWN_THREAD_COLOR;
    return "#" + (rgb | 0x1000000).toString(16).slice(1);
  }

  function textElement(tag, className, key, params) {
    return bind(element(tag, className), key, params);
  }

  // Why a file was refused, in one sentence: the text key and its values.
  function refusalExplanation(outcome) {
    var reason = outcome.refusal;
    if (reason === REFUSAL.LARGER_THAN_EVERY_HOOP) return ["refusal-" + reason, outcome.size];
    return ["refusal-" + reason];
  }

  function refusedCard(card, fileName, outcome) {
    card.classList.add("refused");
    card.dataset.refusal = String(outcome.refusal);
    var box = element("div", "message-box");
    box.appendChild(element("p", "caption", CAPTION_NOT_WRITTEN));
    // As in the program's box: the input's name, or the output's name when
    // the output is what could not be written.
    box.appendChild(element("p", "path")).appendChild(Naldrix.names.element(outcome.outputName || fileName));
    card.appendChild(box);
    card.appendChild(element("p", "error-line", errorLine(outcome.result)));
    var explanation = refusalExplanation(outcome);
    card.appendChild(textElement("p", "explanation", explanation[0], explanation[1]));
  }

  function factRow(list, labelKey, valueKey, params, fact) {
    list.appendChild(textElement("dt", "", labelKey));
    var value = list.appendChild(textElement("dd", "", valueKey, params));
    if (fact) value.dataset.fact = fact;
  }

  // The size as sewn: a turned design's width and height trade places.
  function sewnSize(facts) {
    return facts.turned
      ? { width01mm: facts.height01mm, height01mm: facts.width01mm }
      : { width01mm: facts.width01mm, height01mm: facts.height01mm };
  }
  function sewnMeasuredSize(facts) {
    return facts.turned
      ? { width01mm: facts.measuredHeight01mm, height01mm: facts.measuredWidth01mm }
      : { width01mm: facts.measuredWidth01mm, height01mm: facts.measuredHeight01mm };
  }

  // Where the stitches span more than the header names: the hoop was
  // chosen by a size that the design does not keep to, and the machine's
  // previews, drawn in the size the header names, show bare frames (a
  // header of 0 × 0) or the stitches squeezed to their edges.
  function sizeWarning(facts) {
    var warning = textElement("p", "size-warning", "size-warning", {
      measured: sewnMeasuredSize(facts), header: sewnSize(facts), leavesHoop: facts.leavesHoop, hoop: facts,
      bareFrames: facts.width01mm === 0 && facts.height01mm === 0,
    });
    warning.setAttribute("role", "note");
    return warning;
  }

  function factsList(outcome) {
    var facts = outcome.facts;
    var list = element("dl", "facts");
    var count = function (value) { return { value: value }; };
    list.appendChild(textElement("dt", "", "fact-version"));
    list.appendChild(element("dd", "", facts.magic)).dataset.fact = "version";
    factRow(list, "fact-hoop", "hoop", facts, "hoop");
    factRow(list, "fact-turned", facts.turned ? "turned-yes" : "turned-no", null, "turned");
    if (facts.exceedsHeaderSize) {
      factRow(list, "fact-size-header", "size", sewnSize(facts), "size");
      factRow(list, "fact-size-measured", "size", sewnMeasuredSize(facts), "measured-size");
    } else {
      factRow(list, "fact-size", "size", sewnSize(facts), "size");
    }
    factRow(list, "fact-color-blocks", "number", count(facts.colorBlocks), "color-blocks");
    factRow(list, "fact-stitches", "number", count(facts.stitchCount), "stitches");
    factRow(list, "fact-jumps", "number", count(facts.jumps), "jumps");
    factRow(list, "fact-trims", "number", count(facts.trims), "trims");
    factRow(list, "fact-sewing-time", "sewing-time", { stitches: facts.stitchCount }, "sewing-time");
    return list;
  }

  function threadLabel(thread) {
    if (thread.rgb < 0) return textElement("span", "thread-name", "pec-color", { index: thread.pecColorIndex });
    var code = thread.code > 0 ? " (" + String(thread.code).padStart(3, "0") + ")" : "";
    return element("span", "thread-name", thread.name + code);
  }

  // The colors in sewing order, each with a box that shows or hides it in
  // the picture.
  function threadList(threads, viewer) {
    var details = element("details", "thread-list");
    details.open = threads.length <= OPEN_THREAD_LIST;
    details.appendChild(textElement("summary", "", "threads", { count: threads.length }));
    details.appendChild(textElement("p", "hint", "threads-hint"));
    var list = element("ol", "threads");
    // One listener for all the colors' boxes.
    list.addEventListener("change", function (event) {
      var shown = event.target;
      if (shown.dataset.block !== undefined) viewer.setHidden(Number(shown.dataset.block), !shown.checked);
    });
    threads.forEach(function (thread, block) {
      var item = element("li");
      var label = element("label");
      var shown = element("input", "show-color");
      shown.type = "checkbox";
      shown.autocomplete = "off";  // see DesignViewer's slider
      shown.checked = true;
      shown.dataset.block = String(block);
      label.appendChild(shown);
      var swatch = element("span", "swatch");
      swatch.style.background = cssColor(thread.rgb);
      label.appendChild(swatch);
      label.appendChild(threadLabel(thread));
      item.appendChild(label);
      list.appendChild(item);
    });
    details.appendChild(list);
    return details;
  }

  // The machine's thumbnails, one of the whole design and one per color
  // block, once the view of the design (`view`, a promise of its
  // thumbnailBytes) has them.
  function thumbnailsPart(facts, view) {
    var count = facts.colorBlocks + 1;
    var details = element("details", "thumbnails");
    details.open = count <= OPEN_THUMBNAILS;
    details.appendChild(textElement("summary", "", "thumbnails", { count: count }));
    var strip = details.appendChild(element("div", "thumbnail-strip"));
    view.then(function (shown) {
      var pictures = shown && Naldrix.readThumbnails(shown.thumbnailBytes, 0, facts.colorBlocks);
      if (pictures) fillThumbnails(strip, pictures);
    });
    return details;
  }

  function fillThumbnails(strip, pictures) {
    pictures.forEach(function (picture, index) {
      var image = Naldrix.thumbnailImage(picture, index === 0 ? 3 : 2);
      var key = index === 0 ? "thumbnail-whole" : "thumbnail-color";
      bind(image, key, { index: index }, "title");
      bind(image, key, { index: index }, "alt");
      strip.appendChild(image);
    });
  }

  // The PES file under the program's name, saved without the characters
  // that would show it reversed.
  function downloadLink(card, outcome) {
    var link = textElement("a", "download", "download", { name: Naldrix.names.inText(outcome.outputName), bytes: outcome.pesLength });
    card.objectUrl = URL.createObjectURL(outcome.pes);
    link.href = card.objectUrl;
    link.download = Naldrix.names.saved(outcome.outputName);
    return link;
  }

  // Prints this card alone, as a color sheet.
  function printButton(article) {
    var print = textElement("button", "print", "print");
    print.type = "button";
    print.addEventListener("click", function () {
      article.classList.add("printing");
      document.body.classList.add("printing-one");
      window.addEventListener("afterprint", function done() {
        window.removeEventListener("afterprint", done);
        article.classList.remove("printing");
        document.body.classList.remove("printing-one");
      });
      window.print();
    });
    return print;
  }

  function convertedCard(card, outcome, view, pictures, onPainted) {
    var article = card.element;
    var facts = outcome.facts;
    article.classList.add("converted");
    var heading = element("p", "written");
    heading.appendChild(element("span", "caption", CAPTION_WRITTEN + " "));
    heading.appendChild(element("span", "path")).appendChild(Naldrix.names.element(outcome.outputName));
    article.appendChild(heading);
    if (facts.exceedsHeaderSize) article.appendChild(sizeWarning(facts));
    card.hoopNote = article.appendChild(element("p", "hoop-note"));
    card.hoopNote.setAttribute("role", "note");
    card.showMachineHoop();
    var actions = element("p", "card-actions");
    actions.appendChild(downloadLink(card, outcome));
    actions.appendChild(printButton(article));
    article.appendChild(designBody(card, outcome, view, pictures, onPainted, actions));
    article.appendChild(thumbnailsPart(facts, view));
  }

  // The design's picture, its facts and its colors, and the card's
  // actions where it has any.
  function designBody(card, outcome, view, pictures, onPainted, actions) {
    var facts = outcome.facts;
    var size = sewnSize(facts);
    // The design goes to the picture worker before its first picture is
    // drawn.
    pictures.keep(card.id, view.then(function (shown) { return shown && shown.design; }));
    card.pictures = pictures;
    card.viewer = new Naldrix.DesignViewer({
      id: card.id,
      facts: facts,
      stitches: facts.stitchCount,
      colorBlocks: outcome.threads.length,
      pictures: pictures,
      alternative: ["picture-alternative", {
        width01mm: size.width01mm, height01mm: size.height01mm, hoopWidthMm: facts.hoopWidthMm,
        hoopHeightMm: facts.hoopHeightMm, colors: facts.colorBlocks, stitches: facts.stitchCount,
      }],
      caption: facts.turned ? "picture-caption-turned" : "picture-caption",
      onPainted: onPainted,
    });

    var body = element("div", "card-body");
    body.appendChild(card.viewer.element);
    var details = element("div", "details");
    details.appendChild(factsList(outcome));
    details.appendChild(threadList(outcome.threads.slice(0, facts.colorBlocks), card.viewer));
    if (actions) details.appendChild(actions);
    body.appendChild(details);
    return body;
  }

  // The card of `entry`, a design the page keeps (js/page.js: the file's
  // `name`, its `folder`, "" or a path ending in "/", and what its
  // conversion gave: result, refusal, outputName, facts, threads, pes);
  // `view` is a promise of what is drawn of it ({ design, thumbnailBytes },
  // or null), the design handed to `pictures` (the PictureService);
  // `onPainted` is called once its first picture is on screen. release()
  // lets go of all the card took.
  function ResultCard(entry, view, pictures, onPainted) {
    this.id = entry.id;
    this.entry = entry;
    var article = element("article", "result");
    article.dataset.file = entry.name;
    article.dataset.result = String(entry.result);
    var title = article.appendChild(element("h2", "file-name"));
    title.id = "design-" + entry.id;
    article.setAttribute("aria-labelledby", title.id);
    if (entry.folder) title.appendChild(Naldrix.names.element(entry.folder, "folder"));
    title.appendChild(Naldrix.names.element(entry.name));
    this.element = article;
    this.converted = entry.converted;
    // The card has its full height once what is drawn of it has come:
    // data-complete, which the list waits for to take its height.
    view.then(function () { article.dataset.complete = ""; });
    if (this.converted) {
      convertedCard(this, entry, view, pictures, onPainted);
    } else {
      refusedCard(article, entry.name, entry);
      // A PES file is not converted again; the design it holds is shown,
      // with nothing to download.
      if (entry.showsPesDesign) {
        article.classList.add("shown-pes");
        article.appendChild(designBody(this, entry, view, pictures, onPainted, null));
      }
    }
  }

  // The note of a design that the machine's largest hoop
  // (js/machine_hoop.js) does not take, shown or hidden as it is chosen.
  ResultCard.prototype.showMachineHoop = function () {
    if (!this.hoopNote) return;
    var facts = this.entry.facts;
    var needsLarger = Naldrix.machineHoop.needsLarger(facts);
    this.hoopNote.hidden = !needsLarger;
    this.element.classList.toggle("needs-larger-hoop", needsLarger);
    if (needsLarger) bind(this.hoopNote, "hoop-note", { hoop: facts, machine: Naldrix.machineHoop.hoop() });
  };

  // Lets go of the download's address, the viewer and the design the
  // picture worker keeps; the element is taken from the page by the list.
  ResultCard.prototype.release = function () {
    if (this.objectUrl) URL.revokeObjectURL(this.objectUrl);
    this.objectUrl = null;
    if (this.viewer) this.viewer.destroy();
    if (this.pictures) this.pictures.forget(this.id);
  };

  Naldrix.ResultCard = ResultCard;
})();
