// The page under load: a design of 1,000,000 stitches converts, draws,
// zooms and hides a color with the page laid out no more often than for
// any design, since the work is done in the workers; 10,000 designs picked
// at once convert with the page laid out far less often than once a
// design, in a page of a few thousand nodes whatever the list holds, every
// design reached by the filter and the keyboard, and their list clears in
// steps; a list cleared while its thumbnails wait lets the next one's
// load; and clearing a list of 100 large designs gives their memory back. How long the main thread's
// tasks take meanwhile is measured by bench/web_picture.js and
// bench/web_collection.js, not here: it depends on what else the machine
// does.
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");

const t = require("./support");

before(t.startBrowser, { timeout: t.TEST_TIMEOUT_MS });
after(t.stopBrowser, { timeout: t.TEST_TIMEOUT_MS });

const MANY_DESIGNS = 100;
const CONVERTING_MANY_MS = 240000;

// The layouts of the page since its session's Performance domain was
// enabled.
async function layoutCount(session) {
  const { metrics } = await session.send("Performance.getMetrics");
  return metrics.find((metric) => metric.name === "LayoutCount").value;
}

test("a design of 1,000,000 stitches converts, draws, zooms and hides a color in a few layouts each", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const page = await t.openPage();
  const session = await page.context().newCDPSession(page);
  await session.send("Performance.enable");
  const card = t.cardsOf(page).first();
  // The most layouts of each step: one for each change the page makes to
  // its document, none for each stitch or each picture drawn. A new card
  // and its group of cards are each laid out once more when found on
  // screen, as everything is that is laid out only there.
  const steps = [
    { name: "converted and drawn", most: 6, take: async () => {
      await page.setInputFiles("#file-input", t.generatedDesign("v1-upright-1000000st-1c.pec"));
      await t.waitForPictures(page, 1);
    } },
    { name: "zoomed in", most: 2, take: async () => {
      await card.locator("button.tool-zoom-in").click();
      await card.locator("canvas.design[data-state=shown][data-zoom='1.5']").waitFor();
    } },
    { name: "a color hidden", most: 1, take: async () => {
      await card.locator("input.show-color").first().uncheck();
      await card.locator("canvas.design[data-state=shown]").waitFor();
    } },
  ];
  for (const step of steps) {
    const before = await layoutCount(session);
    await step.take();
    const layouts = await layoutCount(session) - before;
    assert.ok(layouts <= step.most, `${step.name}: ${layouts} layouts, at most ${step.most}`);
  }
  assert.equal(await card.locator("[data-fact=stitches]").textContent(), "1.000.000");
  await session.detach();
  await t.closePage(page);
});

// Designs of the sizes people have, 7 to 210 KB, in turn (written by the
// stage with make_large_designs).
const REAL_SIZED = [2000, 10000, 30000, 60000, 100000].flatMap((stitches) => [
  `v1-upright-${stitches}st-12c.pec`, `v55-turned-${stitches}st-12c.pec`]);
const LONG_LIST = 10000;
const CONVERTING_LONG_LIST_MS = 600000;
// The page is laid out for the cards on screen and for each writing of
// the summary (at most five a second), never for each design.
const MOST_LAYOUTS_PER_CARD = 0.5;
// Whatever the list's length, the page holds no more than these.
const MOST_NODES = 5000;
const MOST_LISTENERS = 500;

// The nodes and event listeners the page holds now, once the garbage is
// collected.
async function domCounters(session) {
  await session.send("HeapProfiler.collectGarbage");
  return session.send("Memory.getDOMCounters");
}

// Presses `key` and waits for the frames after it, by when the list has
// placed its cards.
async function press(page, key) {
  await page.keyboard.press(key);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

function focusedDesign(page) {
  return page.evaluate(() => {
    const card = document.activeElement.closest("article.result");
    return card ? `${card.getAttribute("aria-posinset")}/${card.getAttribute("aria-setsize")} ${card.dataset.file}` : null;
  });
}

test("10,000 designs of real size picked at once convert to the native program's bytes, in a page of a few thousand nodes that the filter and the keyboard reach every design of", {
  timeout: CONVERTING_LONG_LIST_MS + t.TEST_TIMEOUT_MS,
}, async () => {
  const folder = path.join(t.freshFolder("ten-thousand"), "ontwerpen");
  fs.mkdirSync(folder);
  const name = (i) => `ontwerp-${String(i).padStart(5, "0")}`;
  for (let i = 0; i < LONG_LIST; i++) {
    fs.linkSync(t.generatedDesign(REAL_SIZED[i % REAL_SIZED.length]), path.join(folder, `${name(i)}.pec`));
  }
  // Versions 1 and 5.5 hold no design name: the program writes the same
  // bytes for a design under any name.
  const native = REAL_SIZED.map((design, i) => t.convertNatively(t.fileFrom(path.join(folder, `${name(i)}.pec`))));
  native.forEach((output, i) => assert.equal(output.outputName, `${name(i)}.pes`));

  // Their PES files take 2.5 GB, and their zip as much again: more than
  // Chromium keeps in memory, in a profile that lets it keep them on disk.
  const page = await t.openPageWithProfile();
  const session = await page.context().newCDPSession(page);
  await session.send("Performance.enable");
  const before = await layoutCount(session);
  await page.setInputFiles("#folder-input", folder);
  await page.waitForFunction(() => document.getElementById("summary").textContent === "10.000 omgezet, 0 geweigerd" &&
    document.getElementById("progress").hidden, null, { timeout: CONVERTING_LONG_LIST_MS });
  const layouts = await layoutCount(session) - before;
  assert.ok(layouts <= MOST_LAYOUTS_PER_CARD * LONG_LIST,
    `${layouts} layouts for ${LONG_LIST} designs, at most ${MOST_LAYOUTS_PER_CARD} a design`);
  const counters = await domCounters(session);
  assert.ok(counters.nodes <= MOST_NODES, `${counters.nodes} nodes`);
  assert.ok(counters.jsEventListeners <= MOST_LISTENERS, `${counters.jsEventListeners} event listeners`);
  assert.ok(await page.locator("#announcements p").count() <= 30);
  assert.deepEqual(await t.axeViolations(page), []);
  await t.waitForPictures(page, 1);
  await page.screenshot({ path: t.artifact("web-long-list.png") });

  // By the keyboard: the skip link to the list, then each design in turn,
  // and the last by End.
  await page.focus("#skip-to-list");
  await press(page, "Enter");
  const walked = [];
  for (let i = 0; i < 20; i++) {
    walked.push(await focusedDesign(page));
    await press(page, "ArrowDown");
  }
  assert.deepEqual(walked, Array.from({ length: 20 }, (_, i) => `${i + 1}/10000 ${name(i)}.pec`));
  await press(page, "End");
  assert.equal(await focusedDesign(page), `10000/10000 ${name(LONG_LIST - 1)}.pec`);
  await press(page, "ArrowUp");
  assert.equal(await focusedDesign(page), `9999/10000 ${name(LONG_LIST - 2)}.pec`);
  await t.cardsOf(page).last().locator("figure[data-painted=true]").waitFor();
  await page.screenshot({ path: t.artifact("web-long-list-end.png") });

  // By the filter: each thousand by the start of its names, its first card
  // on top; none refused.
  for (let thousand = 0; thousand < 10; thousand++) {
    await page.fill("#filter-name", `ontwerp-0${thousand}`);
    await page.waitForFunction((first) => document.querySelector("#results .result") &&
      document.querySelector("#results .result").dataset.file === first, `${name(thousand * 1000)}.pec`);
    assert.equal(await page.locator("#filter-count").innerText(), "1.000 van 10.000 getoond");
  }
  await page.fill("#filter-name", "");
  await page.selectOption("#filter-outcome", "refused");
  await page.waitForFunction(() => document.querySelector("#results .result") === null);
  assert.equal(await page.locator("#filter-count").innerText(), "0 van 10.000 getoond");
  await page.selectOption("#filter-outcome", "");

  // Every design in the zip, streamed from the PES files the list keeps.
  const zip = await t.download(page, () => page.click("#download-all"), true);
  const entries = t.storedZipEntriesOnDisk(zip.path);
  assert.equal(Object.keys(entries).length, LONG_LIST);
  for (let i = 0; i < LONG_LIST; i++) {
    const entry = entries[`ontwerpen/${name(i)}.pes`];
    assert.ok(entry && entry().equals(native[i % REAL_SIZED.length].pes), `${name(i)}.pes differs from the native output`);
  }
  fs.rmSync(zip.path);
  // Cleared, the list is gone from the page at once, and its cards leave
  // the document in steps.
  const cleared = await page.evaluate(() => {
    document.getElementById("clear").click();
    return { cards: document.querySelectorAll("#results .result").length, clearing: document.body.dataset.clearing };
  });
  assert.deepEqual(cleared, { cards: 0, clearing: "true" });
  await page.waitForFunction(() => document.body.dataset.clearing === undefined && !document.querySelector(".result"));
  assert.equal(await page.locator("#list-bar").isHidden(), true);
  await session.detach();
  await t.closePage(page);
});

test("a list cleared while its thumbnails wait to be loaded: the next list's are all loaded", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const page = await t.openPage();
  // Cleared as soon as the first card's thumbnails are on the page, when
  // they wait for idle time.
  await page.evaluate(() => new MutationObserver((changes, observer) => {
    if (!document.querySelector("#results img.thumbnail[data-waiting]")) return;
    observer.disconnect();
    window.waitingWhenCleared = document.querySelectorAll("#results img.thumbnail[data-waiting]").length;
    document.getElementById("clear").click();
  }).observe(document.body, { childList: true, subtree: true }));
  await page.setInputFiles("#file-input", REAL_SIZED.map((name) => t.generatedDesign(name)));
  await page.waitForFunction(() => window.waitingWhenCleared !== undefined);
  assert.ok(await page.evaluate(() => window.waitingWhenCleared) > 0, "no thumbnail waited when the list was cleared");
  await page.setInputFiles("#file-input", t.FLOWER);
  await t.waitForCards(page, 1);
  await page.waitForFunction(() => document.querySelector("#results img.thumbnail[data-waiting]") === null);
  assert.equal(await t.cardsOf(page).count(), 1);
  await t.closePage(page);
});

// The memory of its own of the browser process (which holds the files the
// page made) and of the renderers (the page and its workers): what they
// share with other processes, such as the browser's code, does not count.
async function memoryOfBrowser(browserSession, pageSession) {
  await pageSession.send("HeapProfiler.collectGarbage");
  const { processInfo } = await browserSession.send("SystemInfo.getProcessInfo");
  let bytes = 0;
  for (const process of processInfo.filter((p) => p.type === "browser" || p.type === "renderer")) {
    try {
      const rollup = fs.readFileSync(`/proc/${process.id}/smaps_rollup`, "utf8");
      for (const field of ["Private_Clean", "Private_Dirty"]) {
        bytes += Number(rollup.match(new RegExp(`^${field}:\\s+(\\d+) kB`, "m"))[1]) * 1024;
      }
    } catch {
      // the process has ended meanwhile
    }
  }
  return bytes;
}

// Clears the list and waits until the workers that held its designs have
// ended, the memory they took given back with them, and the cards have
// left the page.
async function clearList(page) {
  const workers = page.workers();
  assert.ok(workers.length >= 2, `${workers.length} workers before clearing`);
  const ended = workers.map((worker) => new Promise((resolve) => worker.once("close", resolve)));
  await page.click("#clear");
  await t.withinStep(Promise.all(ended), "the end of the workers");
  await page.waitForFunction(() => document.body.dataset.clearing === undefined && !document.querySelector(".result"));
}

// In a browser of its own, so that nothing else it did counts. The empty
// page is measured once it has converted a small design and been cleared:
// then the browser has made all it keeps for any page that converts.
test("clearing a list of 100 large designs gives the memory back and revokes their downloads", {
  timeout: CONVERTING_MANY_MS + t.TEST_TIMEOUT_MS,
}, async () => {
  const folder = path.join(t.freshFolder("hundred"), "ontwerpen");
  fs.mkdirSync(folder);
  const design = fs.readFileSync(t.generatedDesign("v1-upright-200000st-1c.pec"));
  for (let i = 0; i < MANY_DESIGNS; i++) fs.writeFileSync(path.join(folder, `ontwerp-${String(i).padStart(3, "0")}.pec`), design);

  const browser = await t.launchBrowser();
  try {
    const page = await t.openPage({ browser });
    const browserSession = await browser.newBrowserCDPSession();
    const pageSession = await page.context().newCDPSession(page);
    await page.setInputFiles("#file-input", t.FLOWER);
    await t.waitForPictures(page, 1);
    await clearList(page);
    const empty = await memoryOfBrowser(browserSession, pageSession);

    await page.setInputFiles("#folder-input", folder);
    await page.waitForFunction((count) => document.getElementById("summary").textContent === `${count} omgezet, 0 geweigerd` &&
      document.getElementById("progress").hidden, MANY_DESIGNS, { timeout: CONVERTING_MANY_MS });
    const full = await memoryOfBrowser(browserSession, pageSession);
    const downloads = await page.locator("a.download").evaluateAll((links) => links.map((link) => link.href));
    assert.ok(downloads.length > 0 && downloads.length < MANY_DESIGNS, `${downloads.length} cards built`);
    assert.deepEqual(await t.axeViolations(page), []);

    await clearList(page);
    const cleared = await memoryOfBrowser(browserSession, pageSession);
    const mib = (bytes) => `${(bytes / 1048576).toFixed(0)} MiB`;
    assert.ok(cleared <= 1.5 * empty,
      `empty page ${mib(empty)}, with the designs ${mib(full)}, cleared ${mib(cleared)}`);
    const revoked = await page.evaluate((urls) => Promise.all(urls.map((url) => fetch(url).then(
      () => false, () => true))), downloads);
    assert.deepEqual(revoked, downloads.map(() => true), "the downloads' addresses are revoked");
    // The browser reports each of those failed loads.
    page.errors = page.errors.filter((error) => !/ERR_FILE_NOT_FOUND/.test(error));
    await t.closePage(page);
  } finally {
    await browser.close();
  }
});
