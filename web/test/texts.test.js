// The page's texts, made from the catalogs (js/catalogs.js): words for
// every reason the converter gives, in every language (the reasons come
// from the build's table, js/result_codes.js, made from
// include/naldrix_refusals.def, so that a reason added there without a
// message fails this test); numbers written as naldrix-batch writes them
// (tests/texts/numbers.tsv, which the C++ tests read too) and as the
// browser's Intl.NumberFormat writes them; plural forms by each catalog's
// rule. No browser: the scripts run in a bare context.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const test = require("node:test");
const vm = require("node:vm");

const ROOT = path.resolve(__dirname, "..", "..");
const PAGE_DIR = path.join(path.resolve(ROOT, process.env.NALDRIX_BUILD_DIR || "build"), "wasm", "page");
const LOCALES = { nl: "nl-NL", en: "en-GB", de: "de-DE", fr: "fr-FR" };

function pageTexts(browserLanguages = ["nl"]) {
  const window = {
    localStorage: { getItem() { throw new Error("no storage"); }, setItem() {} },
    navigator: { languages: browserLanguages },
    document: { documentElement: {}, querySelectorAll: () => [] },
  };
  window.self = window;
  window.window = window;
  const context = vm.createContext(window);
  for (const script of ["js/catalogs.js", "js/texts.js", "js/result_codes.js"]) {
    vm.runInContext(fs.readFileSync(path.join(PAGE_DIR, script), "utf8"), context, { filename: script });
  }
  return window.Naldrix;
}

test("the page has the four languages, and starts in the browser's first that it has, else Dutch", () => {
  assert.deepEqual([...pageTexts().texts.languages()], ["nl", "en", "de", "fr"]);
  const cases = [
    [["de-AT", "en"], "de"], [["fr-CH"], "fr"], [["sv", "pt-BR", "en-US"], "en"], [["sv", "da"], "nl"], [[], "nl"],
    [["FR"], "fr"],
  ];
  for (const [languages, expected] of cases) {
    assert.equal(pageTexts(languages).texts.language(), expected, languages.join(","));
  }
});

test("every reason of the converter has its own sentence in every language", () => {
  const Naldrix = pageTexts();
  const reasons = Object.entries(Naldrix.REFUSAL);
  assert.ok(reasons.length > 10, "the reasons come from the build's table");
  for (const language of Naldrix.texts.languages()) {
    Naldrix.texts.setLanguage(language);
    const sentences = new Set();
    for (const [name, number] of reasons) {
      const sentence = Naldrix.texts.text("refusal-" + number, { width01mm: 3100, height01mm: 2100 });
      assert.equal(typeof sentence, "string", `${language}: ${name}`);
      assert.ok(sentence.length > 10, `${language}: ${name} has a sentence`);
      assert.match(sentence, /^\p{Lu}.*\.$/u, `${language}: ${name} is a sentence`);
      sentences.add(sentence);
    }
    assert.equal(sentences.size, reasons.length, `${language}: each reason its own sentence`);
  }
});

test("numbers are written as naldrix-batch and Intl.NumberFormat write them, in every language", () => {
  const Naldrix = pageTexts();
  const rows = fs.readFileSync(path.join(ROOT, "tests", "texts", "numbers.tsv"), "utf8").split("\n")
    .filter((line) => line && !line.startsWith("#")).map((line) => line.split("\t"));
  assert.ok(rows.length >= 40);
  for (const [language, kind, value, expected] of rows) {
    Naldrix.texts.setLanguage(language);
    const formats = Naldrix.texts.formats;
    const written = kind === "tenths" ? formats.tenths(Number(value)) : formats.number(Number(value));
    assert.equal(written, expected, `${language} ${kind} ${value}`);
    const intl = kind === "tenths"
      ? new Intl.NumberFormat(LOCALES[language], { minimumFractionDigits: 1, maximumFractionDigits: 1 }).format(value / 10)
      : new Intl.NumberFormat(LOCALES[language]).format(Number(value));
    assert.equal(written, intl, `${language} ${kind} ${value}: as Intl.NumberFormat`);
  }
  // Kilobytes to one decimal, none where whole, rounded as Intl rounds.
  for (const language of Naldrix.texts.languages()) {
    Naldrix.texts.setLanguage(language);
    const intl = new Intl.NumberFormat(LOCALES[language], { maximumFractionDigits: 1 });
    for (const bytes of [0, 1, 51, 52, 1024, 1075, 1076, 10240, 12698, 1048576, 2147483647]) {
      assert.equal(Naldrix.texts.formats.kilobytes(bytes).replace(/ k[Bo]$/, ""), intl.format(bytes / 1024),
        `${language}: ${bytes} bytes`);
    }
  }
});

test("plural forms follow each catalog's rule: French takes the singular for 0 and 1", () => {
  const Naldrix = pageTexts();
  const expected = {
    nl: ["Gestopt: 0 bestanden niet omgezet.", "Gestopt: 1 bestand niet omgezet.", "Gestopt: 2 bestanden niet omgezet."],
    en: ["Stopped: 0 files not converted.", "Stopped: 1 file not converted.", "Stopped: 2 files not converted."],
    de: ["Angehalten: 0 Dateien nicht umgewandelt.", "Angehalten: 1 Datei nicht umgewandelt.",
      "Angehalten: 2 Dateien nicht umgewandelt."],
    fr: ["Arrêté\u00a0: 0 fichier non converti.", "Arrêté\u00a0: 1 fichier non converti.",
      "Arrêté\u00a0: 2 fichiers non convertis."],
  };
  for (const [language, sentences] of Object.entries(expected)) {
    Naldrix.texts.setLanguage(language);
    assert.deepEqual([0, 1, 2].map((count) => Naldrix.texts.text("stopped", { count })), sentences, language);
  }
  Naldrix.texts.setLanguage("fr");
  assert.equal(Naldrix.texts.text("no-pec-files", { names: ["a", "b", "c"] }),
    "Les dossiers «\u00a0a\u00a0», «\u00a0b\u00a0» et «\u00a0c\u00a0» ne contiennent aucun fichier PEC.");
  Naldrix.texts.setLanguage("de");
  assert.equal(Naldrix.texts.text("no-pec-files", { names: ["Blumen"] }), "Im Ordner „Blumen“ liegen keine PEC-Dateien.");
  assert.equal(Naldrix.texts.text("sewing-time", { stitches: 40000 }), "etwa 1 Std. 7 Min. bei 600 Stichen pro Minute");
});
