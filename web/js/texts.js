// The page's texts in Dutch and English, and the nodes that show them: a
// node bound to a text shows it in the chosen language and is written anew
// when the language changes. The program's own texts ("Naldrix schreef:",
// the error line) are not among them: they read the same in both.
"use strict";

var Naldrix = window.Naldrix || {};
window.Naldrix = Naldrix;

(function () {
  var LANGUAGES = ["nl", "en"];
  var LOCALES = { nl: "nl-NL", en: "en-GB" };
  var STORED_CHOICE = "naldrix-language";

  // The ways numbers are written, made once for each language: made for
  // each number, they took half the time of building a card.
  var formats = {};
  function format(name, options) {
    var key = current + " " + name;
    if (!formats[key]) formats[key] = new Intl.NumberFormat(LOCALES[current], options);
    return formats[key];
  }
  function number(value) {
    return format("number").format(value);
  }
  function millimetres(value01mm) {
    return format("millimetres", { minimumFractionDigits: 1, maximumFractionDigits: 1 }).format(value01mm / 10);
  }
  function size(p) {
    return millimetres(p.width01mm) + " \u00d7 " + millimetres(p.height01mm) + " mm";
  }
  function hoop(p) {
    return p.hoopWidthMm + " \u00d7 " + p.hoopHeightMm + " mm";
  }
  function kilobytes(bytes) {
    return format("kilobytes", { maximumFractionDigits: 1 }).format(bytes / 1024) + " kB";
  }
  function plural(count, one, many) {
    return number(count) + " " + (count === 1 ? one : many);
  }
  // Names in quotes, the last two joined by `and`.
  function quoted(names, and) {
    var each = names.map(function (name) { return "\u201c" + name + "\u201d"; });
    return each.length < 2 ? each.join("") : each.slice(0, -1).join(", ") + and + each[each.length - 1];
  }
  // About this many stitches a minute, the speed of a home machine.
  var STITCHES_PER_MINUTE = 600;
  function duration(stitches, hours) {
    var minutes = Math.max(1, Math.round(stitches / STITCHES_PER_MINUTE));
    if (minutes < 60) return minutes + " min";
    return Math.floor(minutes / 60) + " " + hours + " " + (minutes % 60) + " min";
  }

  var TEXTS = {
    nl: {
      "empty": "",
      "page-title": "Naldrix: PEC naar PES in uw browser",
      "tagline": "Zet borduurontwerpen om van PEC naar PES, hier in uw browser.",
      "language-switch": "English",
      "drop-zone": "PEC-bestanden kiezen",
      "drop-title": "Sleep PEC-bestanden of mappen hierheen",
      "drop-or": "of",
      "pick-files": "Kies bestanden",
      "pick-folder": "Kies een map",
      "converter-loading": "De omzetter wordt geladen\u2026",
      "converter-ready": "Klaar: elk bestand wordt meteen omgezet.",
      "converter-failed": function (p) { return "De omzetter kon niet worden geladen: " + p.error; },
      "privacy": "Alles gebeurt op deze computer: er wordt niets verstuurd, en eenmaal geladen werkt de pagina ook zonder internet.",
      "footer-hoops": "Ondersteunt 100*100, 130*180, 180*130, 160*260, 260*160, 300*200 en 200*300. Automatische rotatie over 90 graden.",
      "footer-version": "Naldrix conversie utility versie",
      "progress": function (p) { return "Bezig: " + number(p.done) + " van " + number(p.total); },
      "stop": "Stoppen",
      "stopped": function (p) { return "Gestopt: " + plural(p.count, "bestand", "bestanden") + " niet omgezet."; },
      "summary": function (p) {
        return number(p.converted) + " omgezet, " + number(p.refused) + " geweigerd" +
          (p.largerHoop > 0 ? ", " + number(p.largerHoop) + " voor een grotere ring" : "");
      },
      "download-all": "Alles downloaden",
      "zip-name": "naldrix-pes-bestanden.zip",
      "clear": "Lijst wissen",
      "folder-unreadable": function (p) { return "De map \u201c" + p.name + "\u201d kon niet worden gelezen; kies haar met \u201cKies een map\u201d."; },
      "no-pec-files": function (p) {
        if (p.names.length === 0) return "In de gekozen map staan geen PEC-bestanden.";
        return (p.names.length === 1 ? "In de map " : "In de mappen ") + quoted(p.names, " en ") + " staan geen PEC-bestanden.";
      },
      "announce-converted": function (p) { return p.file + ": omgezet in " + p.output + "."; },
      "announce-refused": function (p) { return p.file + ": niet omgezet (fout #" + p.result + ")."; },
      "fact-version": "PES-versie",
      "fact-hoop": "Ring",
      "fact-turned": "Gedraaid",
      "turned-yes": "ja, een kwartslag: zo past het ontwerp in de ring",
      "turned-no": "nee",
      "fact-size": "Afmeting",
      "fact-size-header": "Afmeting volgens het bestand",
      "fact-size-measured": "Afmeting van de steken",
      "size-warning": function (p) {
        return "Let op: de steken beslaan " + size(p.measured) + ", meer dan de " + size(p.header) +
          " die het bestand opgeeft." + (p.leavesHoop
            ? " De machine kan buiten de ring van " + hoop(p.hoop) + " naaien: controleer het ontwerp voordat u borduurt."
            : "") + (p.bareFrames
            ? " De voorbeeldplaatjes op de machine zijn lege kaders: ze worden getekend in de 0 \u00d7 0 mm die het bestand opgeeft."
            : " De voorbeeldplaatjes op de machine tonen de steken samengedrukt tegen hun randen: ze worden getekend in de maat die het bestand opgeeft.");
      },
      "fact-color-blocks": "Kleurblokken",
      "fact-stitches": "Steken",
      "fact-jumps": "Sprongen",
      "fact-trims": "Knippen",
      "fact-sewing-time": "Naaitijd",
      "sewing-time": function (p) { return "ongeveer " + duration(p.stitches, "u") + " bij " + STITCHES_PER_MINUTE + " steken per minuut"; },
      "size": size,
      "hoop": hoop,
      "number": function (p) { return number(p.value); },
      "threads": function (p) { return plural(p.count, "kleur", "kleuren") + " in naaivolgorde"; },
      "threads-hint": "Vink een kleur uit om haar te verbergen.",
      "pec-color": function (p) { return "PEC-kleur " + p.index; },
      "download": function (p) { return "Download " + p.name + " (" + kilobytes(p.bytes) + ")"; },
      "print": "Kleurenblad afdrukken",
      "picture-caption": "Zoals de machine het naait",
      "picture-caption-turned": "Zoals de machine het naait: een kwartslag gedraaid",
      "picture-alternative": function (p) {
        return "Ontwerp van " + size(p) + " in een ring van " + hoop(p) + ", " + plural(p.colors, "kleur", "kleuren") +
          ", " + plural(p.stitches, "steek", "steken");
      },
      "viewer-tools": "Ontwerp bekijken",
      "picture-keys": "+ en \u2212 zoomen, de pijltjes schuiven, 0 toont het geheel, F opent het volledige venster",
      "zoom-in": "Inzoomen",
      "zoom-out": "Uitzoomen",
      "zoom-fit": "Passend",
      "full-window": "Volledig venster",
      "leave-full-window": "Terug naar de lijst",
      "play": "Afspelen",
      "pause": "Pauze",
      "sewn-stitches": "Genaaide steken",
      "sewn-of": function (p) { return number(p.sewn) + " van " + number(p.total) + " steken"; },
      "thumbnails": function (p) { return "Zo toont de machine het (" + plural(p.count, "plaatje", "plaatjes") + ")"; },
      "thumbnail-whole": "Het hele ontwerp",
      "thumbnail-color": function (p) { return "Kleur " + p.index; },
      "refusal-0": "De omzetting is mislukt.",
      "refusal-1": "Het bestand is leeg of te kort voor een PEC-bestand.",
      "refusal-2": "Dit is geen PEC-bestand: het begint niet met \u201c#PEC0001\u201d.",
      "refusal-3": function (p) {
        return "Het ontwerp is " + size(p) + ": groter dan elke ring (de grootste is 300 \u00d7 200 mm).";
      },
      "refusal-4": "Het ontwerp is afgebroken: de steken lopen door tot het einde van het bestand, zonder eindmarkering.",
      "refusal-5": "Het bestand spreekt zichzelf tegen: de voorbeeldplaatjes beginnen midden in de steken.",
      "refusal-6": "Het bestand is onvolledig: de voorbeeldplaatjes zouden na het einde van het bestand beginnen.",
      "refusal-7": "Het ontwerp wisselt vaker van kleur dan de kop van het bestand aankondigt.",
      "refusal-8": "Een kleurwissel loopt over de eindmarkering heen, zodat het einde van de steken niet vast te stellen is.",
      "refusal-9": "Het ontwerp heeft meer steken of blokken achter elkaar dan een PES-bestand kan bevatten.",
      "refusal-10": "Het bestand is groter dan een PEC-bestand kan zijn.",
      "refusal-11": "Het bestand kon niet helemaal worden gelezen.",
      "refusal-12": "Dit is al een PES-bestand: kies het PEC-bestand waaruit het gemaakt is.",
      "refusal-13": "Het bestand kon niet worden gelezen.",
      "refusal-14": "Het PES-bestand kon niet worden gemaakt.",
      "refusal-15": "Het PES-bestand is beveiligd en kon niet worden vervangen.",
      "refusal-16": "Er was niet genoeg geheugen om dit ontwerp om te zetten; wis de lijst en probeer het opnieuw.",
      "refusal-17": "Er ging iets mis in de omzetting zelf; probeer het opnieuw.",

      // The list at any size: the skip links, the filter, the machine's
      // hoop and what the live region says of a long list.
      "skip-links": "Direct naar",
      "skip-to-summary": "Naar de samenvatting",
      "skip-to-list": "Naar de lijst met ontwerpen",
      "results": "Ontwerpen",
      "machine-hoop": "Grootste ring van uw machine",
      "hoop-note": function (p) {
        return "Dit ontwerp vraagt de ring van " + hoop(p.hoop) + ": groter dan de grootste ring van uw machine (" +
          hoop(p.machine) + ").";
      },
      "filter-name": "Zoek op naam",
      "filter-outcome": "Toon",
      "filter-all": "alle ontwerpen",
      "filter-converted": "omgezet",
      "filter-refused": "geweigerd",
      "filter-warned": "met waarschuwing",
      "filter-larger-hoop": "voor een grotere ring",
      "filter-count": function (p) { return number(p.shown) + " van " + number(p.total) + " getoond"; },
      "announce-progress": function (p) { return number(p.done) + " van " + number(p.total) + " omgezet"; },
      "announce-done": function (p) { return "Klaar: " + number(p.converted) + " omgezet, " + number(p.refused) + " geweigerd."; },
      "announce-more-refused": function (p) { return "En nog " + number(p.count) + " geweigerd."; },
    },
    en: {
      "empty": "",
      "page-title": "Naldrix: PEC to PES in your browser",
      "tagline": "Converts embroidery designs from PEC to PES, right here in your browser.",
      "language-switch": "Nederlands",
      "drop-zone": "Choose PEC files",
      "drop-title": "Drag PEC files or folders here",
      "drop-or": "or",
      "pick-files": "Choose files",
      "pick-folder": "Choose a folder",
      "converter-loading": "Loading the converter\u2026",
      "converter-ready": "Ready: every file is converted at once.",
      "converter-failed": function (p) { return "The converter could not be loaded: " + p.error; },
      "privacy": "Everything happens on this computer: nothing is sent anywhere, and once loaded the page also works without the internet.",
      "footer-hoops": "Supports 100*100, 130*180, 180*130, 160*260, 260*160, 300*200 and 200*300. Turns designs by 90 degrees where needed.",
      "footer-version": "Naldrix conversion utility version",
      "progress": function (p) { return "Working: " + number(p.done) + " of " + number(p.total); },
      "stop": "Stop",
      "stopped": function (p) { return "Stopped: " + plural(p.count, "file", "files") + " not converted."; },
      "summary": function (p) {
        return number(p.converted) + " converted, " + number(p.refused) + " refused" +
          (p.largerHoop > 0 ? ", " + number(p.largerHoop) + " for a larger hoop" : "");
      },
      "download-all": "Download all",
      "zip-name": "naldrix-pes-files.zip",
      "clear": "Clear the list",
      "folder-unreadable": function (p) { return "The folder \u201c" + p.name + "\u201d could not be read; choose it with \u201cChoose a folder\u201d."; },
      "no-pec-files": function (p) {
        if (p.names.length === 0) return "The chosen folder holds no PEC files.";
        return (p.names.length === 1 ? "The folder " : "The folders ") + quoted(p.names, " and ") +
          (p.names.length === 1 ? " holds" : " hold") + " no PEC files.";
      },
      "announce-converted": function (p) { return p.file + ": converted to " + p.output + "."; },
      "announce-refused": function (p) { return p.file + ": not converted (error #" + p.result + ")."; },
      "fact-version": "PES version",
      "fact-hoop": "Hoop",
      "fact-turned": "Turned",
      "turned-yes": "yes, a quarter turn: that way the design fits the hoop",
      "turned-no": "no",
      "fact-size": "Size",
      "fact-size-header": "Size as the file gives it",
      "fact-size-measured": "Size of the stitches",
      "size-warning": function (p) {
        return "Note: the stitches span " + size(p.measured) + ", more than the " + size(p.header) +
          " that the file gives." + (p.leavesHoop
            ? " The machine may sew outside the " + hoop(p.hoop) + " hoop: check the design before you embroider."
            : "") + (p.bareFrames
            ? " The machine's preview pictures are bare frames: they are drawn in the 0 \u00d7 0 mm that the file gives."
            : " The machine's preview pictures show the stitches squeezed to their edges: they are drawn in the size that the file gives.");
      },
      "fact-color-blocks": "Color blocks",
      "fact-stitches": "Stitches",
      "fact-jumps": "Jumps",
      "fact-trims": "Trims",
      "fact-sewing-time": "Sewing time",
      "sewing-time": function (p) { return "about " + duration(p.stitches, "h") + " at " + STITCHES_PER_MINUTE + " stitches a minute"; },
      "size": size,
      "hoop": hoop,
      "number": function (p) { return number(p.value); },
      "threads": function (p) { return plural(p.count, "color", "colors") + " in sewing order"; },
      "threads-hint": "Untick a color to hide it.",
      "pec-color": function (p) { return "PEC color " + p.index; },
      "download": function (p) { return "Download " + p.name + " (" + kilobytes(p.bytes) + ")"; },
      "print": "Print color sheet",
      "picture-caption": "As the machine sews it",
      "picture-caption-turned": "As the machine sews it: turned a quarter turn",
      "picture-alternative": function (p) {
        return "Design of " + size(p) + " in a " + hoop(p) + " hoop, " + plural(p.colors, "color", "colors") +
          ", " + plural(p.stitches, "stitch", "stitches");
      },
      "viewer-tools": "View the design",
      "picture-keys": "+ and \u2212 zoom, the arrows move, 0 shows it whole, F opens the full window",
      "zoom-in": "Zoom in",
      "zoom-out": "Zoom out",
      "zoom-fit": "Fit",
      "full-window": "Full window",
      "leave-full-window": "Back to the list",
      "play": "Play",
      "pause": "Pause",
      "sewn-stitches": "Stitches sewn",
      "sewn-of": function (p) { return number(p.sewn) + " of " + number(p.total) + " stitches"; },
      "thumbnails": function (p) { return "As the machine shows it (" + plural(p.count, "picture", "pictures") + ")"; },
      "thumbnail-whole": "The whole design",
      "thumbnail-color": function (p) { return "Color " + p.index; },
      "refusal-0": "The conversion failed.",
      "refusal-1": "The file is empty or too short for a PEC file.",
      "refusal-2": "This is not a PEC file: it does not begin with \u201c#PEC0001\u201d.",
      "refusal-3": function (p) {
        return "The design is " + size(p) + ": larger than every hoop (the largest is 300 \u00d7 200 mm).";
      },
      "refusal-4": "The design is cut off: its stitches run on to the end of the file, with no end mark.",
      "refusal-5": "The file contradicts itself: its preview pictures begin in the middle of the stitches.",
      "refusal-6": "The file is incomplete: its preview pictures would begin after the end of the file.",
      "refusal-7": "The design changes color more often than the file's header announces.",
      "refusal-8": "A color change runs over the end mark, so that the end of the stitches cannot be told.",
      "refusal-9": "The design has more stitches or blocks in a row than a PES file can hold.",
      "refusal-10": "The file is larger than a PEC file can be.",
      "refusal-11": "The file could not be read completely.",
      "refusal-12": "This is a PES file already: choose the PEC file it was made from.",
      "refusal-13": "The file could not be read.",
      "refusal-14": "The PES file could not be made.",
      "refusal-15": "The PES file is protected and could not be replaced.",
      "refusal-16": "There was not enough memory to convert this design; clear the list and try again.",
      "refusal-17": "Something went wrong inside the conversion itself; try again.",

      // The list at any size: the skip links, the filter, the machine's
      // hoop and what the live region says of a long list.
      "skip-links": "Skip to",
      "skip-to-summary": "Skip to the summary",
      "skip-to-list": "Skip to the list of designs",
      "results": "Designs",
      "machine-hoop": "Your machine's largest hoop",
      "hoop-note": function (p) {
        return "This design needs the " + hoop(p.hoop) + " hoop: larger than your machine's largest (" +
          hoop(p.machine) + ").";
      },
      "filter-name": "Find by name",
      "filter-outcome": "Show",
      "filter-all": "all designs",
      "filter-converted": "converted",
      "filter-refused": "refused",
      "filter-warned": "with a warning",
      "filter-larger-hoop": "for a larger hoop",
      "filter-count": function (p) { return "Showing " + number(p.shown) + " of " + number(p.total); },
      "announce-progress": function (p) { return number(p.done) + " of " + number(p.total) + " converted"; },
      "announce-done": function (p) { return "Done: " + number(p.converted) + " converted, " + number(p.refused) + " refused."; },
      "announce-more-refused": function (p) { return "And " + number(p.count) + " more refused."; },
    },
  };

  // Dutch, unless the browser prefers English to it, or the person chose.
  function preferredLanguage() {
    try {
      var chosen = localStorage.getItem(STORED_CHOICE);
      if (LANGUAGES.indexOf(chosen) >= 0) return chosen;
    } catch (error) {
      // no storage on this page: the browser's preference decides
    }
    var wanted = navigator.languages || [navigator.language || ""];
    for (var i = 0; i < wanted.length; i++) {
      var language = String(wanted[i]).toLowerCase().slice(0, 2);
      if (LANGUAGES.indexOf(language) >= 0) return language;
    }
    return "nl";
  }

  var current = preferredLanguage();
  var bindings = new WeakMap();  // node -> { attribute name or "" -> [key, params] }
  var BOUND = "data-texts";

  function text(key, params) {
    var entry = TEXTS[current][key];
    if (entry === undefined) throw new Error("no text " + key);
    return typeof entry === "function" ? entry(params || {}) : entry;
  }

  function render(node) {
    var texts = bindings.get(node);
    if (!texts) return;  // a copy of a bound node, not bound itself
    Object.keys(texts).forEach(function (attribute) {
      var value = text(texts[attribute][0], texts[attribute][1]);
      if (attribute === "") node.textContent = value;
      else node.setAttribute(attribute, value);
    });
  }

  // Shows the text `key` (with `params`) in `node`, or in its attribute
  // `attribute` when given, now and after every change of language.
  function bind(node, key, params, attribute) {
    var texts = bindings.get(node) || {};
    texts[attribute || ""] = [key, params];
    bindings.set(node, texts);
    node.setAttribute(BOUND, "");
    render(node);
    return node;
  }

  function setLanguage(language) {
    current = language;
    try {
      localStorage.setItem(STORED_CHOICE, language);
    } catch (error) {
      // the choice holds for this visit only
    }
    document.documentElement.lang = language;
    document.querySelectorAll("[" + BOUND + "]").forEach(render);
  }

  // The page's own elements name their texts in data-text (and
  // data-text-aria-label for their label).
  function bindStaticTexts() {
    document.documentElement.lang = current;
    document.querySelectorAll("[data-text]").forEach(function (node) { bind(node, node.dataset.text); });
    document.querySelectorAll("[data-text-aria-label]").forEach(function (node) {
      bind(node, node.dataset.textAriaLabel, null, "aria-label");
    });
  }

  Naldrix.texts = {
    text: text,
    bind: bind,
    bindStaticTexts: bindStaticTexts,
    language: function () { return current; },
    setLanguage: setLanguage,
    otherLanguage: function () { return current === "nl" ? "en" : "nl"; },
  };
})();
