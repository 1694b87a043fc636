// The page converts what it is given to the same bytes as the native
// program writes, one download per card and all of them in one zip; takes
// folders; refuses what the program refuses, saying why; shows its progress
// and stops when asked; and works from disk and, once loaded, without its
// host.
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const { pathToFileURL } = require("node:url");
const { execFileSync } = require("node:child_process");

const t = require("./support");

before(t.startBrowser, { timeout: t.TEST_TIMEOUT_MS });
after(t.stopBrowser, { timeout: t.TEST_TIMEOUT_MS });

// Downloads the zip of all PES files and checks that it holds the native
// program's output for each file, under its folder and the program's name.
async function expectNativeZip(page, files) {
  const zip = await t.download(page, () => page.click("#download-all"));
  const entries = t.storedZipEntries(zip.bytes);
  const expected = files.map((file) => {
    const native = t.convertNatively(file);
    return { path: (file.folder || "") + native.outputName, bytes: native.pes };
  });
  assert.deepEqual(Object.keys(entries).sort(), expected.map((entry) => entry.path).sort());
  for (const entry of expected) {
    assert.ok(entries[entry.path].equals(entry.bytes), `${entry.path} in the zip differs from the native output`);
  }
}

test("the real designs dropped at once each convert to the native program's bytes, also in the zip", {
  timeout: t.TEST_TIMEOUT_MS,
  skip: t.sampleFiles().length === 0 && `no sample designs in ${t.SAMPLES_DIR}`,
}, async () => {
  const all = t.sampleFiles().map((file) => t.fileFrom(file));
  for (let first = 0; first < all.length; first += t.DOWNLOADS_PER_PAGE) {
    const files = all.slice(first, first + t.DOWNLOADS_PER_PAGE);
    const page = await t.openPage();
    await t.dropFiles(page, files);
    await t.waitForCards(page, files.length);
    const cards = t.cardsOf(page);
    assert.equal(await cards.count(), files.length);
    for (let i = 0; i < files.length; i++) {
      assert.equal(await cards.nth(i).getAttribute("data-file"), files[i].name);
      await t.expectNativeDownload(page, cards.nth(i), files[i]);
    }
    await expectNativeZip(page, files);
    await t.closePage(page);
  }
});

test("designs of every version and orientation convert as the native program does, also in the zip", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const cases = [
    { file: t.fileFrom(t.FLOWER), hoop: "100 × 100 mm", turned: "nee" },
    { file: t.resizedFlower("wide.pec", 1800, 1300), hoop: "130 × 180 mm", turned: "ja" },
    { file: t.resizedFlower("Breed ontwerp.PEC", 2600, 1600), hoop: "160 × 260 mm", turned: "ja" },
    { file: t.resizedFlower("groot", 3000, 2000), hoop: "300 × 200 mm", turned: "nee" },
    { file: t.resizedFlower("hoog.pec", 2000, 3000), hoop: "300 × 200 mm", turned: "ja" },
    { file: t.fileFrom(t.generatedDesign("v1-upright-200000st-16c.pec")), hoop: "130 × 180 mm", turned: "nee" },
    { file: t.fileFrom(t.generatedDesign("v1-turned-200000st-16c.pec")), hoop: "130 × 180 mm", turned: "ja" },
    { file: t.fileFrom(t.generatedDesign("v4-upright-200000st-16c.pec")), hoop: "160 × 260 mm", turned: "nee" },
    { file: t.fileFrom(t.generatedDesign("v4-turned-200000st-16c.pec")), hoop: "160 × 260 mm", turned: "ja" },
    { file: t.fileFrom(t.generatedDesign("v55-upright-200000st-16c.pec")), hoop: "300 × 200 mm", turned: "nee" },
    { file: t.fileFrom(t.generatedDesign("v55-turned-200000st-16c.pec")), hoop: "300 × 200 mm", turned: "ja" },
  ];
  for (let first = 0; first < cases.length; first += t.DOWNLOADS_PER_PAGE - 1) {
    const some = cases.slice(first, first + t.DOWNLOADS_PER_PAGE - 1);
    const page = await t.openPage();
    // The first with the file input, the others dropped together.
    const picked = path.join(t.freshFolder("picked"), some[0].file.name);
    fs.writeFileSync(picked, some[0].file.bytes);
    await page.setInputFiles("#file-input", picked);
    await t.waitForCards(page, 1);
    await t.dropFiles(page, some.slice(1).map((c) => c.file));
    await t.waitForCards(page, some.length);
    for (const c of some) {
      const card = t.cardOf(page, c.file.name);
      assert.equal(await card.count(), 1, c.file.name);
      assert.equal(await card.locator("[data-fact=hoop]").textContent(), c.hoop, c.file.name);
      assert.match(await card.locator("[data-fact=turned]").textContent(), new RegExp("^" + c.turned), c.file.name);
      await t.expectNativeDownload(page, card, c.file);
    }
    await expectNativeZip(page, some.map((c) => c.file));
    if (first === 0) await t.screenshotOfWholePage(page, "web-page-hoops.png");
    await t.closePage(page);
  }
});

// Where a version 4 PES file holds the design name: a length byte, then
// the name, one byte a character.
const DESIGN_NAME_LENGTH_OFFSET = 16;

test("a version 4 design is named in Windows-1252, one '?' for each character it lacks, as the native program names it", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const cases = [
    { name: "café.pec", designName: [0x63, 0x61, 0x66, 0xe9] },
    { name: "één.pec", designName: [0xe9, 0xe9, 0x6e] },
    // Two characters of four UTF-8 bytes each, outside the code page.
    { name: "🌸🧵.pec", designName: [0x3f, 0x3f] },
  ];
  // 150 × 250 mm: version 4, in the 160 × 260 mm hoop.
  const files = cases.map((c) => t.resizedFlower(c.name, 1500, 2500));
  const page = await t.openPage();
  await t.dropFiles(page, files);
  await t.waitForCards(page, files.length);
  for (const [i, c] of cases.entries()) {
    const card = t.cardOf(page, c.name);
    assert.equal(await card.locator("[data-fact=hoop]").textContent(), "160 × 260 mm", c.name);
    const downloaded = await t.expectNativeDownload(page, card, files[i]);
    assert.equal(downloaded.bytes.toString("latin1", 0, 8), "#PES0040", c.name);
    const nameEnd = DESIGN_NAME_LENGTH_OFFSET + 1 + c.designName.length;
    assert.deepEqual([...downloaded.bytes.subarray(DESIGN_NAME_LENGTH_OFFSET, nameEnd)],
      [c.designName.length, ...c.designName], c.name);
  }
  await expectNativeZip(page, files);
  await t.closePage(page);
});

// A folder with PEC files at three depths, beside files that are not PEC
// files.
function designFolder() {
  const top = path.join(t.freshFolder("folders"), "ontwerpen");
  fs.mkdirSync(path.join(top, "bloemen", "klein"), { recursive: true });
  fs.copyFileSync(t.FLOWER, path.join(top, "roos.pec"));
  fs.copyFileSync(t.FLOWER, path.join(top, "bloemen", "tulp.PEC"));
  fs.copyFileSync(t.FLOWER, path.join(top, "bloemen", "klein", "madelief.pec"));
  fs.writeFileSync(path.join(top, "bloemen", "lees mij.txt"), "geen ontwerp");
  fs.copyFileSync(t.FLOWER, path.join(top, "bloemen", "al.pes"));
  return {
    path: top,
    files: [
      { folder: "ontwerpen/", name: "roos.pec" },
      { folder: "ontwerpen/bloemen/", name: "tulp.PEC" },
      { folder: "ontwerpen/bloemen/klein/", name: "madelief.pec" },
    ],
  };
}

test("a dropped or picked folder converts every PEC file in it and below, into a zip with its folders", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const folder = designFolder();
  const expected = folder.files.map((f) => ({ name: f.name, folder: f.folder, bytes: fs.readFileSync(t.FLOWER) }));
  const byPath = (a, b) => (a.folder + a.name < b.folder + b.name ? -1 : 1);
  for (const handOver of [
    (page) => t.dropFromDisk(page, [folder.path]),
    (page) => page.setInputFiles("#folder-input", folder.path),
  ]) {
    const page = await t.openPage();
    await handOver(page);
    await t.waitForCards(page, expected.length);
    const cards = t.cardsOf(page);
    assert.equal(await cards.count(), expected.length);
    const sorted = [...expected].sort(byPath);
    for (let i = 0; i < sorted.length; i++) {
      assert.equal(await cards.nth(i).locator(".file-name").textContent(), sorted[i].folder + sorted[i].name);
    }
    assert.equal(await page.locator("#summary").textContent(), "3 omgezet, 0 geweigerd");
    await expectNativeZip(page, expected);
    await t.closePage(page);
  }
});

test("a folder without PEC files, dropped or picked, is said to hold none", { timeout: t.TEST_TIMEOUT_MS }, async () => {
  const top = path.join(t.freshFolder("without"), "foto's");
  fs.mkdirSync(path.join(top, "vakantie"), { recursive: true });
  fs.writeFileSync(path.join(top, "lees mij.txt"), "geen ontwerp");
  fs.copyFileSync(t.FLOWER, path.join(top, "vakantie", "al.pes"));
  const cases = [
    { handOver: (page) => t.dropFromDisk(page, [top]), locale: "nl-NL",
      notice: "In de map “foto's” staan geen PEC-bestanden." },
    { handOver: (page) => page.setInputFiles("#folder-input", top), locale: "nl-NL",
      notice: "In de map “foto's” staan geen PEC-bestanden." },
    { handOver: (page) => page.setInputFiles("#folder-input", top), locale: "en-GB",
      notice: "The folder “foto's” holds no PEC files." },
  ];
  for (const c of cases) {
    const page = await t.openPage({ locale: c.locale });
    await c.handOver(page);
    await page.waitForFunction(() => document.getElementById("notice").textContent !== "");
    assert.equal(await page.locator("#notice").textContent(), c.notice);
    assert.equal(await t.cardsOf(page).count(), 0);
    assert.equal(await page.locator("#list-bar").isHidden(), true);
    await t.closePage(page);
  }
});

// A small PNG picture, stored without compression so that it is longer
// than the shortest PEC file.
function pngPicture() {
  function chunk(type, data) {
    const body = Buffer.concat([Buffer.from(type, "latin1"), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(body));
    return Buffer.concat([length, body, crc]);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(32, 0);
  header.writeUInt32BE(32, 4);
  header[8] = 8;  // bits per channel
  header[9] = 2;  // RGB
  const rows = Buffer.alloc(32 * (1 + 32 * 3), 0x7f);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk("IHDR", header),
    chunk("IDAT", zlib.deflateSync(rows, { level: 0 })), chunk("IEND", Buffer.alloc(0))]);
}

// A PEC file of the flower's header (with `colors` color blocks announced)
// and the stitch stream given, its thumbnails right after it.
function pecWithStream(stream, colors) {
  const flower = fs.readFileSync(t.FLOWER);
  const header = Buffer.from(flower.subarray(0, 536));
  header[56] = colors - 1;
  header.writeUIntLE(536 + stream.length - 520, 522, 3);
  return Buffer.concat([header, stream, Buffer.alloc(228 * (colors + 1))]);
}

test("refused files show the program's report and why, and offer no download", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const flower = fs.readFileSync(t.FLOWER);
  const changed = (change) => {
    const bytes = Buffer.from(flower);
    change(bytes);
    return bytes;
  };
  const cases = [
    { name: "leeg.pec", bytes: Buffer.alloc(0), refusal: 1,
      why: "Het bestand is leeg of te kort voor een PEC-bestand." },
    { name: "foto.pec", bytes: pngPicture(), refusal: 2,
      why: "Dit is geen PEC-bestand: het begint niet met “#PEC0001”." },
    { name: "te-groot.pec", bytes: changed((b) => b.writeUInt16LE(3001, 528) && b.writeUInt16LE(100, 530)), refusal: 3,
      why: "Het ontwerp is 300,1 × 10,0 mm: groter dan elke ring, ook gedraaid (de grootste is 300 × 200 mm)." },
    { name: "afgebroken.pec", bytes: flower.subarray(0, 700), refusal: 4,
      why: "Het ontwerp is afgebroken: de steken lopen door tot het einde van het bestand of tot in de " +
        "voorbeeldplaatjes, zonder eindmarkering." },
    { name: "plaatjes-in-steken.pec", bytes: changed((b) => b.writeUIntLE(600 - 520, 522, 3)), refusal: 5,
      why: "Het bestand spreekt zichzelf tegen: de voorbeeldplaatjes beginnen midden in de steken." },
    { name: "plaatjes-voorbij-het-einde.pec", bytes: changed((b) => b.writeUIntLE(b.length - 520 + 100, 522, 3)),
      refusal: 6, why: "Het bestand is onvolledig: de voorbeeldplaatjes zouden na het einde van het bestand beginnen." },
    { name: "meer-kleuren.pec", bytes: changed((b) => { b[56] = 0; }), refusal: 7,
      why: "Het ontwerp wisselt vaker van kleur dan de kop van het bestand aankondigt." },
    // A lone 0xFE, read as a color change, skips the 0xFF after it.
    { name: "kleurwissel-over-het-einde.pec", bytes: pecWithStream(Buffer.from([0x10, 0x10, 0xfe, 0x00, 0xff]), 2),
      refusal: 8,
      why: "Een kleurwissel loopt over de eindmarkering heen, zodat het einde van de steken niet vast te stellen is." },
    // 70,000 jumps in a row: more points than one block's count can hold.
    { name: "te-veel-sprongen.pec", refusal: 9,
      bytes: pecWithStream(Buffer.concat([Buffer.alloc(70000 * 4).fill(Buffer.from([0x90, 0x01, 0x90, 0x00])),
        Buffer.from([0xff])]), 1),
      why: "Het ontwerp heeft meer steken of blokken achter elkaar dan een PES-bestand kan bevatten." },
    // The output would replace the input: the box names the output.
    { name: "al.PES", bytes: flower, refusal: 12, shown: "al.pes",
      why: "Dit is al een PES-bestand: kies het PEC-bestand waaruit het gemaakt is." },
    // A PES file under its own name is refused by its name, before its
    // bytes are looked at.
    { name: "gemaakt.pes", bytes: t.convertNatively(t.fileFrom(t.FLOWER)).pes, refusal: 12,
      why: "Dit is al een PES-bestand: kies het PEC-bestand waaruit het gemaakt is." },
  ];
  const page = await t.openPage();
  // Refused files among a good one: each gets its own card.
  const good = t.fileFrom(t.FLOWER);
  await t.dropFiles(page, [cases[0], good, ...cases.slice(1)]);
  await t.waitForCards(page, cases.length + 1);
  for (const c of cases) {
    const card = t.cardOf(page, c.name);
    const native = t.convertNatively(c);
    assert.equal(native.pes, null, c.name);
    assert.equal(await card.locator(".message-box .caption").textContent(), "Naldrix schreef NIET:");
    assert.equal(await card.locator(".message-box .path").textContent(), c.shown || c.name);
    assert.equal(await card.locator(".error-line").textContent(), native.errorLine, c.name);
    assert.equal(await card.getAttribute("data-refusal"), String(c.refusal), c.name);
    assert.equal(await card.locator(".explanation").textContent(), c.why, c.name);
    assert.equal(await card.locator("a.download").count(), 0, c.name);
  }
  assert.equal(await page.locator("#summary").textContent(), `1 omgezet, ${cases.length} geweigerd`);
  await t.expectNativeDownload(page, t.cardOf(page, good.name), good);
  await t.screenshotOfWholePage(page, "web-page-refused.png");
  await t.closePage(page);
});

// A design whose header names 0 × 0 mm while its stitches span
// 222.5 × 51.4 mm: a jump to (10, 10), 49 stitches of 4.5 mm and one of
// 2 mm across, one of 51.4 mm down.
function designLeavingItsHeader() {
  const across = Buffer.alloc(49 * 2).fill(Buffer.from([45, 0]));
  const stream = Buffer.concat([Buffer.from([0x90, 10, 0x90, 10]), across, Buffer.from([20, 0, 0, 0x82, 0x02, 0xff])]);
  const bytes = pecWithStream(stream, 1);
  bytes.writeUInt16LE(0, 528);
  bytes.writeUInt16LE(0, 530);
  return bytes;
}

test("a design whose stitches leave the size its header gives is written with a warning and both sizes", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const leaving = { name: "buiten.pec", bytes: designLeavingItsHeader() };
  const keeping = t.fileFrom(t.FLOWER);
  // A header smaller than the stitches, not 0 × 0: the machine's previews
  // squeeze the stitches to their edges.
  const squeezed = t.resizedFlower("klein.pec", 500, 600);
  const page = await t.openPage();
  await t.dropFiles(page, [leaving, keeping, squeezed]);
  await t.waitForCards(page, 3);
  assert.equal(await t.textAsSeen(t.cardOf(page, squeezed.name).locator(".size-warning")),
    "Let op: de steken beslaan 67,2 × 90,7 mm, meer dan de 50,0 × 60,0 mm die het bestand opgeeft. " +
    "De voorbeeldplaatjes op de machine tonen de steken samengedrukt tegen hun randen: ze worden getekend in de maat " +
    "die het bestand opgeeft.");
  const card = t.cardOf(page, leaving.name);
  assert.equal(await card.locator(".size-warning").textContent(),
    "Let op: de steken beslaan 222,5 × 51,4 mm, meer dan de 0,0 × 0,0 mm die het bestand opgeeft. " +
    "De machine kan buiten de ring van 100 × 100 mm naaien: controleer het ontwerp voordat u borduurt. " +
    "De voorbeeldplaatjes op de machine zijn lege kaders: ze worden getekend in de 0,0 × 0,0 mm die het bestand opgeeft.");
  assert.equal(await card.locator("[data-fact=size]").textContent(), "0,0 × 0,0 mm");
  assert.equal(await card.locator("[data-fact=measured-size]").textContent(), "222,5 × 51,4 mm");
  await t.expectNativeDownload(page, card, leaving);
  const kept = t.cardOf(page, keeping.name);
  assert.equal(await kept.locator(".size-warning").count(), 0);
  assert.equal(await kept.locator("[data-fact=measured-size]").count(), 0);
  await card.screenshot({ path: path.join(t.ARTIFACTS_DIR, "web-page-size-warning.png") });
  await page.selectOption("#language-switch", "en");
  assert.match(await card.locator(".size-warning").textContent(),
    /^Note: the stitches span 222\.5 × 51\.4 mm, more than the 0\.0 × 0\.0 mm that the file gives\. The machine may sew outside the 100 × 100 mm hoop.* The machine's preview pictures are bare frames/);
  await t.closePage(page);
});

// Designs placed in each of the four hoops, upright and turned.
const HOOP_DESIGNS = [
  { name: "ring-100.pec", width01mm: 1000, height01mm: 1000, hoop: "100 × 100 mm", rank: 0 },
  { name: "ring-130.pec", width01mm: 1300, height01mm: 1800, hoop: "130 × 180 mm", rank: 1 },
  { name: "ring-130-gedraaid.pec", width01mm: 1800, height01mm: 1300, hoop: "130 × 180 mm", rank: 1 },
  { name: "ring-160.pec", width01mm: 1600, height01mm: 2600, hoop: "160 × 260 mm", rank: 2 },
  { name: "ring-160-gedraaid.pec", width01mm: 2600, height01mm: 1600, hoop: "160 × 260 mm", rank: 2 },
  { name: "ring-300.pec", width01mm: 3000, height01mm: 2000, hoop: "300 × 200 mm", rank: 3 },
  { name: "ring-300-gedraaid.pec", width01mm: 2000, height01mm: 3000, hoop: "300 × 200 mm", rank: 3 },
];
const MACHINE_HOOPS = ["100 × 100 mm", "130 × 180 mm", "160 × 260 mm", "300 × 200 mm"];

test("the machine's largest hoop marks and counts the designs that need a larger one, offers them in the filter, and is kept", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const page = await t.openPage();
  await t.dropFiles(page, HOOP_DESIGNS.map((design) => t.resizedFlower(design.name, design.width01mm, design.height01mm)));
  await t.waitForCards(page, HOOP_DESIGNS.length);
  for (let machine = 0; machine < MACHINE_HOOPS.length; machine++) {
    await page.selectOption("#machine-hoop", String(machine));
    const larger = HOOP_DESIGNS.filter((design) => design.rank > machine);
    assert.equal(await page.locator("#summary").innerText(),
      `7 omgezet, 0 geweigerd${larger.length > 0 ? `, ${larger.length} voor een grotere ring` : ""}`);
    for (const design of HOOP_DESIGNS) {
      const note = t.cardOf(page, design.name).locator(".hoop-note");
      if (design.rank > machine) {
        assert.equal(await t.textAsSeen(note), `Dit ontwerp vraagt de ring van ${design.hoop}: groter dan de grootste ring ` +
          `van uw machine (${MACHINE_HOOPS[machine]}).`, `${design.name} with ${MACHINE_HOOPS[machine]}`);
      } else {
        assert.equal(await note.evaluate((node) => node.hidden), true, `${design.name} with ${MACHINE_HOOPS[machine]}`);
      }
    }
    // The filter shows those alone.
    await page.selectOption("#filter-outcome", "larger-hoop");
    await page.waitForFunction((count) => document.querySelectorAll("#results .result").length === count, larger.length);
    assert.deepEqual(await t.cardsOf(page).evaluateAll((cards) => cards.map((card) => card.dataset.file)),
      larger.map((design) => design.name));
    if (machine === 1) await page.screenshot({ path: t.artifact("web-machine-hoop.png") });
    await page.selectOption("#filter-outcome", "");
  }
  // The choice is kept between visits.
  await page.selectOption("#machine-hoop", "1");
  await page.reload();
  await page.waitForSelector("body[data-converter=ready]");
  assert.equal(await page.locator("#machine-hoop").inputValue(), "1");
  await t.dropFiles(page, [t.resizedFlower(HOOP_DESIGNS[3].name, HOOP_DESIGNS[3].width01mm, HOOP_DESIGNS[3].height01mm)]);
  await t.waitForCards(page, 1);
  assert.equal(await page.locator("#summary").innerText(), "1 omgezet, 0 geweigerd, 1 voor een grotere ring");
  await t.closePage(page);
});

// A name with a character that steers the direction of text: shown as it
// is, never reversed, and saved without it; the bytes are the program's.
test("a name that would show reversed is shown as it is, and saved without the character that reverses it", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const reversing = { name: "\u202egnp.pec", bytes: fs.readFileSync(t.FLOWER) };
  const hebrew = { name: "\u05e9\u05dc\u05d5\u05dd.pec", bytes: fs.readFileSync(t.FLOWER) };
  const marked = { name: "a\u061cb\tc.pec", bytes: fs.readFileSync(t.FLOWER) };
  const page = await t.openPage();
  await t.dropFiles(page, [reversing, hebrew, marked]);
  await t.waitForCards(page, 3);
  const card = t.cardOf(page, reversing.name);
  assert.equal(await t.textAsSeen(card.locator("h2")), "<U+202E>gnp.pec");
  assert.equal(await t.textAsSeen(card.locator(".written .path")), "<U+202E>gnp.pes");
  assert.equal(await card.locator("h2 bdi").count(), 1);
  assert.equal(await t.textAsSeen(t.cardOf(page, hebrew.name).locator("h2 bdi")), hebrew.name);
  // The Arabic letter mark steers the text as the others do; a tab is a
  // control character.
  assert.equal(await t.textAsSeen(page.locator(".result h2").nth(2)), "a<U+061C>b<U+0009>c.pec");
  const native = t.convertNatively(reversing);
  assert.equal(native.outputName, "\u202egnp.pes");
  const downloaded = await t.download(page, () => card.locator("a.download").click());
  assert.equal(downloaded.name, "gnp.pes");
  assert.ok(downloaded.bytes.equals(native.pes), "the bytes are the program's");
  const zip = t.storedZipEntries((await t.download(page, () => page.click("#download-all"))).bytes);
  assert.deepEqual(Object.keys(zip).sort(), ["gnp.pes", hebrew.name.replace(/pec$/, "pes"), "ab\tc.pes"].sort());
  assert.deepEqual(await page.locator("#announcements p").allInnerTexts(), [
    "<U+202E>gnp.pec: omgezet in <U+202E>gnp.pes.",
    `\u2068${hebrew.name}\u2069: omgezet in \u2068${hebrew.name.replace(/pec$/, "pes")}\u2069.`,
    "a<U+061C>b<U+0009>c.pec: omgezet in a<U+061C>b<U+0009>c.pes.",
  ]);
  await card.screenshot({ path: t.artifact("web-name-reversing.png") });
  await t.closePage(page);
});

test("a PES file is shown with its picture, facts and colors, as already a PES file, with nothing to download", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const made = { name: "bloem.pes", bytes: t.convertNatively(t.fileFrom(t.FLOWER)).pes };
  const page = await t.openPage();
  await t.dropFiles(page, [made]);
  await t.waitForCards(page, 1);
  const card = t.cardOf(page, made.name);
  assert.equal(await card.locator(".explanation").textContent(),
    "Dit is al een PES-bestand: kies het PEC-bestand waaruit het gemaakt is.");
  await card.locator("figure[data-painted=true]").waitFor({ timeout: t.STEP_TIMEOUT_MS });
  assert.equal(await card.locator("[data-fact=version]").textContent(), "#PES0001");
  assert.equal(await card.locator("[data-fact=size]").textContent(), "75,0 × 93,4 mm");
  assert.equal(await card.locator("[data-fact=stitches]").textContent(), "596");
  assert.equal(await card.locator("ol.threads li").count(), 3);
  assert.equal(await card.locator("a.download").count(), 0);
  assert.equal(await page.locator("#summary").textContent(), "0 omgezet, 1 geweigerd");
  await card.screenshot({ path: path.join(t.ARTIFACTS_DIR, "web-page-pes-file.png") });
  await t.closePage(page);
});

// 2 GiB: one byte more than a PEC file can hold. The file is sparse: it
// takes no room on the disk, and neither the page nor the program reads it.
// Holds the page just before it reads a file it was given (a breakpoint on
// that line of page.js, through the browser's debugger), runs `meanwhile`
// there, and lets the page go on.
async function whileTheReadWaits(page, meanwhile) {
  const source = fs.readFileSync(path.join(t.PAGE_DIR, "js", "page.js"), "utf8").split("\n");
  const line = source.findIndex((text) => text.includes("return file.arrayBuffer()"));
  assert.ok(line >= 0, "page.js reads a file with file.arrayBuffer()");
  const session = await page.context().newCDPSession(page);
  await session.send("Debugger.enable");
  await session.send("Debugger.setBreakpointByUrl", { urlRegex: "js/page\\.js$", lineNumber: line });
  const paused = new Promise((resolve) => session.once("Debugger.paused", resolve));
  return {
    async held() {
      await t.withinStep(paused, "the page's read of the file");
      await meanwhile();
      await session.send("Debugger.setBreakpointsActive", { active: false });
      await session.send("Debugger.resume");
      await session.detach();
    },
  };
}

test("a file removed or written after it was chosen is refused as changed, saying to choose it again", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const cases = [
    { name: "weggehaald.pec", change: (file) => fs.rmSync(file) },
    { name: "overschreven.pec", change: (file) => {
      fs.appendFileSync(file, Buffer.alloc(16));
      const later = new Date(Date.now() + 60000);
      fs.utimesSync(file, later, later);
    } },
  ];
  for (const c of cases) {
    const file = path.join(t.freshFolder("changed"), c.name);
    fs.copyFileSync(t.FLOWER, file);
    const page = await t.openPage();
    const read = await whileTheReadWaits(page, () => c.change(file));
    // The page reads the file as it takes it: the pick ends once the read
    // is let go.
    const picked = page.setInputFiles("#file-input", file);
    await read.held();
    await picked;
    await t.waitForCards(page, 1);
    const card = t.cardOf(page, c.name);
    assert.equal(await card.getAttribute("data-refusal"), "27", c.name);
    const seen = await t.textAsSeen(card);
    assert.match(seen, /naldrix afgebroken met fout #-6/, c.name);
    assert.match(seen, /Het bestand is veranderd of weggehaald nadat het gekozen werd: kies het opnieuw\./, c.name);
    assert.equal(await card.locator("a.download").count(), 0, c.name);
    assert.equal(await page.locator("#summary").innerText(), "0 omgezet, 1 geweigerd", c.name);
    await t.screenshotOfWholePage(page, `web-page-${path.basename(c.name, ".pec")}.png`);
    await t.closePage(page);
  }
});

const LARGER_THAN_ANY_PEC_FILE = 2 ** 31;

test("a file over 2 GiB is refused unread, as too large, with the program's error", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const file = path.join(t.freshFolder("huge"), "reus.pec");
  fs.closeSync(fs.openSync(file, "w"));
  fs.truncateSync(file, LARGER_THAN_ANY_PEC_FILE);
  const stdout = execFileSync(t.NATIVE_PROGRAM, [file], { encoding: "latin1", timeout: t.STEP_TIMEOUT_MS });
  const errorLine = stdout.split("\n").find((line) => line.startsWith("naldrix afgebroken met fout #"));
  assert.equal(errorLine, "naldrix afgebroken met fout #-6");
  const page = await t.openPage();
  await page.setInputFiles("#file-input", file);
  await t.waitForCards(page, 1);
  const card = t.cardOf(page, "reus.pec");
  assert.equal(await card.locator(".error-line").textContent(), errorLine);
  assert.equal(await card.getAttribute("data-refusal"), "10");
  assert.equal(await card.locator(".explanation").textContent(), "Het bestand is groter dan een PEC-bestand kan zijn (2 GiB).");
  assert.equal(await card.locator("a.download").count(), 0);
  await t.closePage(page);
  fs.rmSync(file);
});

test("many files show their progress, and stop converting when asked", { timeout: t.TEST_TIMEOUT_MS }, async () => {
  const paths = t.copiesOfLargeDesign("ontwerp", 40);
  const page = await t.openPage();
  await page.setInputFiles("#file-input", paths);
  await page.waitForFunction(() => /^Bezig: \d+ van 40$/.test(document.getElementById("progress-text").textContent));
  await t.waitForCards(page, 1);
  await page.click("#stop");
  await page.waitForSelector("#progress", { state: "hidden" });
  const converted = await t.cardsOf(page).count();
  assert.ok(converted < 40, `${converted} of 40 converted`);
  assert.equal(await page.locator("#notice").textContent(), `Gestopt: ${40 - converted} bestanden niet omgezet.`);
  assert.equal(await page.locator("#summary").textContent(), `${converted} omgezet, 0 geweigerd`);
  // The live region spoke of a long run, and still says how it ended
  // however few files the stop left it.
  const ended = `Klaar: ${converted} omgezet, 0 geweigerd.`;
  await page.waitForFunction((line) => Array.from(document.querySelectorAll("#announcements p")).some((p) => p.innerText === line), ended);
  const spoken = await page.locator("#announcements p").allInnerTexts();
  assert.equal(spoken[spoken.length - 1], ended, spoken.join("\n"));
  await t.closePage(page);
});

// A long run stopped after its first design, which leaves it fewer files
// than a line a file is said for: the live region still says how it ended.
test("a long run stopped at once still says in the live region how it ended", { timeout: t.TEST_TIMEOUT_MS }, async () => {
  const paths = t.copiesOfLargeDesign("gestopt", 40);
  const page = await t.openPage();
  // The stop is pressed in the page as the first card appears.
  await page.evaluate(() => {
    const results = document.getElementById("results");
    new MutationObserver((changes, observer) => {
      if (!results.querySelector(".result")) return;
      observer.disconnect();
      document.getElementById("stop").click();
    }).observe(results, { childList: true, subtree: true });
  });
  await page.setInputFiles("#file-input", paths);
  await page.waitForFunction(() => /^Gestopt: /.test(document.getElementById("notice").textContent) &&
    document.getElementById("progress").hidden);
  const converted = await t.cardsOf(page).count();
  assert.ok(converted <= 10, `${converted} converted`);
  const ended = `Klaar: ${converted} omgezet, 0 geweigerd.`;
  await page.waitForFunction((line) => Array.from(document.querySelectorAll("#announcements p")).some((p) => p.innerText === line), ended);
  assert.deepEqual(await page.locator("#announcements p").allInnerTexts(), [ended]);
  await t.closePage(page);
});

test("the page opened from disk converts and zips", { timeout: t.TEST_TIMEOUT_MS }, async () => {
  const page = await t.openPage({ url: pathToFileURL(path.join(t.PAGE_DIR, "index.html")).href });
  await page.setInputFiles("#file-input", t.FLOWER);
  await t.waitForPictures(page, 1);
  await t.expectNativeDownload(page, t.cardsOf(page).first(), t.fileFrom(t.FLOWER));
  await expectNativeZip(page, [t.fileFrom(t.FLOWER)]);
  await t.closePage(page);
});

// Last, since it stops the host: once loaded over http, the page keeps its
// files and converts without the host.
test("the page loaded once works without its host", { timeout: t.TEST_TIMEOUT_MS }, async () => {
  const page = await t.openPage();
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: t.STEP_TIMEOUT_MS });
  await t.server().stop();
  await page.reload({ timeout: t.STEP_TIMEOUT_MS });
  await page.waitForSelector("body[data-converter=ready]", { timeout: t.STEP_TIMEOUT_MS });
  await page.setInputFiles("#file-input", t.FLOWER);
  await t.waitForPictures(page, 1);
  await t.expectNativeDownload(page, t.cardsOf(page).first(), t.fileFrom(t.FLOWER));
  await t.closePage(page);
});
