// The web page with a long list: a folder of COUNT designs of real size
// (1,000 by default) is picked at once in headless Chromium with software
// rendering. It prints the time from the input's change event to the frame
// in which the last card is on the page and to the frame in which the last
// picture is shown, the longest main-thread task meanwhile (a
// PerformanceObserver for long tasks), and the longest task from the press
// of "Lijst wissen" until the last card has left the page; then all of it
// again with the main thread slowed down four times (the DevTools CPU
// throttling), as on a slow computer.
//
//   node bench/web_collection.js DESIGNS_FOLDER [COUNT [SLOWINGS]]
//
// SLOWINGS, "1,4" by default, names the slowings to run.
//
// The observer of long tasks sees only the tasks that run the page's
// script or lay out its document: not those of the browser that the page
// has it do otherwise, such as saving the state of its form controls (up to
// 166 ms each with the CPU slowed four times, before the cards' controls
// were left out of it), nor the garbage collector's. The longest task of
// the page's thread in the browser's trace (its "toplevel" tasks) is
// printed beside it, from the change event on and while clearing.
//
// bench/web_collection.sh sets up and builds what this needs, writes the
// designs and runs it. It exits 1 when a target is missed.
"use strict";

const fs = require("node:fs");

const { launchChromium, openPage, runBench, watchLongTasks } = require("./web_bench.js");

// The longest main-thread task allowed, by the slowing of the CPU.
const LONG_TASK_TARGET_MS = { 1: 50, 4: 100 };
const WAIT_MS = 1800000;

// The page's thread in the browser's trace: traceOf(session, run)
// records the tasks of every thread while `run` runs; longestTraced
// gives the longest task of the thread that ran the page's mark `from`,
// from that mark until the mark `to`, of a task that began before `from`
// only the part after it.
async function traceOf(session, run) {
  const events = [];
  const collect = (data) => { for (const event of data.value) events.push(event); };
  session.on("Tracing.dataCollected", collect);
  await session.send("Tracing.start", { categories: "toplevel,blink.user_timing", transferMode: "ReportEvents" });
  const result = await run();
  const complete = new Promise((resolve) => session.once("Tracing.tracingComplete", resolve));
  await session.send("Tracing.end");
  await complete;
  session.off("Tracing.dataCollected", collect);
  return { result, events };
}

function longestTraced(events, from, to) {
  const mark = (name) => events.find((event) => event.name === name && event.cat.includes("blink.user_timing"));
  const start = mark(from);
  const end = mark(to);
  if (!start || !end) throw new Error(`the trace holds no mark ${start ? to : from}`);
  let longest = 0;
  for (const event of events) {
    if (event.pid !== start.pid || event.tid !== start.tid || event.ph !== "X" || event.name !== "ThreadControllerImpl::RunTask") continue;
    const taskEnd = event.ts + event.dur;
    if (taskEnd <= start.ts || event.ts >= end.ts) continue;
    longest = Math.max(longest, taskEnd - Math.max(event.ts, start.ts));
  }
  return longest / 1000;
}

// Picks the folder and resolves, once every card's picture is shown, to
// the times from the input's change event to the frame with the last card
// and to the frame with the last picture, and the longest task meanwhile.
// The change event comes at the end of the browser's task that makes the
// files: the part of it before the event is the browser's (about 0.1 ms a
// file), not the page's, and is given apart (pickTask, the whole task).
async function timePick(page, folder, count) {
  await watchLongTasks(page);
  await page.evaluate(() => {
    window.benchRun = {};
    document.getElementById("folder-input").addEventListener("change", (event) => {
      window.benchRun.start = event.timeStamp;
      performance.mark("bench-pick");
    }, { once: true, capture: true });
  });
  await page.setInputFiles("#folder-input", folder);
  return page.evaluate((count) => new Promise((resolve) => {
    const run = window.benchRun;
    (function frame(now) {
      if (run.lastCard === undefined && document.querySelectorAll("#results .result").length >= count) {
        run.lastCard = now - run.start;
      }
      if (run.lastCard !== undefined && Number(document.body.dataset.painted || 0) >= count) {
        const lastPicture = now - run.start;
        window.benchSettle().then(() => {
          performance.mark("bench-pick-end");
          const longestTask = window.benchLongest(run.start);
          resolve({ lastCard: run.lastCard, lastPicture, longestTask, pickTask: window.benchBefore() });
        });
        return;
      }
      requestAnimationFrame(frame);
    })(performance.now());
  }), count);
}

// Presses "Lijst wissen" and resolves, once no card is left in the
// document, to the time that took and the longest task meanwhile.
async function timeClear(page) {
  await watchLongTasks(page);
  // The press in a task of its own, as a click is, which the observer of
  // long tasks sees.
  return page.evaluate(() => new Promise((resolve) => setTimeout(() => {
    const start = performance.now();
    performance.mark("bench-clear");
    document.getElementById("clear").click();
    (function frame(now) {
      if (document.querySelector(".result") === null && document.body.dataset.clearing === undefined) {
        const ms = now - start;
        window.benchSettle().then(() => {
          performance.mark("bench-clear-end");
          resolve({ ms, longestTask: window.benchLongest() });
        });
        return;
      }
      requestAnimationFrame(frame);
    })(performance.now());
  })));
}

async function main() {
  const folder = process.argv[2];
  const count = Number(process.argv[3] || 1000);
  if (!folder) {
    console.error("usage: node bench/web_collection.js DESIGNS_FOLDER [COUNT]");
    process.exit(2);
  }
  const picked = fs.readdirSync(folder).filter((name) => /\.pec$/i.test(name)).length;
  if (picked !== count) throw new Error(`${folder} holds ${picked} designs, not ${count}`);
  const browser = await launchChromium();
  let missed = false;
  console.log(`${count} designs picked at once       last card   last picture   longest task   clearing   longest task` +
    "   the pick's own task   in the trace: longest task, clearing");
  const slowings = (process.argv[4] || "1,4").split(",").map(Number);
  for (const slowing of slowings) {
    const page = await openPage(browser, WAIT_MS);
    const session = await page.context().newCDPSession(page);
    await session.send("Emulation.setCPUThrottlingRate", { rate: slowing });
    const traced = await traceOf(session, async () => ({ pick: await timePick(page, folder, count), clear: await timeClear(page) }));
    const { pick, clear } = traced.result;
    const tracedPick = longestTraced(traced.events, "bench-pick", "bench-pick-end");
    const tracedClear = longestTraced(traced.events, "bench-clear", "bench-clear-end");
    const target = LONG_TASK_TARGET_MS[slowing];
    const s = (ms) => `${(ms / 1000).toFixed(1).padStart(7)} s`;
    const ms = (value) => `${value.toFixed(0).padStart(6)} ms`;
    console.log(`CPU slowed ${slowing}× (target ${String(target).padStart(3)} ms)    ${s(pick.lastCard)}      ${s(pick.lastPicture)}` +
      `      ${ms(pick.longestTask)}  ${ms(clear.ms)}      ${ms(clear.longestTask)}      ${ms(pick.pickTask)}` +
      `                 ${ms(tracedPick)}  ${ms(tracedClear)}`);
    if (pick.longestTask > target || clear.longestTask > target) missed = true;
    await session.detach();
    await page.close();
  }
  console.log(`\ntargets: no main-thread task over ${LONG_TASK_TARGET_MS[1]} ms from the change event until the last picture ` +
    `and while clearing, ${LONG_TASK_TARGET_MS[4]} ms with the CPU slowed four times`);
  await browser.close();
  return missed;
}

runBench(main);
