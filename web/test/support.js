// What the page's browser tests share: the machine's Chromium driven by
// playwright-core, the page served from a local server or opened from disk,
// files dropped or picked, downloads saved, and the native program's output
// for the same files.
//
// Needs the page (cmake --preset wasm), the native program (preset default),
// playwright-core in build/web-test/node_modules and the generated designs
// in build/web-test/designs; scripts/stages/web.sh sets all of that up.
// NALDRIX_BUILD_DIR names another folder in place of build/, holding the
// same wasm/, default/ and web-test/ (and artifacts/ for the screenshots).
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const zlib = require("node:zlib");

const { startStaticServer } = require("./static_server");

const ROOT = path.resolve(__dirname, "..", "..");
const BUILD_DIR = path.resolve(ROOT, process.env.NALDRIX_BUILD_DIR || "build");
const PAGE_DIR = path.join(BUILD_DIR, "wasm", "page");
const NATIVE_PROGRAM = path.join(BUILD_DIR, "default", "naldrix");
const WORK_DIR = path.join(BUILD_DIR, "web-test", "run");
const DESIGNS_DIR = path.join(BUILD_DIR, "web-test", "designs");
const ARTIFACTS_DIR = path.join(BUILD_DIR, "artifacts");
const SAMPLES_DIR = path.resolve(ROOT, "..", "shared", "samples");
const FLOWER = path.join(ROOT, "examples", "flower.pec");

const { chromium } = require(path.join(BUILD_DIR, "web-test", "node_modules", "playwright-core"));
const AXE_SCRIPT = path.join(BUILD_DIR, "web-test", "node_modules", "axe-core", "axe.min.js");

// Every wait of a test is bounded by these.
const STEP_TIMEOUT_MS = 30000;
const TEST_TIMEOUT_MS = 180000;

// Headless Chromium lets one page start ten downloads; the eleventh does not
// start. A test downloads fewer from each page it opens.
const DOWNLOADS_PER_PAGE = 8;

// Chromium asks for nothing on the network by itself with these.
const CHROMIUM_ARGS = [
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
  "--disable-quic",
];

function chromiumOnPath() {
  for (const folder of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const candidate = path.join(folder, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error("no chromium on PATH");
}

function sampleFiles() {
  if (!fs.existsSync(SAMPLES_DIR)) return [];
  return fs.readdirSync(SAMPLES_DIR)
    .filter((name) => /\.pec$/i.test(name))
    .sort()
    .map((name) => path.join(SAMPLES_DIR, name));
}

// A PEC file given as its name and bytes.
function fileFrom(filePath, name) {
  return { name: name || path.basename(filePath), bytes: fs.readFileSync(filePath) };
}

function generatedDesign(name) {
  return path.join(DESIGNS_DIR, name);
}

// `count` copies of the design of 1,000,000 stitches in a folder of their
// own, named KIND-00.pec and on: a list of them takes seconds to convert,
// long enough for a step taken while it fills (a stop, a clear, a second
// pick) to come before its end on any machine.
function copiesOfLargeDesign(kind, count) {
  const folder = freshFolder(kind);
  const design = fs.readFileSync(generatedDesign("v1-upright-1000000st-1c.pec"));
  return Array.from({ length: count }, (_, i) => {
    const file = path.join(folder, `${kind}-${String(i).padStart(2, "0")}.pec`);
    fs.writeFileSync(file, design);
    return file;
  });
}

// The flower with another design size in its header: sizes that make the
// converter choose another version, and turn the design.
function resizedFlower(name, width01mm, height01mm) {
  const bytes = Buffer.from(fs.readFileSync(FLOWER));
  bytes.writeUInt16LE(width01mm, 528);
  bytes.writeUInt16LE(height01mm, 530);
  return { name, bytes };
}

let nativeRuns = 0;
function freshFolder(kind) {
  const folder = path.join(WORK_DIR, kind, `${process.pid}-${nativeRuns++}`);
  fs.mkdirSync(folder, { recursive: true });
  return folder;
}

// What the native program makes of a file: its console line on failure and
// the PES file it wrote, under the name it gave it.
function convertNatively(file) {
  const folder = freshFolder("native");
  const input = path.join(folder, file.name);
  fs.writeFileSync(input, file.bytes);
  const stdout = execFileSync(NATIVE_PROGRAM, [input], { encoding: "latin1", timeout: STEP_TIMEOUT_MS });
  const errorLine = stdout.split("\n").find((line) => line.startsWith("naldrix afgebroken met fout #"));
  const written = fs.readdirSync(folder).filter((name) => name !== file.name);
  assert.ok(written.length <= 1, `native program wrote ${written}`);
  if (written.length === 0) return { errorLine, outputName: null, pes: null };
  return { errorLine, outputName: written[0], pes: fs.readFileSync(path.join(folder, written[0])) };
}

// The entries of a zip file whose entries are stored, as { path: bytes },
// each checked against its CRC.
function storedZipEntries(zip) {
  const entries = storedEntriesOf(zip.length, (at, length) => zip.subarray(at, at + length));
  return Object.fromEntries(Object.entries(entries).map(([name, read]) => [name, read()]));
}

let server;
let browser;

async function startBrowser() {
  fs.mkdirSync(WORK_DIR, { recursive: true });
  fs.mkdirSync(ARTIFACTS_DIR, { recursive: true });
  assert.ok(fs.existsSync(path.join(PAGE_DIR, "index.html")), "build the page first (preset wasm)");
  assert.ok(fs.existsSync(NATIVE_PROGRAM), "build the native program first (preset default)");
  server = await startStaticServer(PAGE_DIR);
  browser = await launchBrowser();
  return { server, browser };
}

// A Chromium of its own, besides the one the tests share.
function launchBrowser() {
  return chromium.launch({ executablePath: chromiumOnPath(), args: CHROMIUM_ARGS, timeout: STEP_TIMEOUT_MS });
}

async function stopBrowser() {
  if (browser) await browser.close();
  if (server) await server.stop();
}

// A new page of `context` with the page loaded and its converter ready, the
// errors it reports kept in page.errors.
async function pageIn(context, options) {
  context.setDefaultTimeout(STEP_TIMEOUT_MS);
  const page = await context.newPage();
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(String(error)));
  page.on("console", (message) => { if (message.type() === "error") page.errors.push(message.text()); });
  await page.goto(options.url || server.url, { timeout: STEP_TIMEOUT_MS });
  await page.waitForSelector("body[data-converter=ready]", { timeout: STEP_TIMEOUT_MS });
  return page;
}

// A page of its own, opened at `url` (the local server's by default) in
// `browser` (the shared one by default), with the converter ready. The
// page's errors are collected; closePage() fails on any.
async function openPage(options = {}) {
  const context = await (options.browser || browser).newContext({
    acceptDownloads: true,
    viewport: options.viewport || { width: 1100, height: 900 },
    locale: options.locale || "nl-NL",
    hasTouch: options.hasTouch || false,
  });
  return pageIn(context, options);
}

// A page as openPage opens it, in a Chromium of its own with a profile on
// disk, as a person's browser has one: beyond about 2 GB Chromium keeps
// the files a page makes (its Blobs) on that disk, where a context without
// a profile runs out of room for them.
async function openPageWithProfile(options = {}) {
  const profile = freshFolder("profile");
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumOnPath(),
    args: CHROMIUM_ARGS,
    timeout: STEP_TIMEOUT_MS,
    acceptDownloads: true,
    viewport: options.viewport || { width: 1100, height: 900 },
    locale: options.locale || "nl-NL",
  });
  const page = await pageIn(context, options);
  page.profile = profile;
  return page;
}

// Closes the page's context; a page with a profile of its own (its
// browser, too) leaves nothing of it on disk.
async function closePage(page) {
  assert.deepEqual(page.errors, [], "the page reported errors");
  await page.context().close();
  if (page.profile) fs.rmSync(page.profile, { recursive: true, force: true });
}

// Drops the files on the page's drop zone in one drop, as a person does
// with several files from a file manager.
async function dropFiles(page, files) {
  const payload = files.map((file) => ({ name: file.name, data: file.bytes.toString("base64") }));
  const dataTransfer = await page.evaluateHandle((items) => {
    const transfer = new DataTransfer();
    for (const item of items) {
      const binary = atob(item.data);
      const bytes = new Uint8Array(binary.length);
      for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
      transfer.items.add(new File([bytes], item.name));
    }
    return transfer;
  }, payload);
  await page.dispatchEvent("#drop-zone", "drop", { dataTransfer });
}

// Drops the folders or files at these paths from the machine's disk, as the
// browser gets them from a file manager.
async function dropFromDisk(page, paths) {
  const box = await page.locator("#drop-zone").boundingBox();
  const at = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  const session = await page.context().newCDPSession(page);
  const data = { items: [], files: paths, dragOperationsMask: 1 };
  for (const type of ["dragEnter", "dragOver", "drop"]) {
    await session.send("Input.dispatchDragEvent", { type, x: at.x, y: at.y, data });
  }
  await session.detach();
}

function cardsOf(page) {
  return page.locator("#results .result");
}

function cardOf(page, fileName) {
  return page.locator(`#results .result[data-file="${fileName}"]`);
}

async function waitForCards(page, count) {
  await page.waitForFunction((expected) => document.querySelectorAll("#results .result").length >= expected,
    count, { timeout: STEP_TIMEOUT_MS });
}

// Waits until `count` pictures are on screen since the page was opened.
async function waitForPictures(page, count) {
  await page.waitForFunction((expected) => Number(document.body.dataset.painted || 0) >= expected,
    count, { timeout: STEP_TIMEOUT_MS });
}

// Clicks (or, with `press`, presses Enter on) what starts a download and
// returns the name and bytes of the file; with `large`, its name and path
// only (a file of more than 2 GiB cannot be read whole).
async function download(page, start, large = false) {
  const timeout = large ? TEST_TIMEOUT_MS : STEP_TIMEOUT_MS;
  const [started] = await Promise.all([page.waitForEvent("download", { timeout }), start()]);
  const saved = path.join(freshFolder("downloads"), started.suggestedFilename());
  await started.saveAs(saved);
  if (large) return { name: started.suggestedFilename(), path: saved };
  return { name: started.suggestedFilename(), bytes: fs.readFileSync(saved) };
}

// The entries of a zip file on disk whose entries are stored, each read
// from the file when asked for and checked against its CRC: { path:
// read() -> bytes }. For a zip too large to be read whole.
function storedZipEntriesOnDisk(file) {
  const fd = fs.openSync(file, "r");
  return storedEntriesOf(fs.fstatSync(fd).size, (at, length) => {
    const bytes = Buffer.alloc(length);
    fs.readSync(fd, bytes, 0, length, at);
    return bytes;
  });
}

// The stored entries of a zip of `size` bytes whose bytes read(at, length)
// gives: { path: read() -> bytes, checked against its CRC }.
function storedEntriesOf(size, read) {
  const tail = read(Math.max(0, size - 65557), Math.min(size, 65557));
  const end = tail.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  assert.ok(end >= 0, "no end of central directory");
  const count = tail.readUInt16LE(end + 10);
  const directory = read(tail.readUInt32LE(end + 16), tail.readUInt32LE(end + 12));
  const entries = {};
  let at = 0;
  for (let i = 0; i < count; i++) {
    assert.equal(directory.readUInt32LE(at), 0x02014b50, "central directory entry");
    const method = directory.readUInt16LE(at + 10);
    const crc = directory.readUInt32LE(at + 16);
    const length = directory.readUInt32LE(at + 20);
    const nameLength = directory.readUInt16LE(at + 28);
    const local = directory.readUInt32LE(at + 42);
    const name = directory.toString("utf8", at + 46, at + 46 + nameLength);
    assert.equal(method, 0, `${name} is stored`);
    entries[name] = () => {
      const header = read(local, 30);
      const bytes = read(local + 30 + header.readUInt16LE(26) + header.readUInt16LE(28), length);
      assert.equal(zlib.crc32(bytes), crc, `${name}: CRC`);
      return bytes;
    };
    at += 46 + nameLength + directory.readUInt16LE(at + 30) + directory.readUInt16LE(at + 32);
  }
  return entries;
}

// Checks that the card of a converted file offers exactly what the native
// program writes, and returns the download.
async function expectNativeDownload(page, card, file) {
  const native = convertNatively(file);
  assert.ok(native.pes, `the native program refused ${file.name}: ${native.errorLine}`);
  assert.equal(await card.getAttribute("data-result"), "0", file.name);
  const downloaded = await download(page, () => card.locator("a.download").click());
  assert.equal(downloaded.name, native.outputName, file.name);
  assert.ok(downloaded.bytes.equals(native.pes), `${file.name}: the download differs from the native output`);
  return downloaded;
}

// Resolves as `promise` does, or fails once a step's time is up, saying
// what did not happen.
function withinStep(promise, what) {
  let timer;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} did not happen within ${STEP_TIMEOUT_MS} ms`)), STEP_TIMEOUT_MS);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// The text of `locator` as a person reads it: scrolled to, and drawn in
// the frames after (a card off the screen is not laid out, and has no
// text to read until it is).
async function textAsSeen(locator) {
  await locator.scrollIntoViewIfNeeded();
  await locator.page().evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  return locator.innerText();
}

function artifact(name) {
  return path.join(ARTIFACTS_DIR, name);
}

// A screenshot of the whole page, each card as it is drawn once scrolled
// to: a card off screen is not drawn (content-visibility), and would be
// blank in the picture.
async function screenshotOfWholePage(page, name) {
  const style = await page.addStyleTag({ content: ".card-group, .result { content-visibility: visible !important; }" });
  await page.screenshot({ path: artifact(name), fullPage: true });
  await style.evaluate((node) => node.remove());
}

// What axe finds wrong with the page as it is now, each rule broken as
// "rule (impact): the first elements", [] when nothing.
async function axeViolations(page) {
  await page.addScriptTag({ path: AXE_SCRIPT });
  const violations = await page.evaluate(async () => (await window.axe.run(document, { resultTypes: ["violations"] }))
    .violations.map((rule) => `${rule.id} (${rule.impact}): ${rule.nodes.slice(0, 3).map((node) => node.target.join(" ")).join(", ")}` +
      (rule.nodes.length > 3 ? ` and ${rule.nodes.length - 3} more` : "")));
  return violations;
}

module.exports = {
  CHROMIUM_ARGS, chromiumOnPath, chromium,
  ARTIFACTS_DIR, BUILD_DIR, DESIGNS_DIR, FLOWER, NATIVE_PROGRAM, PAGE_DIR, SAMPLES_DIR, STEP_TIMEOUT_MS, TEST_TIMEOUT_MS, DOWNLOADS_PER_PAGE,
  artifact, axeViolations, cardOf, cardsOf, closePage, convertNatively, copiesOfLargeDesign, download, dropFiles, dropFromDisk, expectNativeDownload,
  fileFrom, freshFolder, generatedDesign, launchBrowser, openPage, openPageWithProfile, resizedFlower, sampleFiles, screenshotOfWholePage,
  startBrowser, stopBrowser, textAsSeen,
  storedZipEntries, storedZipEntriesOnDisk, waitForCards, waitForPictures, withinStep,
  server: () => server,
  browser: () => browser,
};
