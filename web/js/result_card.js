// The card that shows what became of one file: the design, its facts, the
// machine's thumbnails and the download; or, for a refused file, what the
// program reports and why.
"use strict";

var Naldrix = window.Naldrix || {};
window.Naldrix = Naldrix;

// The program's own texts.
var CAPTION_WRITTEN = "Naldrix schreef:";
var CAPTION_NOT_WRITTEN = "Naldrix schreef NIET:";
function errorLine(result) { return "naldrix afgebroken met fout #" + result; }

var DESIGN_PICTURE_SIZE = 340;

function element(tag, className, text) {
  var node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function millimetres(value01mm) {
  return (value01mm / 10).toLocaleString("nl-NL", { minimumFractionDigits: 1, maximumFractionDigits: 1 });
}

function kilobytes(bytes) {
  return (bytes / 1024).toLocaleString("nl-NL", { maximumFractionDigits: 1 }) + " kB";
}

// Why a file was refused, in a few words for the user.
function refusalExplanation(outcome) {
  if (outcome.result === Naldrix.RESULT_NOT_CONVERTIBLE) {
    return "Dit is geen PEC-ontwerp dat Naldrix kan omzetten: het bestand begint niet met " +
      "\u201c#PEC0001\u201d, het ontwerp is groter dan elke ring (de grootste is 300 \u00d7 200 mm), " +
      "of de bytes zijn onvolledig of tegenstrijdig.";
  }
  if (outcome.result === Naldrix.RESULT_FILE_ERROR && outcome.outputName) {
    return "De naam eindigt al op .pes: het PES-bestand zou het invoerbestand zelf vervangen. " +
      "Geef het bestand de extensie .pec en probeer het opnieuw.";
  }
  if (outcome.result === Naldrix.RESULT_FILE_ERROR) {
    return "Het bestand kon niet worden gelezen, of er was niet genoeg geheugen om het om te zetten.";
  }
  return "De omzetting is mislukt.";
}

function refusedCard(card, fileName, outcome) {
  card.classList.add("refused");
  var box = element("div", "message-box");
  box.appendChild(element("p", "caption", CAPTION_NOT_WRITTEN));
  // As in the program's box: the input's name, or the output's name when
  // the output is what could not be written.
  box.appendChild(element("p", "path", outcome.outputName || fileName));
  card.appendChild(box);
  card.appendChild(element("p", "error-line", errorLine(outcome.result)));
  card.appendChild(element("p", "explanation", refusalExplanation(outcome)));
}

function factRow(list, label, value) {
  list.appendChild(element("dt", "", label));
  var description = element("dd", "", value);
  list.appendChild(description);
  return description;
}

// The file's magic, "#PES0001", "#PES0040" or "#PES0055".
function pesMagic(pes) {
  return String.fromCharCode.apply(null, pes.subarray(0, 8));
}

function factsList(pes, facts) {
  var list = element("dl", "facts");
  factRow(list, "PES-versie", pesMagic(pes)).dataset.fact = "version";
  factRow(list, "Ring", facts.hoopWidthMm + " \u00d7 " + facts.hoopHeightMm + " mm").dataset.fact = "hoop";
  factRow(list, "Gedraaid", facts.turned
    ? "ja, een kwartslag: zo past het ontwerp in de ring"
    : "nee").dataset.fact = "turned";
  factRow(list, "Afmeting", millimetres(facts.width01mm) + " \u00d7 " + millimetres(facts.height01mm) + " mm");
  factRow(list, "Kleurblokken", String(facts.colorBlocks)).dataset.fact = "color-blocks";
  factRow(list, "Steken", facts.stitchCount.toLocaleString("nl-NL")).dataset.fact = "stitches";
  return list;
}

function threadList(threads) {
  var list = element("ol", "threads");
  threads.forEach(function (thread) {
    var item = element("li");
    var swatch = element("span", "swatch");
    swatch.style.background = Naldrix.cssColor(thread.rgb);
    item.appendChild(swatch);
    var label = thread.rgb < 0
      ? "PEC-kleur " + thread.pecColorIndex
      : thread.name + (thread.code > 0 ? " (" + String(thread.code).padStart(3, "0") + ")" : "");
    item.appendChild(element("span", "", label));
    list.appendChild(item);
  });
  return list;
}

function thumbnailsFigure(outcome) {
  var pictures = Naldrix.readThumbnails(outcome.pes, outcome.facts.thumbnailsOffset, outcome.facts.colorBlocks);
  var figure = element("figure", "thumbnails");
  figure.appendChild(element("figcaption", "", "Zo toont de machine het"));
  if (!pictures) return figure;
  var strip = element("div", "thumbnail-strip");
  pictures.forEach(function (picture, index) {
    var canvas = Naldrix.drawThumbnail(picture, index === 0 ? 3 : 2);
    canvas.title = index === 0 ? "Het hele ontwerp" : "Kleur " + index;
    strip.appendChild(canvas);
  });
  figure.appendChild(strip);
  return figure;
}

function downloadLink(outcome) {
  var blob = new Blob([outcome.pes], { type: "application/octet-stream" });
  var link = element("a", "download", "Download " + outcome.outputName + " (" + kilobytes(outcome.pes.length) + ")");
  link.href = URL.createObjectURL(blob);
  link.download = outcome.outputName;
  return link;
}

function convertedCard(card, outcome) {
  card.classList.add("converted");
  var heading = element("p", "written");
  heading.appendChild(element("span", "caption", CAPTION_WRITTEN + " "));
  heading.appendChild(element("span", "path", outcome.outputName));
  card.appendChild(heading);

  var body = element("div", "card-body");
  var picture = element("figure", "design-figure");
  picture.appendChild(Naldrix.drawDesign(outcome.sewn, outcome.facts, DESIGN_PICTURE_SIZE));
  picture.appendChild(element("figcaption", "",
    outcome.facts.turned ? "Zoals de machine het naait: een kwartslag gedraaid" : "Zoals de machine het naait"));
  body.appendChild(picture);

  var details = element("div", "details");
  details.appendChild(factsList(outcome.pes, outcome.facts));
  details.appendChild(threadList(outcome.sewn.threads.slice(0, outcome.facts.colorBlocks)));
  details.appendChild(downloadLink(outcome));
  body.appendChild(details);
  card.appendChild(body);
  card.appendChild(thumbnailsFigure(outcome));
}

// A card for the file `fileName` and the outcome of its conversion.
Naldrix.resultCard = function resultCard(fileName, outcome) {
  var card = element("article", "result");
  card.dataset.file = fileName;
  card.dataset.result = String(outcome.result);
  card.appendChild(element("h2", "file-name", fileName));
  if (outcome.result === Naldrix.RESULT_OK) convertedCard(card, outcome);
  else refusedCard(card, fileName, outcome);
  return card;
};
