// The web page in headless Chromium: files dropped on it or picked with the
// file input convert to the same bytes as the native program writes, refused
// files show the program's report, and the page works from disk and, once
// loaded, without its host.
//
// Needs the page (cmake --preset wasm), the native program (preset default)
// and playwright-core in build/web-test/node_modules; scripts/stages/web.sh
// sets all of that up and runs this file with `node --test`.
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { pathToFileURL } = require("node:url");

const { startStaticServer } = require("./static_server");

const ROOT = path.resolve(__dirname, "..", "..");
const PAGE_DIR = path.join(ROOT, "build", "wasm", "page");
const NATIVE_PROGRAM = path.join(ROOT, "build", "default", "naldrix");
const WORK_DIR = path.join(ROOT, "build", "web-test", "run");
const ARTIFACTS_DIR = path.join(ROOT, "build", "artifacts");
const SAMPLES_DIR = path.resolve(ROOT, "..", "shared", "samples");
const FLOWER = path.join(ROOT, "examples", "flower.pec");

const { chromium } = require(path.join(ROOT, "build", "web-test", "node_modules", "playwright-core"));

// Every wait of the test is bounded by these.
const STEP_TIMEOUT_MS = 15000;
const TEST_TIMEOUT_MS = 90000;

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
function fileFrom(filePath) {
  return { name: path.basename(filePath), bytes: fs.readFileSync(filePath) };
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

// What the native program makes of a file: its console line on failure and
// the PES file it wrote, under the name it gave it.
function convertNatively(file) {
  const folder = path.join(WORK_DIR, "native", String(nativeRuns++));
  fs.mkdirSync(folder, { recursive: true });
  const input = path.join(folder, file.name);
  fs.writeFileSync(input, file.bytes);
  const stdout = execFileSync(NATIVE_PROGRAM, [input], { encoding: "latin1", timeout: STEP_TIMEOUT_MS });
  const errorLine = stdout.split("\n").find((line) => line.startsWith("naldrix afgebroken met fout #"));
  const written = fs.readdirSync(folder).filter((name) => name !== file.name);
  assert.ok(written.length <= 1, `native program wrote ${written}`);
  if (written.length === 0) return { errorLine, outputName: null, pes: null };
  return { errorLine, outputName: written[0], pes: fs.readFileSync(path.join(folder, written[0])) };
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

function cardsOf(page) {
  return page.locator("#results .result");
}

async function waitForCards(page, count) {
  await page.waitForFunction((expected) => document.querySelectorAll("#results .result").length >= expected,
    count, { timeout: STEP_TIMEOUT_MS });
}

// Clicks the card's download link and returns the name and bytes of the file.
async function download(page, card) {
  const [started] = await Promise.all([
    page.waitForEvent("download", { timeout: STEP_TIMEOUT_MS }),
    card.locator("a.download").click(),
  ]);
  const saved = path.join(WORK_DIR, "downloads", String(Date.now()) + "-" + started.suggestedFilename());
  await started.saveAs(saved);
  return { name: started.suggestedFilename(), bytes: fs.readFileSync(saved) };
}

// Checks that the card of a converted file offers exactly what the native
// program writes.
async function expectNativeDownload(page, card, file) {
  const native = convertNatively(file);
  assert.ok(native.pes, `the native program refused ${file.name}: ${native.errorLine}`);
  assert.equal(await card.getAttribute("data-result"), "0", file.name);
  const downloaded = await download(page, card);
  assert.equal(downloaded.name, native.outputName, file.name);
  assert.ok(downloaded.bytes.equals(native.pes), `${file.name}: the download differs from the native output`);
}

let browser;
let server;
let context;
let page;
let pageErrors;

async function openPage(url) {
  context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1100, height: 900 } });
  context.setDefaultTimeout(STEP_TIMEOUT_MS);
  page = await context.newPage();
  pageErrors = [];
  page.on("pageerror", (error) => pageErrors.push(String(error)));
  page.on("console", (message) => { if (message.type() === "error") pageErrors.push(message.text()); });
  await page.goto(url, { timeout: STEP_TIMEOUT_MS });
  await page.waitForSelector("body[data-converter=ready]", { timeout: STEP_TIMEOUT_MS });
}

async function closePage() {
  assert.deepEqual(pageErrors, [], "the page reported errors");
  await context.close();
}

before(async () => {
  assert.ok(fs.existsSync(path.join(PAGE_DIR, "index.html")), "build the page first (preset wasm)");
  assert.ok(fs.existsSync(NATIVE_PROGRAM), "build the native program first (preset default)");
  fs.rmSync(WORK_DIR, { recursive: true, force: true });
  fs.mkdirSync(WORK_DIR, { recursive: true });
  fs.mkdirSync(ARTIFACTS_DIR, { recursive: true });
  server = await startStaticServer(PAGE_DIR);
  browser = await chromium.launch({ executablePath: chromiumOnPath(), args: CHROMIUM_ARGS, timeout: STEP_TIMEOUT_MS });
}, { timeout: TEST_TIMEOUT_MS });

after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
}, { timeout: TEST_TIMEOUT_MS });

test("the real designs dropped at once each convert to the native program's bytes", {
  timeout: TEST_TIMEOUT_MS,
  skip: sampleFiles().length === 0 && `no sample designs in ${SAMPLES_DIR}`,
}, async () => {
  const all = sampleFiles().map(fileFrom);
  for (let first = 0; first < all.length; first += DOWNLOADS_PER_PAGE) {
    const files = all.slice(first, first + DOWNLOADS_PER_PAGE);
    await openPage(server.url);
    await dropFiles(page, files);
    await waitForCards(page, files.length);
    const cards = cardsOf(page);
    assert.equal(await cards.count(), files.length);
    for (let i = 0; i < files.length; i++) {
      const card = cards.nth(i);
      assert.equal(await card.getAttribute("data-file"), files[i].name);
      await expectNativeDownload(page, card, files[i]);
    }
    await closePage();
  }
});

test("the bundled sample and designs for every hoop convert as the native program does", {
  timeout: TEST_TIMEOUT_MS,
}, async () => {
  await openPage(server.url);
  const cases = [
    { file: fileFrom(FLOWER), hoop: "100 × 100 mm", turned: "nee" },
    { file: resizedFlower("wide.pec", 1800, 1300), hoop: "130 × 180 mm", turned: "ja" },
    { file: resizedFlower("Breed ontwerp.PEC", 2600, 1600), hoop: "160 × 260 mm", turned: "ja" },
    { file: resizedFlower("groot", 3000, 2000), hoop: "300 × 200 mm", turned: "nee" },
    { file: resizedFlower("hoog.pec", 2000, 3000), hoop: "300 × 200 mm", turned: "ja" },
  ];
  // The first with the file input, the others dropped together.
  await page.setInputFiles("#file-input", FLOWER);
  await waitForCards(page, 1);
  await dropFiles(page, cases.slice(1).map((c) => c.file));
  await waitForCards(page, cases.length);
  for (const c of cases) {
    const card = page.locator(`#results .result[data-file="${c.file.name}"]`);
    assert.equal(await card.count(), 1, c.file.name);
    assert.equal(await card.locator("[data-fact=hoop]").textContent(), c.hoop, c.file.name);
    assert.match(await card.locator("[data-fact=turned]").textContent(), new RegExp("^" + c.turned), c.file.name);
    assert.equal(await card.locator("canvas.thumbnail").count(), 3 + 1, c.file.name);  // three colors
    await expectNativeDownload(page, card, c.file);
  }
  await page.screenshot({ path: path.join(ARTIFACTS_DIR, "web-page-hoops.png"), fullPage: true });
  await closePage();
});

test("refused files show the program's report and offer no download", { timeout: TEST_TIMEOUT_MS }, async () => {
  await openPage(server.url);
  const flower = fs.readFileSync(FLOWER);
  const noMagic = Buffer.from(flower);
  noMagic.write("#PEC0002", 0, "latin1");
  const cases = [
    { file: { name: "kort.pec", bytes: flower.subarray(0, 300) }, shown: "kort.pec", why: /geen PEC-ontwerp/ },
    { file: { name: "geen-pec.pec", bytes: noMagic }, shown: "geen-pec.pec", why: /geen PEC-ontwerp/ },
    { file: resizedFlower("te-groot.pec", 3001, 100), shown: "te-groot.pec", why: /groter dan elke ring/ },
    // The output would replace the input: the box names the output.
    { file: { name: "al.PES", bytes: flower }, shown: "al.pes", why: /eindigt al op \.pes/ },
  ];
  // Refused files among good ones: each gets its own result.
  const good = fileFrom(FLOWER);
  await dropFiles(page, [cases[0].file, good, ...cases.slice(1).map((c) => c.file)]);
  await waitForCards(page, cases.length + 1);
  for (const c of cases) {
    const card = page.locator(`#results .result[data-file="${c.file.name}"]`);
    const native = convertNatively(c.file);
    assert.equal(native.pes, null, c.file.name);
    assert.equal(await card.locator(".message-box .caption").textContent(), "Naldrix schreef NIET:");
    assert.equal(await card.locator(".message-box .path").textContent(), c.shown);
    assert.equal(await card.locator(".error-line").textContent(), native.errorLine, c.file.name);
    assert.match(await card.locator(".explanation").textContent(), c.why, c.file.name);
    assert.equal(await card.locator("a.download").count(), 0, c.file.name);
  }
  await expectNativeDownload(page, page.locator(`#results .result[data-file="${good.name}"]`), good);
  await closePage();
});

test("the page opened from disk converts", { timeout: TEST_TIMEOUT_MS }, async () => {
  await openPage(pathToFileURL(path.join(PAGE_DIR, "index.html")).href);
  await page.setInputFiles("#file-input", FLOWER);
  await waitForCards(page, 1);
  await expectNativeDownload(page, cardsOf(page).first(), fileFrom(FLOWER));
  await closePage();
});

test("a person's view: converted designs and a refused file", { timeout: TEST_TIMEOUT_MS }, async () => {
  await openPage(server.url);
  const spiral = sampleFiles().filter((name) => path.basename(name) === "spiralbox.pec").map(fileFrom);
  const refused = { name: "kapot.pec", bytes: Buffer.from("#PEC0001 kapot") };
  await dropFiles(page, [fileFrom(FLOWER), ...spiral, refused]);
  await waitForCards(page, 2 + spiral.length);
  await page.screenshot({ path: path.join(ARTIFACTS_DIR, "web-page.png"), fullPage: true });
  await closePage();
});

// Last, since it stops the host: once loaded over http, the page keeps its
// files and converts without the host.
test("the page loaded once works without its host", { timeout: TEST_TIMEOUT_MS }, async () => {
  await openPage(server.url);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: STEP_TIMEOUT_MS });
  await server.stop();
  await page.reload({ timeout: STEP_TIMEOUT_MS });
  await page.waitForSelector("body[data-converter=ready]", { timeout: STEP_TIMEOUT_MS });
  await page.setInputFiles("#file-input", FLOWER);
  await waitForCards(page, 1);
  await expectNativeDownload(page, cardsOf(page).first(), fileFrom(FLOWER));
  await closePage();
});
