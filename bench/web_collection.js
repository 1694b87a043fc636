// The web page with a long list: a folder of COUNT designs of real size is
// picked at once in headless Chromium with software rendering, with a
// profile on disk as a person's browser has (beyond about 2 GB Chromium
// keeps the page's Blobs, its PES files, there). It prints, for each
// slowing of the CPU (the DevTools throttling):
//
// - the time from the input's change event to the last design converted
//   (the summary counts them all and the progress is gone);
// - the longest main-thread task meanwhile (a PerformanceObserver for long
//   tasks), and the longest task of the page's thread in the browser's
//   trace, which also holds the tasks that run none of the page's script;
// - the wheel's latency while the list fills: the page is scrolled by the
//   wheel every 100 ms, and each wheel event's time to the next frame is
//   taken (p50 and p99);
// - the memory of the browser process (which holds the Blobs) and the
//   renderers, of their own, with 100 designs converted and with all of
//   them, beside the PES files' bytes;
// - the DOM nodes and event listeners with all of them (after a garbage
//   collection);
// - the time and longest task from the press of "Lijst wissen" until the
//   last card has left the document.
//
//   node bench/web_collection.js DESIGNS_FOLDER COUNT PES_BYTES [SLOWINGS]
//
// SLOWINGS, "1,4" by default, names the slowings to run. The change event
// comes at the end of the browser's own task that makes the files: of it
// only the part from the change event on counts (the whole task is printed
// apart, "the pick's own task"). bench/web_collection.sh sets up and
// builds what this needs, writes the designs and runs it. It exits 1 when
// a target is missed.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const { launchChromiumWithProfile, openPageIn, runBench, watchLongTasks } = require("./web_bench.js");

// The longest main-thread task and the wheel's p99 allowed, by the slowing
// of the CPU.
const LONG_TASK_TARGET_MS = { 1: 50, 4: 100 };
const WHEEL_P99_TARGET_MS = { 1: 50, 4: 100 };
const WAIT_MS = 3600000;
const WHEEL_EVERY_MS = 100;
const MEMORY_AT = 100;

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

// The private memory of the browser process and the renderers of the
// Chromium whose profile is `profile`: its processes name it on their
// command lines.
async function memoryOfBrowser(profile, pageSession) {
  await pageSession.send("HeapProfiler.collectGarbage");
  let bytes = 0;
  for (const id of fs.readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    try {
      const command = fs.readFileSync(`/proc/${id}/cmdline`, "utf8").split("\0");
      if (!command.some((argument) => argument.includes(profile))) continue;
      const type = command.find((argument) => argument.startsWith("--type="));
      if (type && type !== "--type=renderer") continue;
      const rollup = fs.readFileSync(`/proc/${id}/smaps_rollup`, "utf8");
      for (const field of ["Private_Clean", "Private_Dirty"]) {
        bytes += Number(rollup.match(new RegExp(`^${field}:\\s+(\\d+) kB`, "m"))[1]) * 1024;
      }
    } catch {
      // the process has ended meanwhile
    }
  }
  return bytes;
}

function percentile(values, share) {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))];
}

// Runs in the page: how many designs the summary counts, and whether the
// run is over.
function converted() {
  const text = document.getElementById("summary").textContent;
  const counts = (text.match(/[\d.]+/g) || []).map((number) => Number(number.replace(/\./g, "")));
  return { designs: counts.slice(0, 2).reduce((a, b) => a + b, 0), done: document.getElementById("progress").hidden };
}

// Picks the folder, scrolls by the wheel while the list fills, and
// resolves once every design is converted to the time from the change
// event, the longest task meanwhile and the wheel's latencies; `atHundred`
// is called once 100 designs are converted.
async function timePick(page, folder, count, atHundred) {
  await watchLongTasks(page);
  await page.evaluate(() => {
    window.benchRun = { wheel: [] };
    document.getElementById("folder-input").addEventListener("change", (event) => {
      window.benchRun.start = event.timeStamp;
      performance.mark("bench-pick");
    }, { once: true, capture: true });
    window.addEventListener("wheel", (event) => {
      const at = event.timeStamp;
      requestAnimationFrame((frame) => window.benchRun.wheel.push(frame - at));
    }, { passive: true });
  });
  await page.setInputFiles("#folder-input", folder);
  let memoryTaken = false;
  let down = true;
  await page.mouse.move(550, 600);
  for (;;) {
    const state = await page.evaluate(converted);
    if (!memoryTaken && state.designs >= MEMORY_AT) {
      memoryTaken = true;
      await atHundred();
    }
    if (state.designs >= count && state.done) break;
    await page.mouse.wheel(0, down ? 300 : -300);
    down = !down || Math.random() < 0.7;
    await new Promise((resolve) => setTimeout(resolve, WHEEL_EVERY_MS));
  }
  return page.evaluate(() => new Promise((resolve) => {
    const run = window.benchRun;
    const lastDesign = performance.now() - run.start;
    window.benchSettle().then(() => {
      performance.mark("bench-pick-end");
      resolve({ lastDesign, longestTask: window.benchLongest(run.start), pickTask: window.benchBefore(), wheel: run.wheel });
    });
  }));
}

// Presses "Lijst wissen" and resolves, once no card is left in the
// document, to the time that took and the longest task meanwhile.
async function timeClear(page) {
  await watchLongTasks(page);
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
  const [folder, countText, pesBytesText, slowingsText] = process.argv.slice(2);
  const count = Number(countText);
  const pesBytes = Number(pesBytesText);
  if (!folder || !count) {
    console.error("usage: node bench/web_collection.js DESIGNS_FOLDER COUNT PES_BYTES [SLOWINGS]");
    process.exit(2);
  }
  const picked = fs.readdirSync(folder).filter((name) => /\.pec$/i.test(name)).length;
  if (picked !== count) throw new Error(`${folder} holds ${picked} designs, not ${count}`);
  let missed = false;
  const mib = (bytes) => `${(bytes / 1048576).toFixed(0)} MiB`;
  const s = (ms) => `${(ms / 1000).toFixed(1)} s`;
  const ms = (value) => `${value.toFixed(0)} ms`;
  console.log(`${count} designs of real size picked at once, their PES files ${mib(pesBytes)}`);
  for (const slowing of (slowingsText || "1,4").split(",").map(Number)) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "naldrix-bench-profile-"));
    const context = await launchChromiumWithProfile(profile);
    try {
      const page = await openPageIn(context, WAIT_MS);
      const session = await page.context().newCDPSession(page);
      await session.send("Emulation.setCPUThrottlingRate", { rate: slowing });
      const memory = {};
      const traced = await traceOf(session, async () => {
        const pick = await timePick(page, folder, count, async () => { memory.hundred = await memoryOfBrowser(profile, session); });
        memory.all = await memoryOfBrowser(profile, session);
        memory.counters = await session.send("Memory.getDOMCounters");
        return { pick, clear: await timeClear(page) };
      });
      const { pick, clear } = traced.result;
      const tracedPick = longestTraced(traced.events, "bench-pick", "bench-pick-end");
      const tracedClear = longestTraced(traced.events, "bench-clear", "bench-clear-end");
      const p50 = percentile(pick.wheel, 0.5);
      const p99 = percentile(pick.wheel, 0.99);
      console.log(`CPU slowed ${slowing}×:`);
      console.log(`  last design converted            ${s(pick.lastDesign)}`);
      console.log(`  longest main-thread task         ${ms(pick.longestTask)} (target ${LONG_TASK_TARGET_MS[slowing]} ms); in the trace ${ms(tracedPick)}; the pick's own task ${ms(pick.pickTask)}`);
      console.log(`  wheel to next frame, filling     p50 ${ms(p50)}, p99 ${ms(p99)} (target ${WHEEL_P99_TARGET_MS[slowing]} ms), ${pick.wheel.length} wheel events`);
      console.log(`  memory, browser and renderers    ${mib(memory.hundred)} with ${MEMORY_AT} designs, ${mib(memory.all)} with ${count}: ` +
        `${(memory.all / memory.hundred).toFixed(2)} ×, ${((memory.all - pesBytes) / memory.hundred).toFixed(2)} × without the PES files' bytes`);
      console.log(`  DOM nodes, event listeners       ${memory.counters.nodes}, ${memory.counters.jsEventListeners}`);
      console.log(`  clearing                         ${ms(clear.ms)}, longest task ${ms(clear.longestTask)}; in the trace ${ms(tracedClear)}`);
      if (pick.longestTask > LONG_TASK_TARGET_MS[slowing] || clear.longestTask > LONG_TASK_TARGET_MS[slowing]) missed = true;
      if (p99 > WHEEL_P99_TARGET_MS[slowing]) missed = true;
      if (memory.all - pesBytes > 1.5 * memory.hundred) missed = true;
      await session.detach();
    } finally {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  }
  console.log(`\ntargets: no main-thread task over ${LONG_TASK_TARGET_MS[1]} ms from the change event until the last design ` +
    `and while clearing (${LONG_TASK_TARGET_MS[4]} ms slowed four times); wheel to next frame p99 at most ${WHEEL_P99_TARGET_MS[1]} ms ` +
    `(${WHEEL_P99_TARGET_MS[4]} ms slowed); memory with all designs at most 1.5 × that with ${MEMORY_AT}, besides the PES files`);
  return missed;
}

runBench(main);
