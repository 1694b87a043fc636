// The page for everyone: worked by keyboard alone, with a visible focus of
// 3:1 and more; a text for each picture; one short line announced per
// file; long lists folded; in the browser's language where the page has it
// (English, German, French; else Dutch), with the program's own texts as
// they are.
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");

const t = require("./support");

// The project's version, as the build gives it to the page.
const VERSION = fs.readFileSync(path.join(__dirname, "..", "..", "CMakeLists.txt"), "utf8")
  .match(/^project\(naldrix VERSION ([\d.]+)/m)[1];

before(t.startBrowser, { timeout: t.TEST_TIMEOUT_MS });
after(t.stopBrowser, { timeout: t.TEST_TIMEOUT_MS });

// The focused element's focus indicator: its outline (for a hidden file
// input, its label's), and the contrast of the outline's color against the
// color behind it.
function focusIndicator(page) {
  return page.evaluate(() => {
    const rgb = (css) => css.match(/[\d.]+/g).map(Number);
    const luminance = ([r, g, b]) => {
      const linear = (c) => (c / 255 <= 0.03928 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
      return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
    };
    let node = document.activeElement;
    if (node.type === "file") node = node.closest("label");
    const style = getComputedStyle(node);
    let behind = node.parentElement;
    while (behind && rgb(getComputedStyle(behind).backgroundColor)[3] === 0) behind = behind.parentElement;
    const background = behind ? rgb(getComputedStyle(behind).backgroundColor) : [255, 255, 255];
    const [lighter, darker] = [luminance(rgb(style.outlineColor)), luminance(background)].sort((a, b) => b - a);
    return {
      element: document.activeElement.tagName.toLowerCase() + "." + document.activeElement.className,
      width: style.outlineStyle === "none" ? 0 : parseFloat(style.outlineWidth),
      contrast: (lighter + 0.05) / (darker + 0.05),
    };
  });
}

// Presses Tab until the element that `selector` names has the focus, and
// checks that its focus can be seen.
async function tabTo(page, selector) {
  for (let presses = 0; presses < 60; presses++) {
    await page.keyboard.press("Tab");
    if (await page.evaluate((wanted) => document.activeElement.matches(wanted), selector)) {
      const indicator = await focusIndicator(page);
      assert.ok(indicator.width >= 2, `${indicator.element}: a focus outline of ${indicator.width} px`);
      assert.ok(indicator.contrast >= 3, `${indicator.element}: focus contrast ${indicator.contrast.toFixed(2)}:1`);
      return;
    }
  }
  assert.fail(`Tab never reached ${selector}`);
}

// Presses `key` on the focused picker and picks `file` in the file chooser
// it opens. The chooser is taken over through a DevTools session of the
// test's own, once the browser has answered that it will be: Playwright
// asks for that only when a listener is added, without waiting, so that a
// key pressed right after may open the browser's own chooser, which
// headless Chromium cancels.
async function pickByKey(page, key, file) {
  const session = await page.context().newCDPSession(page);
  await session.send("Page.enable");
  await session.send("Page.setInterceptFileChooserDialog", { enabled: true });
  const opened = new Promise((resolve) => session.once("Page.fileChooserOpened", resolve));
  await page.keyboard.press(key);
  const chooser = await t.withinStep(opened, `${key} opening the file chooser`);
  await session.send("DOM.setFileInputFiles", { files: [file], backendNodeId: chooser.backendNodeId });
  await session.detach();
}

test("by keyboard alone: pick a file, zoom, hide a color, download and clear the list", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const page = await t.openPage();
  await tabTo(page, "#file-input");
  await pickByKey(page, "Space", t.FLOWER);
  await t.waitForPictures(page, 1);
  const card = t.cardsOf(page).first();
  const canvas = card.locator("canvas.design");

  // The list is one tab stop, its design's card; Enter opens the card and
  // its controls, the picture first.
  await tabTo(page, "article.result");
  await page.keyboard.press("Enter");
  assert.equal(await page.evaluate(() => document.activeElement.className), "design");
  await page.keyboard.press("+");
  await card.locator("canvas.design[data-state=shown][data-zoom='1.5']").waitFor();
  await tabTo(page, "button.tool-zoom-in");
  await page.keyboard.press("Enter");
  await card.locator("canvas.design[data-state=shown][data-zoom='2.25']").waitFor();
  assert.equal(await canvas.getAttribute("data-zoom"), "2.25");

  await tabTo(page, "input.show-color");
  await page.keyboard.press("Space");
  assert.equal(await card.locator("input.show-color").first().isChecked(), false);

  await tabTo(page, "a.download");
  const downloaded = await t.download(page, () => page.keyboard.press("Enter"));
  assert.equal(downloaded.name, "flower.pes");

  await tabTo(page, "#clear");
  await page.keyboard.press("Enter");
  assert.equal(await t.cardsOf(page).count(), 0);
  await t.closePage(page);
});

test("each picture has a text, each file one short announced line, and long lists are folded", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const page = await t.openPage();
  const many = t.fileFrom(t.generatedDesign("v1-upright-200000st-256c.pec"));
  await t.dropFiles(page, [t.fileFrom(t.FLOWER), t.resizedFlower("wide.pec", 1800, 1300), many,
    { name: "kapot.pec", bytes: Buffer.from("#PEC0001 kapot") }]);
  await t.waitForPictures(page, 3);

  const flower = t.cardOf(page, "flower.pec");
  assert.equal(await flower.locator("canvas.design").getAttribute("role"), "img");
  assert.equal(await flower.locator("canvas.design").getAttribute("aria-label"),
    "Ontwerp van 75,0 × 93,4 mm in een ring van 100 × 100 mm, 3 kleuren, 596 steken");
  // A turned design: its size as sewn.
  const wide = t.cardOf(page, "wide.pec");
  assert.equal(await wide.locator("[data-fact=size]").textContent(), "130,0 × 180,0 mm");
  assert.equal(await wide.locator("canvas.design").getAttribute("aria-label"),
    "Ontwerp van 130,0 × 180,0 mm in een ring van 130 × 180 mm, 3 kleuren, 596 steken");

  assert.deepEqual(await page.locator("#announcements p").allTextContents(), [
    "flower.pec: omgezet in flower.pes.",
    "wide.pec: omgezet in wide.pes.",
    `${many.name}: omgezet in ${many.name.replace(/pec$/, "pes")}.`,
    "kapot.pec: niet omgezet (fout #-6).",
  ]);
  assert.equal(await page.locator("#results[aria-live], #results [aria-live]").count(), 0, "cards are not read out");

  assert.equal(await flower.locator("details.thread-list").getAttribute("open"), "");
  const manyCard = t.cardOf(page, many.name);
  assert.equal(await manyCard.locator("details.thread-list").getAttribute("open"), null);
  assert.equal(await manyCard.locator("details.thumbnails").getAttribute("open"), null);
  const height = (await manyCard.boundingBox()).height;
  assert.ok(height < 1000, `the 256-color card is ${height} px high`);
  await t.closePage(page);
});

// Every control of the page and its cards, as the pointer meets it: a
// hidden file input by its label. Each as "what: width × height".
function targetsSmallerThan(page, least) {
  return page.evaluate((least) => {
    const controls = document.querySelectorAll("button, a[href], input, summary, canvas[tabindex]");
    return Array.from(controls).map((node) => (node.type === "file" ? node.closest("label") : node))
      .filter((node) => node.getClientRects().length > 0)
      .map((node) => ({ node, box: node.getBoundingClientRect() }))
      .filter(({ box }) => box.width < least || box.height < least)
      .map(({ node, box }) => `${node.tagName.toLowerCase()}.${node.className}: ${box.width} × ${box.height}`);
  }, least);
}

test("every control is at least 24 × 24 px, on a desktop and on a phone", { timeout: t.TEST_TIMEOUT_MS }, async () => {
  for (const viewport of [{ width: 1100, height: 900 }, { width: 320, height: 640 }]) {
    const page = await t.openPage({ viewport });
    await t.dropFiles(page, [t.fileFrom(t.FLOWER), t.fileFrom(t.generatedDesign("v1-upright-200000st-256c.pec")),
      { name: "kapot.pec", bytes: Buffer.from("#PEC0001 kapot") }]);
    await t.waitForPictures(page, 2);
    await page.locator("#results details").evaluateAll((folds) => folds.forEach((fold) => { fold.open = true; }));
    assert.deepEqual(await targetsSmallerThan(page, 24), [], `at ${viewport.width} px`);
    if (viewport.width === 320) await t.cardOf(page, "flower.pec").screenshot({ path: t.artifact("web-targets-320.png") });
    await t.closePage(page);
  }
});

test("the page is in English when the browser prefers it, and switches language", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const page = await t.openPage({ locale: "en-GB" });
  await t.dropFiles(page, [t.fileFrom(t.FLOWER), t.resizedFlower("too-large.pec", 3001, 100)]);
  await t.waitForPictures(page, 1);
  const flower = t.cardOf(page, "flower.pec");
  const refused = t.cardOf(page, "too-large.pec");
  const texts = async () => ({
    language: await page.evaluate(() => document.documentElement.lang),
    switch: await page.locator("#language-switch").evaluate((select) => select.selectedOptions[0].innerText),
    hoop: await flower.locator("dt").nth(1).textContent(),
    written: await flower.locator(".written .caption").textContent(),
    picture: await flower.locator("canvas.design").getAttribute("aria-label"),
    summary: await page.locator("#summary").textContent(),
    caption: await refused.locator(".message-box .caption").textContent(),
    error: await refused.locator(".error-line").textContent(),
    why: await refused.locator(".explanation").textContent(),
    footer: await page.locator("footer p").evaluateAll((lines) => lines.map((line) => line.textContent.replace(/\s+/g, " "))),
  });
  assert.deepEqual(await texts(), {
    language: "en",
    switch: "English",
    hoop: "Hoop",
    written: "Naldrix schreef: ",
    picture: "Design of 75.0 × 93.4 mm in a 100 × 100 mm hoop, 3 colors, 596 stitches",
    summary: "1 converted, 1 refused",
    caption: "Naldrix schreef NIET:",
    error: "naldrix afgebroken met fout #-6",
    why: "The design is 300.1 × 10.0 mm: larger than every hoop, also turned (the largest is 300 × 200 mm).",
    footer: [
      "Supports 100*100, 130*180, 180*130, 160*260, 260*160, 300*200 and 200*300. Turns designs by 90 degrees where needed.",
      `Naldrix conversion utility version ${VERSION}`,
    ],
  });
  // The switch offers every language, each in its own words.
  assert.deepEqual(await page.locator("#language-switch option").evaluateAll((options) =>
    options.map((option) => `${option.value} ${option.lang} ${option.innerText}`)),
  ["nl nl Nederlands", "en en English", "de de Deutsch", "fr fr Français"]);
  await t.screenshotOfWholePage(page, "web-page-english.png");

  await page.selectOption("#language-switch", "nl");
  assert.deepEqual(await texts(), {
    language: "nl",
    switch: "Nederlands",
    hoop: "Ring",
    written: "Naldrix schreef: ",
    picture: "Ontwerp van 75,0 × 93,4 mm in een ring van 100 × 100 mm, 3 kleuren, 596 steken",
    summary: "1 omgezet, 1 geweigerd",
    caption: "Naldrix schreef NIET:",
    error: "naldrix afgebroken met fout #-6",
    why: "Het ontwerp is 300,1 × 10,0 mm: groter dan elke ring, ook gedraaid (de grootste is 300 × 200 mm).",
    footer: [
      "Ondersteunt 100*100, 130*180, 180*130, 160*260, 260*160, 300*200 en 200*300. Automatische rotatie over 90 graden.",
      `Naldrix conversie utility versie ${VERSION}`,
    ],
  });
  // The choice is kept.
  await page.reload();
  assert.equal(await page.evaluate(() => document.documentElement.lang), "nl");
  await t.closePage(page);
});

// The file each card names, and its place in the list, of the focused card.
function focusedDesign(page) {
  return page.evaluate(() => {
    const card = document.activeElement.closest("article.result");
    return card ? `${card.getAttribute("aria-posinset")}/${card.getAttribute("aria-setsize")} ${card.dataset.file}` : null;
  });
}

// Presses `key` and waits for the frames after it, by when the list has
// placed its cards.
async function press(page, key) {
  await page.keyboard.press(key);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

test("a long list is one tab stop that the skip link reaches; arrows, Page Down, Home and End move between its designs, Enter opens one", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const folder = t.freshFolder("feed");
  const names = Array.from({ length: 45 }, (_, i) => `bloem-${String(i).padStart(2, "0")}.pec`);
  for (const name of names) fs.copyFileSync(t.FLOWER, path.join(folder, name));
  const page = await t.openPage();
  await page.setInputFiles("#file-input", names.map((name) => path.join(folder, name)));
  await page.waitForFunction(() => document.getElementById("summary").textContent === "45 omgezet, 0 geweigerd" &&
    document.getElementById("progress").hidden);
  // Only the cards near the screen are built.
  const built = await t.cardsOf(page).count();
  assert.ok(built > 0 && built < 10, `${built} cards built of 45`);

  // The first stops: the skip links, seen when they have the focus.
  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.innerText), "Naar de samenvatting");
  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.innerText), "Naar de lijst met ontwerpen");
  await page.screenshot({ path: t.artifact("web-skip-link.png") });
  await press(page, "Enter");
  assert.equal(await focusedDesign(page), `1/45 ${names[0]}`);

  // Each design in turn, by its name as the card shows it.
  const walked = [];
  for (let i = 0; i < names.length; i++) {
    const card = await page.evaluate(() => document.activeElement.querySelector("h2").innerText);
    walked.push(card);
    await press(page, "ArrowDown");
  }
  assert.deepEqual(walked, names);
  assert.equal(await focusedDesign(page), `45/45 ${names[44]}`);
  await press(page, "Home");
  assert.equal(await focusedDesign(page), `1/45 ${names[0]}`);
  await press(page, "PageDown");
  assert.equal(await focusedDesign(page), `6/45 ${names[5]}`);
  await press(page, "End");
  assert.equal(await focusedDesign(page), `45/45 ${names[44]}`);
  await page.screenshot({ path: t.artifact("web-long-list-end-by-keyboard.png") });
  await press(page, "ArrowUp");
  assert.equal(await focusedDesign(page), `44/45 ${names[43]}`);

  // One tab stop: Tab leaves the list, Shift+Tab comes back to its design.
  await press(page, "Tab");
  assert.equal(await page.evaluate(() => Boolean(document.activeElement.closest("#results"))), false);
  await press(page, "Shift+Tab");
  assert.equal(await focusedDesign(page), `44/45 ${names[43]}`);
  // Enter opens the card: Tab goes through its controls; Escape closes it.
  await press(page, "Enter");
  assert.equal(await page.evaluate(() => document.activeElement.className), "design");
  await press(page, "Tab");
  assert.equal(await page.evaluate(() => document.activeElement.className), "tool tool-zoom-out");
  await press(page, "Escape");
  assert.equal(await focusedDesign(page), `44/45 ${names[43]}`);
  await press(page, "Tab");
  assert.equal(await page.evaluate(() => Boolean(document.activeElement.closest("#results"))), false);
  await t.closePage(page);
});

test("the live region of 1,000 designs says how far the run is and how it ended, in at most 30 lines, and says nothing again when the language changes", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const folder = t.freshFolder("spoken");
  const files = [];
  for (let i = 0; i < 1000; i++) {
    const file = path.join(folder, i % 100 === 7 ? `kapot-${i}.pec` : `bloem-${i}.pec`);
    if (i % 100 === 7) fs.writeFileSync(file, "#PEC0001 kapot");
    else fs.copyFileSync(t.FLOWER, file);
    files.push(file);
  }
  const page = await t.openPage();
  await page.setInputFiles("#file-input", files);
  await page.waitForFunction(() => document.getElementById("summary").textContent === "990 omgezet, 10 geweigerd" &&
    document.getElementById("progress").hidden, null, { timeout: t.TEST_TIMEOUT_MS });
  const lines = await page.locator("#announcements p").allInnerTexts();
  assert.ok(lines.length <= 30, `${lines.length} lines`);
  const done = lines.indexOf("Klaar: 990 omgezet, 10 geweigerd.");
  assert.ok(done >= 0, lines.join("\n"));
  assert.ok(lines.slice(0, done).every((line) => /^[\d.]+ van 1\.000 omgezet$/.test(line)), lines.join("\n"));
  assert.deepEqual(lines.slice(done + 1), Array.from({ length: 10 }, (_, k) => `kapot-${k * 100 + 7}.pec: niet omgezet (fout #-6).`));
  // The region is not written again in the other language.
  const before = await page.locator("#announcements").innerHTML();
  await page.selectOption("#language-switch", "en");
  assert.equal(await page.locator("#summary").innerText(), "990 converted, 10 refused");
  assert.equal(await page.locator("#announcements").innerHTML(), before);
  await t.closePage(page);
});

test("axe finds nothing wrong with the page empty, with one design, and with every kind of card and note", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const page = await t.openPage();
  assert.deepEqual(await t.axeViolations(page), [], "the empty page");
  await page.setInputFiles("#file-input", t.FLOWER);
  await t.waitForPictures(page, 1);
  assert.deepEqual(await t.axeViolations(page), [], "one design");
  await page.selectOption("#machine-hoop", "0");
  await t.dropFiles(page, [t.resizedFlower("breed.pec", 2600, 1600), t.resizedFlower("klein.pec", 500, 600),
    { name: "kapot.pec", bytes: Buffer.from("#PEC0001 kapot") }]);
  await t.waitForPictures(page, 3);
  await page.fill("#filter-name", "e");
  await page.waitForFunction(() => document.getElementById("filter-count").textContent !== "");
  assert.deepEqual(await t.axeViolations(page), [], "a warning, a larger hoop, a refusal and a filter");
  await t.closePage(page);
});

// German and French as a person reads them: the page in the browser's
// language, its numbers grouped and its decimals marked as each writes them,
// a plural by each one's rule (French takes the singular for 1 and 0), and
// the switch from one to the other.
test("the page reads in German and in French, numbers and plurals included", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const page = await t.openPage({ locale: "de-AT" });
  await t.dropFiles(page, [t.fileFrom(t.FLOWER), t.fileFrom(t.generatedDesign("v1-upright-200000st-16c.pec")),
    t.resizedFlower("zu-gross.pec", 3001, 100)]);
  await t.waitForPictures(page, 2);
  const flower = t.cardOf(page, "flower.pec");
  const large = t.cardOf(page, "v1-upright-200000st-16c.pec");
  const refused = t.cardOf(page, "zu-gross.pec");
  const seen = async () => ({
    language: await page.evaluate(() => document.documentElement.lang),
    switch: await page.locator("#language-switch").evaluate((select) => select.selectedOptions[0].innerText),
    tagline: await page.locator(".tagline").innerText(),
    summary: await page.locator("#summary").innerText(),
    hoop: await t.textAsSeen(flower.locator("dt").nth(1)),
    size: await t.textAsSeen(flower.locator("[data-fact=size]")),
    stitches: await t.textAsSeen(large.locator("[data-fact=stitches]")),
    threads: await t.textAsSeen(large.locator("details summary").first()),
    picture: await flower.locator("canvas.design").getAttribute("aria-label"),
    why: await t.textAsSeen(refused.locator(".explanation")),
  });
  assert.deepEqual(await seen(), {
    language: "de",
    switch: "Deutsch",
    tagline: "Wandelt Stickmuster von PEC in PES um, direkt hier in Ihrem Browser.",
    summary: "2 umgewandelt, 1 abgelehnt",
    hoop: "Stickrahmen",
    size: "75,0 × 93,4 mm",
    stitches: "200.000",
    threads: "16 Farben in Stickreihenfolge",
    picture: "Stickmuster von 75,0 × 93,4 mm in einem Stickrahmen von 100 × 100 mm, 3 Farben, 596 Stiche",
    why: "Das Stickmuster misst 300,1 × 10,0 mm: größer als jeder Stickrahmen, auch gedreht (der größte misst 300 × 200 mm).",
  });
  await t.screenshotOfWholePage(page, "web-page-german.png");

  await page.selectOption("#language-switch", "fr");
  const nbsp = "\u00a0";
  assert.deepEqual(await seen(), {
    language: "fr",
    switch: "Français",
    tagline: "Convertit vos motifs de broderie de PEC en PES, ici même dans votre navigateur.",
    summary: "2 convertis, 1 refusé",
    hoop: "Cadre",
    size: "75,0 × 93,4 mm",
    stitches: "200\u202f000",
    threads: "16 couleurs dans l’ordre de broderie",
    picture: "Motif de 75,0 × 93,4 mm dans un cadre de 100 × 100 mm, 3 couleurs, 596 points",
    why: `Le motif mesure 300,1 × 10,0 mm${nbsp}: plus grand que tous les cadres, même pivoté (le plus grand mesure 300 × 200 mm).`,
  });
  await t.screenshotOfWholePage(page, "web-page-french.png");
  assert.equal(await page.evaluate(() => document.title), `Naldrix${nbsp}: de PEC en PES dans votre navigateur`);
  await t.closePage(page);
});
