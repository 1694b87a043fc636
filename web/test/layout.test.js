// The page as it is seen: on phones from 320 to 430 px wide nothing leaves
// its card; in German and French the controls above the list fit; printed, each converted design is a color sheet; the desktop
// view of converted and refused files.
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");

const t = require("./support");

before(t.startBrowser, { timeout: t.TEST_TIMEOUT_MS });
after(t.stopBrowser, { timeout: t.TEST_TIMEOUT_MS });

// Converted designs of every shape of card, and refused files with long
// names.
function cardsOfEveryShape() {
  const flower = fs.readFileSync(t.FLOWER);
  return [
    t.fileFrom(t.FLOWER),
    t.resizedFlower("breed-en-gedraaid.pec", 2600, 1600),
    t.fileFrom(t.generatedDesign("v1-upright-200000st-256c.pec")),
    { name: "een-heel-lange-bestandsnaam-zonder-spaties-die-niet-op-een-regel-past.pec", bytes: flower.subarray(0, 300) },
    { name: "ook-deze-naam-is-veel-te-lang-voor-een-telefoon-van-320-pixels.PES", bytes: flower },
  ];
}

// The elements of each card that reach outside it, as "file: element".
// Each card is measured as it is seen: scrolled to and, once the frames
// after have drawn it, laid out as it is on screen (off screen it is not,
// and keeps the room it had).
function outsideTheirCards(page) {
  return page.locator("#results .result").evaluateAll(async (cards) => {
    const outside = [];
    for (const card of cards) {
      card.scrollIntoView();
      await new Promise((resolve) => (function shown() {
        if (card.firstElementChild.checkVisibility({ contentVisibilityAuto: true })) resolve();
        else requestAnimationFrame(shown);
      })());
      const box = card.getBoundingClientRect();
      outside.push(...Array.from(card.querySelectorAll("*")).filter((node) => {
        const inner = node.getBoundingClientRect();
        if (inner.width === 0 && inner.height === 0) return false;
        return inner.left < box.left - 0.5 || inner.right > box.right + 0.5 ||
          inner.top < box.top - 0.5 || inner.bottom > box.bottom + 0.5;
      }).map((node) => `${card.dataset.file}: ${node.tagName.toLowerCase()}.${node.className}`));
    }
    return outside;
  });
}

test("on phones 390 and 320 px wide every card's content stays inside its card", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  for (const viewport of [{ width: 390, height: 844 }, { width: 320, height: 640 }]) {
    const page = await t.openPage({ viewport });
    const files = cardsOfEveryShape();
    await t.dropFiles(page, files);
    await t.waitForCards(page, files.length);
    await t.waitForPictures(page, 3);
    // Every fold open, so that what it holds is measured too.
    await page.locator("#results details").evaluateAll((folds) => folds.forEach((fold) => { fold.open = true; }));
    assert.deepEqual(await outsideTheirCards(page), [], `at ${viewport.width} px`);
    const pageWidth = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(pageWidth <= viewport.width, `the page is ${pageWidth} px wide at ${viewport.width} px`);
    const hoops = await page.locator("canvas.design").evaluateAll((canvases) => canvases.map((c) => c.getBoundingClientRect().width));
    assert.ok(hoops.every((width) => width <= viewport.width - 40), `pictures ${hoops} fit the card`);
    await page.locator("#results details.thread-list").nth(2).evaluate((fold) => { fold.open = false; });
    await page.locator("#results details.thumbnails").nth(2).evaluate((fold) => { fold.open = false; });
    await t.screenshotOfWholePage(page, `web-phone-${viewport.width}.png`);
    await t.closePage(page);
  }
});

// The controls above the list that do not fit as their language writes
// them: a text cut off inside its control, or a control, a label or the
// text beside them beyond the page's width, as "element: why".
function controlsThatDoNotFit(page) {
  return page.evaluate(() => {
    const wrong = [];
    const width = document.documentElement.clientWidth;
    const measure = document.createElement("canvas").getContext("2d");
    const name = (node) => `${node.tagName.toLowerCase()}#${node.id || node.className}`;
    const selectors = ".skip-link, .machine-hoop, .machine-hoop > *, .list-bar, .list-bar > *, .list-filter > *, " +
      ".list-filter label > *, .list-actions button";
    for (const node of document.querySelectorAll(selectors)) {
      const box = node.getBoundingClientRect();
      if (box.width === 0 && box.height === 0) continue;
      if (box.left < -0.5 || box.right > width + 0.5) wrong.push(`${name(node)}: ${box.left}..${box.right} of ${width} px`);
      if (node.tagName !== "SELECT" && node.scrollWidth > node.clientWidth + 1) wrong.push(`${name(node)}: its text is cut`);
    }
    // A select shows its chosen option in its own box, its arrow beside it.
    for (const select of document.querySelectorAll(".machine-hoop select, .list-filter select")) {
      const style = getComputedStyle(select);
      measure.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
      const text = measure.measureText(select.selectedOptions[0].text).width;
      const room = select.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - 16;
      if (text > room) wrong.push(`${name(select)}: "${select.selectedOptions[0].text}" is ${Math.round(text)} px in ${room} px`);
    }
    return wrong;
  });
}

// The words of the cards' facts that are broken over two lines, as
// "file: word": a label that leaves its value too little room. Each card
// is measured as it is seen, as outsideTheirCards measures it.
function brokenWordsOfFacts(page) {
  return page.locator("#results .result").evaluateAll(async (cards) => {
    const broken = [];
    for (const card of cards) {
      card.scrollIntoView();
      await new Promise((resolve) => (function shown() {
        if (card.firstElementChild.checkVisibility({ contentVisibilityAuto: true })) resolve();
        else requestAnimationFrame(shown);
      })());
      for (const fact of card.querySelectorAll(".facts dt, .facts dd")) {
        const walker = document.createTreeWalker(fact, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
          for (const word of node.data.matchAll(/\S+/g)) {
            const range = document.createRange();
            range.setStart(node, word.index);
            range.setEnd(node, word.index + word[0].length);
            const lines = new Set(Array.from(range.getClientRects()).map((rect) => Math.round(rect.top)));
            if (lines.size > 1) broken.push(`${card.dataset.file}: ${word[0]}`);
          }
        }
      }
    }
    return broken;
  });
}

// German and French, whose words are long: the skip links, the choice of
// the machine's hoop, the filter and the list's cards as each writes them,
// on a desktop and on the narrowest phone.
test("in German and French the skip links, the hoop choice, the filter and the list's cards fit at 1,100 and 320 px", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  for (const locale of ["de-DE", "fr-FR"]) {
    for (const viewport of [{ width: 1100, height: 900 }, { width: 320, height: 640 }]) {
      const where = `${locale} at ${viewport.width} px`;
      const page = await t.openPage({ viewport, locale });
      await page.selectOption("#machine-hoop", "0");
      // Every shape of card but the one of 256 colors, whose names are
      // the threads' own; a warned one besides.
      const files = [...cardsOfEveryShape().filter((file) => !file.name.includes("256c")), t.resizedFlower("klein.pec", 500, 600)];
      await t.dropFiles(page, files);
      await t.waitForCards(page, files.length);
      await t.waitForPictures(page, 3);
      await page.waitForFunction(() => document.getElementById("progress").hidden);
      // The longest of the filter's choices, and a name that finds some.
      await page.selectOption("#filter-outcome", "larger-hoop");
      await page.selectOption("#filter-outcome", "");
      await page.fill("#filter-name", "e");
      await page.waitForFunction(() => document.getElementById("filter-count").textContent !== "");
      for (const outcome of ["", "larger-hoop", "warned"]) {
        await page.selectOption("#filter-outcome", outcome);
        assert.deepEqual(await controlsThatDoNotFit(page), [], `${where}, showing "${outcome}"`);
      }
      await page.selectOption("#filter-outcome", "");
      await page.locator("#results details").evaluateAll((folds) => folds.forEach((fold) => { fold.open = true; }));
      assert.deepEqual(await outsideTheirCards(page), [], where);
      assert.deepEqual(await brokenWordsOfFacts(page), [], where);
      const pageWidth = await page.evaluate(() => document.documentElement.scrollWidth);
      assert.ok(pageWidth <= viewport.width, `${where}: the page is ${pageWidth} px wide`);
      // A card with a note of its hoop, a warning and both sizes; the hoop
      // choice, the list's bar and the first cards, as seen.
      for (const name of ["breed-en-gedraaid.pec", "klein.pec"]) {
        const card = t.cardOf(page, name);
        await t.textAsSeen(card.locator("h2"));
        await card.screenshot({ path: t.artifact(`web-card-${locale}-${viewport.width}-${name.replace(".pec", "")}.png`) });
      }
      await page.evaluate(() => document.querySelector(".machine-hoop").scrollIntoView());
      await page.screenshot({ path: t.artifact(`web-controls-${locale}-${viewport.width}.png`) });
      // The skip links, seen when they have the focus.
      await page.locator("#skip-to-list").focus();
      assert.deepEqual(await controlsThatDoNotFit(page), [], `${where}, a skip link focused`);
      await page.screenshot({ path: t.artifact(`web-skip-link-${locale}-${viewport.width}.png`), clip: { x: 0, y: 0, width: viewport.width, height: 120 } });
      assert.deepEqual(page.errors, []);
      await t.closePage(page);
    }
  }
});

test("printed, each converted design is a color sheet; its print button prints that one alone", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const page = await t.openPage();
  const files = cardsOfEveryShape();
  await t.dropFiles(page, files);
  await t.waitForCards(page, files.length);
  await t.waitForPictures(page, 3);
  await page.emulateMedia({ media: "print" });
  await page.evaluate(() => window.dispatchEvent(new Event("beforeprint")));
  const shown = (selector) => page.locator(selector).evaluateAll((nodes) => nodes.filter((node) => node.offsetParent !== null)
    .map((node) => node.closest(".result") ? node.closest(".result").dataset.file : node.id || node.className));
  assert.deepEqual(await shown("#drop-zone, .list-bar, .viewer-tools, .thumbnails, a.download"), []);
  assert.deepEqual(await shown("#results .result"), files.slice(0, 3).map((file) => file.name));
  // Every color in sewing order, with its name and code, also of a long list.
  const colors = page.locator(`#results .result[data-file="${files[2].name}"] .threads li`);
  assert.equal(await colors.count(), 256);
  assert.equal((await shown(`#results .result[data-file="${files[2].name}"] .threads li`)).length, 256);
  assert.match(await colors.first().textContent(), /^\S.* \(\d{3}\)$/);
  await t.screenshotOfWholePage(page, "web-print.png");

  await page.evaluate(() => {
    window.print = () => {
      window.printed = Array.from(document.querySelectorAll("#results .result"))
        .filter((card) => card.offsetParent !== null).map((card) => card.dataset.file);
      window.dispatchEvent(new Event("afterprint"));
    };
  });
  await t.cardOf(page, files[1].name).locator("button.print").evaluate((button) => button.click());
  assert.deepEqual(await page.evaluate(() => window.printed), [files[1].name]);
  assert.deepEqual(await shown("#results .result"), files.slice(0, 3).map((file) => file.name));
  await page.evaluate(() => window.dispatchEvent(new Event("afterprint")));
  await page.emulateMedia({ media: "screen" });
  await t.closePage(page);
});

// A checksum of the pixels of a canvas, and its size on the page.
function canvasPicture(canvas) {
  const context = new OffscreenCanvas(canvas.width, canvas.height).getContext("2d");
  context.drawImage(canvas, 0, 0);
  const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
  let sum = 0;
  for (let p = 0; p < pixels.length; p++) sum = (sum * 31 + pixels[p]) >>> 0;
  const box = canvas.getBoundingClientRect();
  return { sum, width: box.width, height: box.height };
}

test("the printed sheet shows the whole design, however it is viewed, and a batch of refused files gives no blank page", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const page = await t.openPage();
  await page.setInputFiles("#file-input", t.FLOWER);
  await t.waitForPictures(page, 1);
  const card = t.cardOf(page, "flower.pec");
  const picture = card.locator("canvas.design");
  const whole = await picture.evaluate(canvasPicture);
  // Zoomed in, sewn to its 100th stitch and a color hidden.
  await card.locator("button.tool-zoom-in").click();
  await card.locator("canvas.design[data-state=shown][data-zoom='1.5']").waitFor();
  await card.locator("input.sewn-slider").fill("100");
  await card.locator("output.sewn-count", { hasText: /^100 van/ }).waitFor();
  await card.locator("input.show-color").first().uncheck();
  await card.locator("canvas.design[data-state=shown]").waitFor();
  assert.notEqual((await picture.evaluate(canvasPicture)).sum, whole.sum, "the viewer shows a part");
  // The newest batch: a refused file only.
  await t.dropFiles(page, [{ name: "kapot.pec", bytes: Buffer.from("#PEC0001 kapot") }]);
  await t.waitForCards(page, 2);

  await page.emulateMedia({ media: "print" });
  const printed = await card.locator("canvas").evaluateAll((canvases, draw) => {
    const measure = new Function(`return (${draw})`)();
    return canvases.filter((canvas) => canvas.offsetParent !== null && !canvas.closest(".thumbnails"))
      .map((canvas) => ({ className: canvas.className, ...measure(canvas) }));
  }, canvasPicture.toString());
  assert.deepEqual(printed, [{ className: "print-picture", ...whole }]);
  await t.screenshotOfWholePage(page, "web-print-whole.png");
  const pdf = await page.pdf({ format: "A4" });
  const pages = pdf.toString("latin1").match(/\/Type\s*\/Page\b(?!s)/g).length;
  assert.equal(pages, 1, "one color sheet, on one page");
  await page.emulateMedia({ media: "screen" });
  await t.closePage(page);
});

test("a person's view on a desktop: converted designs and a refused file", { timeout: t.TEST_TIMEOUT_MS }, async () => {
  const page = await t.openPage();
  const spiral = t.sampleFiles().filter((name) => name.endsWith("spiralbox.pec")).map((file) => t.fileFrom(file));
  const refused = { name: "kapot.pec", bytes: Buffer.from("#PEC0001 kapot") };
  await t.dropFiles(page, [t.fileFrom(t.FLOWER), ...spiral, refused]);
  await t.waitForPictures(page, 1 + spiral.length);
  await t.screenshotOfWholePage(page, "web-page.png");
  await t.closePage(page);
});
