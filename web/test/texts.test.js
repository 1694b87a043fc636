// The page has words for every reason the converter gives, in both its
// languages: the reasons come from the build's table (js/result_codes.js,
// made from include/naldrix_refusals.def), so that a reason added there
// without a sentence here fails this test. No browser: the two scripts run
// in a bare context.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const test = require("node:test");
const vm = require("node:vm");

const ROOT = path.resolve(__dirname, "..", "..");
const PAGE_DIR = path.join(path.resolve(ROOT, process.env.NALDRIX_BUILD_DIR || "build"), "wasm", "page");

function pageTexts() {
  const window = {
    localStorage: { getItem() { throw new Error("no storage"); }, setItem() {} },
    navigator: { languages: ["nl"] },
    document: { documentElement: {}, querySelectorAll: () => [] },
  };
  window.self = window;
  window.window = window;
  Object.assign(window, { localStorage: window.localStorage, navigator: window.navigator, document: window.document });
  const context = vm.createContext(window);
  for (const script of ["js/result_codes.js", "js/texts.js"]) {
    vm.runInContext(fs.readFileSync(path.join(PAGE_DIR, script), "utf8"), context, { filename: script });
  }
  return window.Naldrix;
}

test("every reason of the converter has its own sentence in Dutch and in English", () => {
  const Naldrix = pageTexts();
  const reasons = Object.entries(Naldrix.REFUSAL);
  assert.ok(reasons.length > 10, "the reasons come from the build's table");
  for (const language of ["nl", "en"]) {
    Naldrix.texts.setLanguage(language);
    const sentences = new Set();
    for (const [name, number] of reasons) {
      const sentence = Naldrix.texts.text("refusal-" + number, { width01mm: 3100, height01mm: 2100 });
      assert.equal(typeof sentence, "string", `${language}: ${name}`);
      assert.ok(sentence.length > 10, `${language}: ${name} has a sentence`);
      sentences.add(sentence);
    }
    assert.equal(sentences.size, reasons.length, `${language}: each reason its own sentence`);
  }
});
