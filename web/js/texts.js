// The page's texts in the languages of the catalogs (po/*.po, made into
// js/catalogs.js by the build), and the nodes that show them: a node bound
// to a text shows it in the chosen language and is written anew when the
// language changes. Numbers are written as the catalog's language writes
// them, as naldrix-batch writes them too. The program's own texts ("Naldrix
// schreef:", the error line) are not among them: they read the same in all.
"use strict";

var Naldrix = window.Naldrix || {};
window.Naldrix = Naldrix;

(function () {
  var CATALOGS = {};
  Naldrix.CATALOGS.forEach(function (catalog) { CATALOGS[catalog.code] = catalog; });
  var LANGUAGES = Naldrix.CATALOGS.map(function (catalog) { return catalog.code; });
  var FALLBACK = LANGUAGES[0];
  var STORED_CHOICE = "naldrix-language";

  function message(key) {
    var entry = CATALOGS[current].messages[key];
    if (entry === undefined) throw new Error("no message " + key);
    return entry;
  }
  // The placeholders of `text` filled from `values`, "{{" and "}}" a brace.
  function filled(text, values) {
    return text.replace(/\{\{|\}\}|\{([a-z][a-z0-9-]*)\}/g, function (whole, name) {
      if (!name) return whole.charAt(0);
      return Object.prototype.hasOwnProperty.call(values, name) ? String(values[name]) : whole;
    });
  }
  function say(key, values) {
    return filled(message(key), values || {});
  }
  // The form of a plural message for `count`, by the catalog's rule; its
  // {count} the number as the language writes it.
  function plural(key, count, values) {
    var forms = message(key);
    var form = Math.min(CATALOGS[current].plural(count), forms.length - 1);
    return filled(forms[form], Object.assign({ count: number(count) }, values));
  }

  // "1.000": a whole number, its digits grouped by three.
  function number(value) {
    var digits = String(Math.floor(value));
    var separator = message("number-thousands-separator");
    var text = "";
    for (var i = 0; i < digits.length; i++) {
      if (i > 0 && (digits.length - i) % 3 === 0) text += separator;
      text += digits.charAt(i);
    }
    return text;
  }
  // "222,5": tenths with one decimal.
  function tenths(value) {
    return number(Math.floor(value / 10)) + message("number-decimal-mark") + (value % 10);
  }
  function size(p) {
    return say("size-in-mm", { width: tenths(p.width01mm), height: tenths(p.height01mm) });
  }
  function hoop(p) {
    return say("size-in-mm", { width: number(p.hoopWidthMm), height: number(p.hoopHeightMm) });
  }
  // A kilobyte to one decimal, none where it is whole ("12 kB", "12,3 kB").
  function kilobytes(bytes) {
    var inTenths = Math.round(bytes * 10 / 1024);
    var value = inTenths % 10 === 0 ? number(inTenths / 10) : tenths(inTenths);
    return say("page-kilobytes", { value: value });
  }
  // Names in quotes, the last two joined.
  function quoted(names) {
    var each = names.map(function (name) { return say("quoted", { name: name }); });
    if (each.length < 2) return each.join("");
    return say("list-and", { first: each.slice(0, -1).join(", "), last: each[each.length - 1] });
  }
  // A clause begun as a sentence.
  function capitalized(text) {
    return text.charAt(0).toUpperCase() + text.slice(1);
  }
  // About this many stitches a minute, the speed of a home machine.
  var STITCHES_PER_MINUTE = 600;
  function duration(stitches) {
    var minutes = Math.max(1, Math.round(stitches / STITCHES_PER_MINUTE));
    if (minutes < 60) return say("page-minutes", { minutes: number(minutes) });
    return say("page-hours-minutes", { hours: number(Math.floor(minutes / 60)), minutes: number(minutes % 60) });
  }

  // The message of a converter's reason, by its number: refusal-NAME.
  function reasonKey(reason) {
    var name = Object.keys(Naldrix.REFUSAL).filter(function (each) { return Naldrix.REFUSAL[each] === reason; })[0];
    if (name === undefined) throw new Error("no reason " + reason);
    return "refusal-" + name.toLowerCase().replace(/_/g, "-");
  }
  // Why a file was not converted, as sentences: the reason the programs
  // give, and where the page knows more, what to do; the page's own
  // sentence (page-refusal-NAME) where what to do differs for a file
  // chosen in the browser.
  function refusal(reason, p) {
    var REFUSAL = Naldrix.REFUSAL;
    if (reason === REFUSAL.OUTPUT_REPLACES_INPUT) return say("page-already-pes");
    var own = "page-" + reasonKey(reason);
    if (CATALOGS[current].messages[own] !== undefined) return say(own);
    var clause = reason === REFUSAL.LARGER_THAN_EVERY_HOOP
      ? say("refusal-larger-than-every-hoop-size", { size: size(p) })
      : say(reasonKey(reason));
    var advice = reason === REFUSAL.OUT_OF_MEMORY ? "page-advice-out-of-memory"
      : reason === REFUSAL.OUT_OF_ORDER ? "page-advice-out-of-order" : null;
    return advice ? say("page-refusal-advice", { reason: capitalized(clause), advice: say(advice) })
      : say("page-refusal", { reason: capitalized(clause) });
  }

  // The texts that the page makes of its messages; any other key is the
  // message page-KEY, or else KEY, filled with its parameters as they are.
  var COMPOSED = {
    "empty": function () { return ""; },
    "progress": function (p) { return say("page-progress", { done: number(p.done), total: number(p.total) }); },
    "stopped": function (p) { return plural("page-stopped", p.count); },
    "summary": function (p) {
      var counts = { converted: plural("page-summary-converted", p.converted), refused: plural("page-summary-refused", p.refused) };
      if (!(p.largerHoop > 0)) return say("page-summary", counts);
      counts.larger = plural("page-summary-larger-hoop", p.largerHoop);
      return say("page-summary-with-larger-hoop", counts);
    },
    "folder-unreadable": function (p) { return say("page-folder-unreadable", { name: p.name, button: say("page-pick-folder") }); },
    "no-pec-files": function (p) {
      if (p.names.length === 0) return say("page-no-pec-files-chosen");
      return plural("page-no-pec-files", p.names.length, { folders: quoted(p.names) });
    },
    "size-warning": function (p) {
      var warning = say("size-warning-stitches", { measured: size(p.measured), declared: size(p.header) });
      var text = say("page-size-warning", { warning: warning });
      if (p.leavesHoop) {
        text += " " + say("page-size-warning-hoop", { hoop: capitalized(say("size-warning-hoop", { hoop: hoop(p.hoop) })) });
      }
      // The machine's previews are drawn in the size that the header names.
      var previews = p.bareFrames
        ? say("page-size-warning-previews-bare", { previews: capitalized(say("size-warning-previews-bare")), declared: size(p.header) })
        : say("page-size-warning-previews-squeezed", { previews: capitalized(say("size-warning-previews-squeezed")) });
      return text + " " + previews;
    },
    "sewing-time": function (p) {
      return say("page-sewing-time", { duration: duration(p.stitches), rate: number(STITCHES_PER_MINUTE) });
    },
    "size": size,
    "hoop": hoop,
    "number": function (p) { return number(p.value); },
    "threads": function (p) { return plural("page-threads", p.count); },
    "download": function (p) { return say("page-download", { name: p.name, size: kilobytes(p.bytes) }); },
    "picture-alternative": function (p) {
      return say("page-picture-alternative", {
        size: size(p), hoop: hoop(p), colors: plural("page-colors", p.colors), stitches: plural("page-stitches", p.stitches),
      });
    },
    "sewn-of": function (p) { return plural("page-sewn-of", p.total, { sewn: number(p.sewn), total: number(p.total) }); },
    "thumbnails": function (p) { return plural("page-thumbnails", p.count); },
    "hoop-note": function (p) { return say("page-hoop-note", { hoop: hoop(p.hoop), machine: hoop(p.machine) }); },
    "filter-count": function (p) { return plural("page-filter-count", p.shown, { total: number(p.total) }); },
    "announce-progress": function (p) { return plural("page-announce-progress", p.done, { total: number(p.total) }); },
    "announce-done": function (p) {
      return say("page-announce-done", {
        converted: plural("page-summary-converted", p.converted),
        refused: plural("page-summary-refused", p.refused),
      });
    },
    "announce-more-refused": function (p) { return plural("page-announce-more-refused", p.count); },
  };

  // The language chosen before, else the browser's first that has a
  // catalog, else Dutch.
  function preferredLanguage() {
    try {
      var chosen = localStorage.getItem(STORED_CHOICE);
      if (LANGUAGES.indexOf(chosen) >= 0) return chosen;
    } catch (error) {
      // no storage on this page: the browser's preference decides
    }
    var wanted = navigator.languages || [navigator.language || ""];
    for (var i = 0; i < wanted.length; i++) {
      var language = String(wanted[i]).toLowerCase().split(/[-_]/)[0];
      if (LANGUAGES.indexOf(language) >= 0) return language;
    }
    return FALLBACK;
  }

  var current = preferredLanguage();
  var bindings = new WeakMap();  // node -> { attribute name or "" -> [key, params] }
  var BOUND = "data-texts";

  function text(key, params) {
    params = params || {};
    if (COMPOSED[key]) return COMPOSED[key](params);
    var refused = /^refusal-(\d+)$/.exec(key);
    if (refused) return refusal(Number(refused[1]), params);
    var messages = CATALOGS[current].messages;
    var found = messages["page-" + key] !== undefined ? "page-" + key : key;
    if (typeof message(found) !== "string") throw new Error("the message " + found + " has plural forms");
    return say(found, params);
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
    if (LANGUAGES.indexOf(language) < 0) throw new Error("no catalog for " + language);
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

  // The switch (a <select>) offers every language, each named in itself.
  function bindLanguageSwitch(select) {
    select.textContent = "";
    Naldrix.CATALOGS.forEach(function (catalog) {
      var option = select.appendChild(document.createElement("option"));
      option.value = catalog.code;
      option.lang = catalog.code;
      option.textContent = catalog.messages["language-name"];
    });
    select.value = current;
    select.addEventListener("change", function () { setLanguage(select.value); });
  }

  Naldrix.texts = {
    text: text,
    bind: bind,
    bindStaticTexts: bindStaticTexts,
    bindLanguageSwitch: bindLanguageSwitch,
    language: function () { return current; },
    languages: function () { return LANGUAGES.slice(); },
    setLanguage: setLanguage,
    // For the tests: numbers as the page writes them in the chosen language.
    formats: { number: number, tenths: tenths, kilobytes: kilobytes },
  };
})();
