// The web page's time from drop to painted picture, in headless Chromium
// with software rendering: each design of 1,000,000 stitches is handed to
// the page's file input RUNS times (5 by default), and the time from the
// input's change event to the frame after its picture is on screen is
// taken, with the longest main-thread task meanwhile. Each picture is also
// compared with the picture of the same design that Canvas 2D strokes draw
// at the same size (web/test/stroked_picture.js), as the mean difference of
// a color channel, in 0 to 255.
//
//   node bench/web_picture.js DESIGNS_FOLDER [RUNS]
//
// bench/web_picture.sh sets up and builds what this needs, writes the
// designs and runs it.
"use strict";

const fs = require("node:fs");
const path = require("node:path");

const ROOT = path.resolve(__dirname, "..");
const PAGE = path.join(ROOT, "build", "wasm", "page", "index.html");
const { chromium } = require(path.join(ROOT, "build", "web-test", "node_modules", "playwright-core"));
const { CHROMIUM_ARGS, chromiumOnPath } = require(path.join(ROOT, "web", "test", "support.js"));
const { pictureDifference } = require(path.join(ROOT, "web", "test", "stroked_picture.js"));

const DESIGNS = [
  "v1-upright-1000000st-1c.pec",
  "v1-upright-1000000st-64c.pec",
  "v55-turned-1000000st-256c.pec",
];
const TARGET_MS = 1500;
const LONG_TASK_TARGET_MS = 50;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Hands the file to the page and resolves to the time from the input's
// change event to the frame after the new picture is on screen, and the
// longest main-thread task meanwhile.
async function timeDrop(page, file) {
  await page.evaluate(() => {
    window.benchRun = { longest: 0, painted: Number(document.body.dataset.painted || 0) };
    window.benchObserver = new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.benchRun.longest = Math.max(window.benchRun.longest, entry.duration);
    });
    window.benchObserver.observe({ type: "longtask" });
    document.getElementById("file-input").addEventListener("change", (event) => {
      window.benchRun.start = event.timeStamp;
    }, { once: true, capture: true });
  });
  await page.setInputFiles("#file-input", file);
  return page.evaluate(() => new Promise((resolve) => {
    (function waitForPicture() {
      if (Number(document.body.dataset.painted || 0) <= window.benchRun.painted) {
        requestAnimationFrame(waitForPicture);
        return;
      }
      requestAnimationFrame((shownAt) => {
        window.benchObserver.disconnect();
        resolve({ ms: shownAt - window.benchRun.start, longestTask: window.benchRun.longest });
      });
    })();
  }));
}

async function main() {
  const folder = process.argv[2];
  const runs = Number(process.argv[3] || 5);
  if (!folder) {
    console.error("usage: node bench/web_picture.js DESIGNS_FOLDER [RUNS]");
    process.exit(2);
  }
  // Software rendering, as on a machine without a graphics processor.
  const browser = await chromium.launch({ executablePath: chromiumOnPath(), args: [...CHROMIUM_ARGS, "--disable-gpu"] });
  const page = await browser.newPage({ viewport: { width: 1100, height: 900 }, locale: "nl-NL" });
  await page.goto("file://" + PAGE);
  await page.waitForSelector("body[data-converter=ready]");
  let missed = false;
  console.log("design                                   drop to picture (median, worst)  longest task   difference");
  for (const name of DESIGNS) {
    const file = path.join(folder, name);
    const times = [];
    let longest = 0;
    for (let run = 0; run < runs; run++) {
      await page.click("#clear").catch(() => {});
      const timing = await timeDrop(page, file);
      times.push(timing.ms);
      longest = Math.max(longest, timing.longestTask);
    }
    const compared = await pictureDifference(page, fs.readFileSync(file));
    const worst = Math.max(...times);
    console.log(`${name.padEnd(40)} ${median(times).toFixed(0).padStart(6)} ms, ${worst.toFixed(0).padStart(6)} ms` +
      `          ${longest.toFixed(0).padStart(4)} ms     ${compared.difference.toFixed(2)} of 255` +
      (compared.sameSize ? "" : " (sizes differ)"));
    if (median(times) > TARGET_MS || longest > LONG_TASK_TARGET_MS) missed = true;
  }
  console.log(`\ntargets: drop to picture at most ${TARGET_MS} ms (median), no main-thread task over ${LONG_TASK_TARGET_MS} ms`);
  await browser.close();
  if (missed) {
    console.log("a target was missed");
    process.exit(1);
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
