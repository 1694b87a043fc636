// A folder's files in path order, as a pick of thousands of them is taken
// in steps: the same order as the plain sort gives, whatever the count
// against the steps' sizes. No browser: the script runs in a bare context.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const test = require("node:test");
const vm = require("node:vm");

function gathering() {
  const window = { setTimeout, Promise };
  window.window = window;
  const context = vm.createContext(window);
  const script = path.join(__dirname, "..", "js", "file_gathering.js");
  vm.runInContext(fs.readFileSync(script, "utf8"), context, { filename: script });
  return window.Naldrix;
}

test("a picked folder's PEC files come in the order of their paths, however many", async () => {
  const Naldrix = gathering();
  for (const count of [0, 1, 2, 255, 256, 257, 600, 4097, 10000]) {
    // Folders and names out of order, some names twice in other folders,
    // and a file that is no PEC file.
    const files = Array.from({ length: count }, (_, i) => {
      const name = i % 97 === 5 ? `notitie-${i}.txt` : `ontwerp ${(i * 104729) % 1009}-${i}.PEC`;
      return { name, webkitRelativePath: `map/${["b", "a", "c/d"][i % 3]}/${name}` };
    });
    const found = await Naldrix.filesOfPick({ webkitdirectory: true }, files);
    const paths = Array.from(found, (item) => item.folder + item.file.name);
    const expected = files.filter((file) => /\.pec$/i.test(file.name)).map((file) => file.webkitRelativePath).sort();
    assert.deepEqual(paths, expected, `${count} files`);
  }
});
