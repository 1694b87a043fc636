// The web page's time from drop to painted picture, in headless Chromium
// with software rendering: each design of 1,000,000 stitches is handed to
// the page's file input RUNS times (5 by default), and the time from the
// input's change event to the frame after its picture is on screen is
// taken. Then its picture is zoomed in and a color hidden, each timed from
// the press to the frame after the new picture is on screen. The longest
// main-thread task over all of that is taken too: what the page does
// itself must leave it free to answer input. Each picture is also compared
// with the picture of the same design that Canvas 2D strokes draw at the
// same size (web/test/stroked_picture.js), as the mean difference of a
// color channel, in 0 to 255.
//
//   node bench/web_picture.js DESIGNS_FOLDER [RUNS]
//
// bench/web_picture.sh sets up and builds what this needs, writes the
// designs and runs it. It exits 1 when a target is missed.
"use strict";

const fs = require("node:fs");
const path = require("node:path");

const ROOT = path.resolve(__dirname, "..");
const { launchChromium, openPage, runBench, watchLongTasks } = require("./web_bench.js");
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
  await watchLongTasks(page);
  await page.evaluate(() => {
    window.benchRun = { painted: Number(document.body.dataset.painted || 0) };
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
        resolve({ ms: shownAt - window.benchRun.start, longestTask: window.benchLongest() });
      });
    })();
  }));
}

// Zooms the first card's picture in ("zoom-in") or hides its first color
// ("hide-color"), and resolves to the time from the press to the frame
// after the new picture is on screen, and the longest main-thread task
// meanwhile.
async function timeViewChange(page, change) {
  await watchLongTasks(page);
  return page.evaluate((change) => new Promise((resolve) => {
    const card = document.querySelector("#results .result");
    const canvas = card.querySelector("canvas.design");
    const seen = new MutationObserver(() => {
      if (canvas.dataset.state !== "shown") return;
      seen.disconnect();
      requestAnimationFrame((shownAt) => resolve({ ms: shownAt - start, longestTask: window.benchLongest() }));
    });
    seen.observe(canvas, { attributes: true, attributeFilter: ["data-state"] });
    const start = performance.now();
    card.querySelector(change === "zoom-in" ? "button.tool-zoom-in" : "input.show-color").click();
  }), change);
}

async function main() {
  const folder = process.argv[2];
  const runs = Number(process.argv[3] || 5);
  if (!folder) {
    console.error("usage: node bench/web_picture.js DESIGNS_FOLDER [RUNS]");
    process.exit(2);
  }
  const browser = await launchChromium();
  const page = await openPage(browser);
  let missed = false;
  console.log("design                          drop to picture   zoom in   hide a color" +
    "   longest task: drops, zoom, hide   difference");
  console.log("                                median    worst");
  for (const name of DESIGNS) {
    const file = path.join(folder, name);
    const times = [];
    let longestInDrops = 0;
    for (let run = 0; run < runs; run++) {
      await page.click("#clear").catch(() => {});
      const timing = await timeDrop(page, file);
      times.push(timing.ms);
      longestInDrops = Math.max(longestInDrops, timing.longestTask);
    }
    const zoom = await timeViewChange(page, "zoom-in");
    const hide = await timeViewChange(page, "hide-color");
    const compared = await pictureDifference(page, fs.readFileSync(file));
    const ms = (value) => `${value.toFixed(0).padStart(5)} ms`;
    console.log(`${name.padEnd(31)} ${ms(median(times))} ${ms(Math.max(...times))} ${ms(zoom.ms)}     ${ms(hide.ms)}` +
      `      ${ms(longestInDrops)} ${ms(zoom.longestTask)} ${ms(hide.longestTask)}` +
      `   ${compared.difference.toFixed(2)} of 255` + (compared.sameSize ? "" : " (sizes differ)"));
    const longest = Math.max(longestInDrops, zoom.longestTask, hide.longestTask);
    if (median(times) > TARGET_MS || longest > LONG_TASK_TARGET_MS) missed = true;
  }
  console.log(`\ntargets: drop to picture at most ${TARGET_MS} ms (median); ` +
    `no main-thread task over ${LONG_TASK_TARGET_MS} ms while designs are dropped, zoomed and a color hidden`);
  await browser.close();
  return missed;
}

runBench(main);
