// The batch program's overview page as its user opens it, from disk: the
// cards on screen laid out and drawn at once, those further down only when
// they come on screen, and every card laid out when the page is printed.
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { execFileSync, spawnSync } = require("node:child_process");
const { pathToFileURL } = require("node:url");

const t = require("./support");

before(t.startBrowser, { timeout: t.TEST_TIMEOUT_MS });
after(t.stopBrowser, { timeout: t.TEST_TIMEOUT_MS });

const BATCH_PROGRAM = path.join(t.BUILD_DIR, "default", "naldrix-batch");
const FLOWERS = 150;

// Whether each card's picture is laid out (false: skipped until on screen).
function picturesLaidOut(page) {
  return page.evaluate(() => [...document.querySelectorAll(".design svg")].map(
    (picture) => picture.checkVisibility({ contentVisibilityAuto: true })));
}

test("the overview lays out the cards on screen at once, the others when they come on screen, every one in print", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const folder = t.freshFolder("overview");
  const designs = path.join(folder, "designs");
  fs.mkdirSync(path.join(designs, "groot"), { recursive: true });
  for (const name of fs.readdirSync(t.DESIGNS_DIR)) {
    fs.copyFileSync(path.join(t.DESIGNS_DIR, name), path.join(designs, "groot", name));
  }
  for (let i = 0; i < FLOWERS; ++i) {
    const sub = path.join(designs, `bloemen ${i % 3}`);
    fs.mkdirSync(sub, { recursive: true });
    fs.copyFileSync(t.FLOWER, path.join(sub, `bloem ${i}.pec`));
  }
  const overview = path.join(folder, "overzicht.html");
  execFileSync(BATCH_PROGRAM, [designs, "--overview", overview], { stdio: "ignore" });

  const context = await t.browser().newContext({ viewport: { width: 1100, height: 900 } });
  context.setDefaultTimeout(t.STEP_TIMEOUT_MS);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.goto(pathToFileURL(overview).href, { waitUntil: "load" });
  const onScreen = await picturesLaidOut(page);
  assert.equal(onScreen.length, FLOWERS + fs.readdirSync(t.DESIGNS_DIR).length);
  assert.ok(onScreen[0], "the first card is drawn at once");
  assert.ok(!onScreen[onScreen.length - 1], "the last card waits until it comes on screen");
  await page.screenshot({ path: t.artifact("overview-screen.png") });

  await page.locator(".design").last().scrollIntoViewIfNeeded();
  await page.waitForFunction(() => {
    const pictures = document.querySelectorAll(".design svg");
    return pictures[pictures.length - 1].checkVisibility({ contentVisibilityAuto: true });
  });

  // In print every card is laid out, from the next frame on.
  await page.emulateMedia({ media: "print" });
  await page.waitForFunction(() => [...document.querySelectorAll(".design svg")].every(
    (picture) => picture.checkVisibility({ contentVisibilityAuto: true })));
  await page.screenshot({ path: t.artifact("overview-print.png") });
  assert.deepEqual(errors, [], "the page reported errors");
  await context.close();
});

// An overview of `count` flowers (and `extra` files beside them) in a
// folder of their own, written with the batch program's `options`.
function overviewOf(kind, count, extra = [], options = []) {
  const folder = t.freshFolder(kind);
  const designs = path.join(folder, "ontwerpen");
  fs.mkdirSync(designs);
  for (let i = 0; i < count; ++i) fs.copyFileSync(t.FLOWER, path.join(designs, `bloem ${String(i).padStart(5, "0")}.pec`));
  for (const file of extra) fs.writeFileSync(path.join(designs, file.name), file.bytes);
  const overview = path.join(folder, "overzicht.html");
  // A refused file makes the run's status 1.
  const run = spawnSync(BATCH_PROGRAM, [designs, "--overview", overview, ...options],
    { stdio: "ignore", env: { ...process.env, LC_ALL: "", LC_MESSAGES: "", LANG: "nl_NL.UTF-8" } });
  assert.ok(run.status === 0 || run.status === 1, `naldrix-batch exited with ${run.status}`);
  return overview;
}

async function openOverview(overview) {
  const context = await t.browser().newContext({ viewport: { width: 1100, height: 900 } });
  context.setDefaultTimeout(t.STEP_TIMEOUT_MS);
  const page = await context.newPage();
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(String(error)));
  await page.goto(pathToFileURL(overview).href, { waitUntil: "load", timeout: t.TEST_TIMEOUT_MS });
  return page;
}

// The facts of the cards laid out for print that do not fit: a size on
// more than one line, a value over its label, a fact outside its card.
function factsThatDoNotFit(page) {
  return page.evaluate(() => {
    const wrong = [];
    for (const card of document.querySelectorAll(".design")) {
      const box = card.getBoundingClientRect();
      for (const fact of card.querySelectorAll("dl div")) {
        const [term, value] = fact.children;
        const t = term.getBoundingClientRect();
        const v = value.getBoundingClientRect();
        const name = `${card.querySelector("h3").innerText}: ${term.innerText}`;
        if (value.classList.contains("size") && value.getClientRects().length !== 1) wrong.push(`${name} breaks`);
        if (v.top < t.bottom - 1 && v.left < t.right) wrong.push(`${name}: the value lies over its label`);
        if (v.right > box.right + 0.5 || t.left < box.left - 0.5) wrong.push(`${name} leaves its card`);
      }
    }
    return wrong;
  });
}

test("the overview reads well: every picture named, numbers as the language writes them, axe finding nothing with 1, 100 and 10,000 designs", {
  timeout: 4 * t.TEST_TIMEOUT_MS,
}, async () => {
  const flower = fs.readFileSync(t.FLOWER);
  const lying = Buffer.from(flower);
  lying.writeUInt16LE(500, 528);
  lying.writeUInt16LE(600, 530);
  const wide = Buffer.from(flower);
  wide.writeUInt16LE(2600, 528);
  wide.writeUInt16LE(1600, 530);
  const cases = [
    { count: 1, extra: [], line: "1 ontwerp: 1 geschreven" },
    {
      count: 96,
      extra: [{ name: "klein.pec", bytes: lying }, { name: "breed.pec", bytes: wide }, { name: "kapot.pec", bytes: Buffer.from("#PEC0001 kapot") },
        { name: "\u202egnp.pec", bytes: flower }],
      options: ["--hoop", "130x180"],
      line: "100 ontwerpen: 97 geschreven, 1 geschreven, met waarschuwing, 1 geschreven, voor een grotere ring, 1 geweigerd",
    },
    { count: 10000, extra: [], line: "10.000 ontwerpen: 10.000 geschreven" },
  ];
  for (const c of cases) {
    const page = await openOverview(overviewOf(`overview-${c.count}`, c.count, c.extra, c.options));
    assert.equal(await page.locator(".counts").innerText(), c.line);
    const unnamed = await page.locator("svg[role=img]").evaluateAll((pictures) => pictures.filter((svg) => !svg.getAttribute("aria-label")).length);
    assert.equal(unnamed, 0, `${c.count}: pictures without a name`);
    // axe's own tree of 10,000 cards outgrows the renderer's memory (the
    // page ends): the page is checked with its first 200 cards, as they
    // are among all the others, the rest taken out once the page is read.
    if (c.count > 200) await page.evaluate(() => document.querySelectorAll(".design").forEach((card, i) => { if (i >= 200) card.remove(); }));
    assert.deepEqual(await t.axeViolations(page), [], `${c.count} designs`);
    if (c.count === 96) {
      // Cards off screen are not laid out: their text is read as it is.
      assert.equal(await page.locator("h3", { hasText: "gnp.pec" }).textContent(), "\\342\\200\\256gnp.pec");
      assert.equal(await page.locator(".design.larger-hoop .hoop-note").textContent(),
        "geschreven, voor een grotere ring: vraagt de ring van 160 × 260 mm");
      assert.match(await page.locator(".design.warned .warning").textContent(),
        /de voorbeeldplaatjes op de machine tonen de steken samengedrukt tegen hun randen$/);
      // Printed on A4, nine cards and more to a page, each fact fitting.
      await page.emulateMedia({ media: "print" });
      assert.deepEqual(await factsThatDoNotFit(page), []);
      await page.screenshot({ path: t.artifact("overview-print-cards.png") });
      const pdf = await page.pdf({ format: "A4", printBackground: true });
      const pages = pdf.toString("latin1").match(/\/Type\s*\/Page\b(?!s)/g).length;
      assert.ok(pages <= Math.ceil(100 / 9), `${pages} printed pages for 100 designs`);
      fs.writeFileSync(t.artifact("overview-100.pdf"), pdf);
    }
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }
});

// The overview in each language that naldrix-batch speaks, as its user
// reads it: the page's language, its title and counts, a card's facts, the
// numbers as the language writes them and a refused file's reason.
test("the overview reads in the language of the batch program's environment", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const folder = t.freshFolder("overview-languages");
  const designs = path.join(folder, "designs");
  fs.mkdirSync(designs, { recursive: true });
  fs.copyFileSync(t.FLOWER, path.join(designs, "bloem.pec"));
  fs.copyFileSync(path.join(t.DESIGNS_DIR, "v1-upright-200000st-16c.pec"), path.join(designs, "groot.pec"));
  fs.writeFileSync(path.join(designs, "kapot.pec"), "#PEC0001 kapot");
  const nbsp = "\u00a0";
  const expected = {
    nl: { title: "Naldrix-overzicht", counts: "3 ontwerpen: 2 geschreven, 1 geweigerd", hoop: "Ring", stitches: "200.000",
      size: "75,0 × 93,4 mm", reason: "geweigerd: het bestand is leeg of te kort voor een PEC-bestand" },
    en: { title: "Naldrix overview", counts: "3 designs: 2 written, 1 refused", hoop: "Hoop", stitches: "200,000",
      size: "75.0 × 93.4 mm", reason: "refused: the file is empty or too short for a PEC file" },
    de: { title: "Naldrix-Übersicht", counts: "3 Stickmuster: 2 geschrieben, 1 abgelehnt", hoop: "Stickrahmen",
      stitches: "200.000", size: "75,0 × 93,4 mm", reason: "abgelehnt: die Datei ist leer oder zu kurz für eine PEC-Datei" },
    fr: { title: "Vue d’ensemble Naldrix", counts: `3 motifs${nbsp}: 2 écrits, 1 refusé`, hoop: "Cadre",
      stitches: "200\u202f000", size: "75,0 × 93,4 mm",
      reason: `refusé${nbsp}: le fichier est vide ou trop court pour un fichier PEC` },
  };
  const locales = { nl: "nl_NL.UTF-8", en: "en_GB.UTF-8", de: "de_AT.UTF-8", fr: "fr_CH.UTF-8" };
  const context = await t.browser().newContext({ viewport: { width: 1100, height: 700 } });
  context.setDefaultTimeout(t.STEP_TIMEOUT_MS);
  const page = await context.newPage();
  for (const [language, words] of Object.entries(expected)) {
    const overview = path.join(folder, `overview-${language}.html`);
    const environment = { ...process.env, LANGUAGE: "", LC_ALL: "", LC_MESSAGES: "", LANG: locales[language] };
    try {
      execFileSync(BATCH_PROGRAM, [designs, "--overview", overview], { stdio: "ignore", env: environment });
    } catch (error) {
      assert.equal(error.status, 1, "the refused file makes the run fail");
    }
    await page.goto(pathToFileURL(overview).href, { waitUntil: "load" });
    const card = (name) => page.locator(".design", { has: page.locator("h3", { hasText: name }) });
    assert.deepEqual({
      language: await page.evaluate(() => document.documentElement.lang),
      title: await page.locator("h1").innerText(),
      counts: await page.locator(".counts").innerText(),
      hoop: await card("bloem.pec").locator("dt").first().innerText(),
      stitches: await card("groot.pec").locator("dd").last().innerText(),  // the stitches come last
      size: await card("bloem.pec").locator("dd").nth(1).innerText(),
      reason: await card("kapot.pec").locator(".reason").innerText(),
    }, { language, ...words }, language);
    await page.screenshot({ path: t.artifact(`overview-${language}.png`) });
  }
  await context.close();
});
