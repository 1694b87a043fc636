// What the page's benchmarks share (bench/web_picture.js and
// bench/web_collection.js): the machine's Chromium with software
// rendering, the page opened in it from disk, a watcher of the main
// thread's long tasks run in the page, and a run that exits 1 when a
// target is missed.
"use strict";

const path = require("node:path");

const ROOT = path.resolve(__dirname, "..");
const { CHROMIUM_ARGS, PAGE_DIR, chromium, chromiumOnPath } = require(path.join(ROOT, "web", "test", "support.js"));

// Software rendering, as on a machine without a graphics processor.
function launchChromium() {
  return chromium.launch({ executablePath: chromiumOnPath(), args: [...CHROMIUM_ARGS, "--disable-gpu"] });
}

// The same with a profile of its own in the folder `profile`, as a
// person's browser has: beyond about 2 GB, Chromium keeps a page's Blobs
// on its disk. Resolves to the browser's one context.
function launchChromiumWithProfile(profile) {
  return chromium.launchPersistentContext(profile, {
    executablePath: chromiumOnPath(),
    args: [...CHROMIUM_ARGS, "--disable-gpu"],
    viewport: { width: 1100, height: 900 },
    locale: "nl-NL",
  });
}

// A page of its own in `browser`, every wait bounded by `timeout` ms when
// given, opened with the converter ready.
async function openPage(browser, timeout) {
  const page = await browser.newPage({ viewport: { width: 1100, height: 900 }, locale: "nl-NL" });
  return openPageIn(page, timeout);
}

// The page opened in `holder`, a page or a context (a new page of it).
async function openPageIn(holder, timeout) {
  const page = holder.newPage ? await holder.newPage() : holder;
  if (timeout) page.setDefaultTimeout(timeout);
  await page.goto("file://" + path.join(PAGE_DIR, "index.html"));
  await page.waitForSelector("body[data-converter=ready]");
  return page;
}

// Runs in the page: watches the main thread's long tasks from now on;
// benchLongest(since) stops and gives the longest, also of those not
// reported yet, of a task that began before `since` only the part after
// it; benchBefore() the whole of that task. benchSettle() is `settle`.
function watchInPage(settle) {
  let longest = 0;
  let before = 0;
  const entries = [];
  const take = (list) => { for (const entry of list) entries.push(entry); };
  const observer = new PerformanceObserver((list) => take(list.getEntries()));
  observer.observe({ type: "longtask" });
  window.benchLongest = (since = 0) => {
    take(observer.takeRecords());
    observer.disconnect();
    for (const entry of entries) {
      const end = entry.startTime + entry.duration;
      if (entry.startTime < since && end > since) before = Math.max(before, entry.duration);
      longest = Math.max(longest, end - Math.max(entry.startTime, since));
    }
    return longest;
  };
  window.benchBefore = () => before;
  window.benchSettle = settle;
}

// Runs in the page: resolves once two more frames and a task after them
// have run, by when the long tasks until now are reported.
function settle() {
  return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 0))));
}

// Has `page` watch its long tasks from now on (watchInPage).
function watchLongTasks(page) {
  return page.evaluate(`(${watchInPage})(${settle})`);
}

// Runs `main`, which resolves to whether a target was missed; exits 1
// when one was or `main` failed.
function runBench(main) {
  main().then((missed) => {
    if (!missed) return;
    console.log("a target was missed");
    process.exit(1);
  }, (error) => {
    console.error(error);
    process.exit(1);
  });
}

module.exports = { launchChromium, launchChromiumWithProfile, openPage, openPageIn, runBench, watchLongTasks };
