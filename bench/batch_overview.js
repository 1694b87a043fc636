// The batch program's overview page in headless Chromium, opened from
// disk: the time from the start of the navigation to the load event, RUNS
// times (3 by default), the page's DOM nodes, the pages it prints on (A4,
// as Chromium prints it to PDF) and the sizes of the page's cards.
//
//   node bench/batch_overview.js PAGE [RUNS]
//
// Prints the median load time, the nodes, the printed pages and the
// cards' median, 99th percentile and largest size. bench/batch_overview.sh
// makes the page and runs this.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const { pathToFileURL } = require("node:url");

const ROOT = path.resolve(__dirname, "..");
const { CHROMIUM_ARGS, chromium, chromiumOnPath } = require(path.join(ROOT, "web", "test", "support.js"));

const [pagePath, runsText] = process.argv.slice(2);
const runs = Number(runsText || 3);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function cardSizes(file) {
  const text = fs.readFileSync(file);
  const sizes = [];
  const open = Buffer.from("<article");
  const close = Buffer.from("</article>");
  for (let at = text.indexOf(open); at >= 0; at = text.indexOf(open, at + 1)) {
    sizes.push(text.indexOf(close, at) + close.length - at);
  }
  return sizes.sort((a, b) => a - b);
}

(async () => {
  const browser = await chromium.launch({ executablePath: chromiumOnPath(), args: CHROMIUM_ARGS });
  const times = [];
  let nodes = 0;
  let printed = 0;
  let pdfBytes = 0;
  for (let run = 0; run < runs; ++run) {
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    await page.goto(pathToFileURL(pagePath).href, { waitUntil: "load", timeout: 600000 });
    times.push(await page.evaluate(() => performance.getEntriesByType("navigation")[0].loadEventStart));
    if (run === 0) {
      const session = await page.context().newCDPSession(page);
      nodes = (await session.send("Memory.getDOMCounters")).nodes;
      await session.detach();
      const pdf = await page.pdf({ format: "A4", printBackground: true });
      printed = pdf.toString("latin1").match(/\/Type\s*\/Page\b(?!s)/g).length;
      pdfBytes = pdf.length;
    }
    await page.close();
  }
  await browser.close();
  const sizes = cardSizes(pagePath);
  const at = (share) => sizes[Math.min(sizes.length - 1, Math.floor(share * sizes.length))];
  console.log(`load event: ${(median(times) / 1000).toFixed(2)} s (median of ${runs}: ` +
    `${times.map((time) => (time / 1000).toFixed(2)).join(", ")})`);
  console.log(`cards: ${sizes.length}, median ${at(0.5)} B, 99th percentile ${at(0.99)} B, largest ${sizes[sizes.length - 1]} B`);
  console.log(`DOM nodes: ${nodes}; printed on ${printed} A4 pages (${(sizes.length / printed).toFixed(1)} cards a page), ` +
    `a PDF of ${(pdfBytes / 1048576).toFixed(1)} MiB`);
  console.log(`LOAD_MS=${Math.round(median(times))}`);
})();
