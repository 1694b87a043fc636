// The picture of each design: the same as Canvas 2D strokes draw it; zoomed
// and panned by buttons, keys, wheel, drag and pinch; in a full window;
// with colors hidden; sewn stitch by stitch with the slider and the play
// button.
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");

const t = require("./support");
const { pictureDifference } = require("./stroked_picture");

before(t.startBrowser, { timeout: t.TEST_TIMEOUT_MS });
after(t.stopBrowser, { timeout: t.TEST_TIMEOUT_MS });

// Waits until the card's picture shows the view last asked for.
async function settled(card) {
  await card.locator("canvas.design[data-state=shown]").waitFor({ timeout: t.STEP_TIMEOUT_MS });
}

async function zoomOf(card) {
  await settled(card);
  return Number(await card.locator("canvas.design").getAttribute("data-zoom"));
}

async function centerOf(card) {
  await settled(card);
  return (await card.locator("canvas.design").getAttribute("data-center")).split(" ").map(Number);
}

// The number of the picture's pixels within a small distance of each of
// the colors (CSS colors of the card's swatches).
async function pixelsNear(card, colors) {
  await settled(card);
  return card.locator("canvas.design").evaluate((canvas, wanted) => {
    const context = new OffscreenCanvas(canvas.width, canvas.height).getContext("2d");
    context.drawImage(canvas, 0, 0);
    const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const rgb = wanted.map((css) => css.match(/\d+/g).map(Number));
    const counts = rgb.map(() => 0);
    for (let p = 0; p < pixels.length; p += 4) {
      rgb.forEach((color, i) => {
        if (Math.abs(pixels[p] - color[0]) + Math.abs(pixels[p + 1] - color[1]) + Math.abs(pixels[p + 2] - color[2]) < 24) {
          counts[i]++;
        }
      });
    }
    return counts;
  }, colors);
}

// A checksum of the picture's pixels.
async function pictureSum(card) {
  await settled(card);
  return card.locator("canvas.design").evaluate((canvas) => {
    const context = new OffscreenCanvas(canvas.width, canvas.height).getContext("2d");
    context.drawImage(canvas, 0, 0);
    const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let sum = 0;
    for (let p = 0; p < pixels.length; p++) sum = (sum * 31 + pixels[p]) >>> 0;
    return sum;
  });
}

// Presses play, and pause as soon as the design has sewn on, both in the
// page, so that nothing of the test comes between; then waits for the
// frames in which a playing design would sew on. Resolves to the button's
// text while playing and when paused, and the count of sewn stitches when
// paused and those frames later.
function playAndPause(card, frames = 3) {
  return t.withinStep(card.locator(".viewer").evaluate((viewer, frames) => new Promise((resolve) => {
    const play = viewer.querySelector("button.tool-play");
    const sewn = viewer.querySelector("output.sewn-count");
    const before = sewn.textContent;
    let buttonWhilePlaying = null;
    const watch = new MutationObserver(() => {
      if (sewn.textContent === before) return;
      watch.disconnect();
      play.click();
      const whenPaused = sewn.textContent;
      const buttonWhenPaused = play.textContent;
      let left = frames;
      (function nextFrame() {
        if (left-- > 0) requestAnimationFrame(nextFrame);
        else resolve({ buttonWhilePlaying, buttonWhenPaused, whenPaused, framesLater: sewn.textContent });
      })();
    });
    watch.observe(sewn, { childList: true, characterData: true, subtree: true });
    play.click();
    buttonWhilePlaying = play.textContent;
  }), frames), "playing and pausing");
}

async function threadColors(card) {
  return card.locator(".threads .swatch").evaluateAll((swatches) => swatches.map((swatch) => swatch.style.background));
}

test("each picture is the one Canvas 2D strokes draw of the design, at the same size", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const page = await t.openPage();
  // Dense designs differ more where many threads meet in one pixel.
  const designs = [
    { file: t.FLOWER, most: 1 },
    { file: t.generatedDesign("v55-turned-200000st-16c.pec"), most: 8 },
    ...t.sampleFiles().slice(0, 3).map((file) => ({ file, most: 1 })),
  ];
  for (const design of designs) {
    const compared = await pictureDifference(page, fs.readFileSync(design.file));
    assert.ok(compared.sameSize, design.file);
    assert.ok(compared.difference < design.most, `${design.file}: differs by ${compared.difference} of 255`);
  }
  await t.closePage(page);
});

test("the picture zooms and pans by buttons, keys, wheel, drag and pinch, also in a full window", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const page = await t.openPage({ hasTouch: true });
  await page.setInputFiles("#file-input", t.generatedDesign("v1-upright-200000st-16c.pec"));
  await t.waitForPictures(page, 1);
  const card = t.cardsOf(page).first();
  const canvas = card.locator("canvas.design");
  assert.equal(await zoomOf(card), 1);

  await card.locator("button.tool-zoom-in").click();
  assert.equal(await zoomOf(card), 1.5);
  await canvas.focus();
  await page.keyboard.press("+");
  assert.equal(await zoomOf(card), 2.25);
  await page.keyboard.press("ArrowRight");
  const [u] = await centerOf(card);
  assert.ok(u > 0.5, `an arrow key pans: the middle is at ${u}`);
  await page.keyboard.press("-");
  assert.equal(await zoomOf(card), 1.5);
  await card.locator("button.tool-zoom-out").click();
  assert.equal(await zoomOf(card), 1);

  // On a card the wheel zooms with Ctrl held; without, it scrolls the page.
  const unzoomed = await canvas.boundingBox();
  await page.mouse.move(unzoomed.x + unzoomed.width / 2, unzoomed.y + unzoomed.height / 2);
  await page.mouse.wheel(0, -400);
  assert.equal(await zoomOf(card), 1);
  // The page's scroll is done in the frames after the wheel.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  // It zooms in on the point under the pointer, here left of the middle.
  const box = await canvas.boundingBox();
  await page.mouse.move(box.x + box.width / 4, box.y + box.height / 2);
  await page.keyboard.down("Control");
  await page.mouse.wheel(0, -400);
  await page.keyboard.up("Control");
  const wheeled = await zoomOf(card);
  assert.ok(wheeled > 2, `the wheel zooms in: ${wheeled}`);
  const [wheeledU, wheeledV] = await centerOf(card);
  assert.ok(wheeledU < 0.45 && Math.abs(wheeledV - 0.5) < 0.01, `zoomed in left of the middle: ${wheeledU} ${wheeledV}`);
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  const before = await centerOf(card);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 2 - 60, box.y + box.height / 2 - 40, { steps: 4 });
  await page.mouse.up();
  const dragged = await centerOf(card);
  assert.ok(dragged[0] > before[0] && dragged[1] > before[1], `a drag pans: ${before} to ${dragged}`);
  await card.screenshot({ path: t.artifact("web-viewer-zoomed.png") });
  await canvas.focus();
  await page.keyboard.press("0");
  assert.equal(await zoomOf(card), 1);

  // Two fingers that move apart zoom in.
  const session = await page.context().newCDPSession(page);
  const now = await canvas.boundingBox();
  const middle = { x: now.x + now.width / 2, y: now.y + now.height / 2 };
  const fingers = (apart) => [{ x: middle.x - apart, y: middle.y, id: 1 }, { x: middle.x + apart, y: middle.y, id: 2 }];
  await session.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: fingers(20) });
  for (const apart of [30, 45, 60]) await session.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: fingers(apart) });
  await session.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await session.detach();
  const pinched = await zoomOf(card);
  assert.ok(pinched > 2, `a pinch zooms in: ${pinched}`);

  await card.locator("button.tool-full-window").click();
  await settled(card);
  const full = await canvas.boundingBox();
  assert.ok(full.height > 700, `the full window's picture is ${full.height} px high`);
  await page.screenshot({ path: t.artifact("web-viewer-full-window.png") });
  // Tab goes round the full window's own controls.
  for (const shift of [false, true]) {
    for (let presses = 0; presses < 10; presses++) {
      await page.keyboard.press(shift ? "Shift+Tab" : "Tab");
      assert.ok(await page.evaluate(() => document.activeElement.closest(".viewer.full-window") !== null),
        "the focus stays in the full window");
    }
  }
  await page.keyboard.press("Escape");
  await settled(card);
  assert.ok((await canvas.boundingBox()).height <= 340);
  await t.closePage(page);
});

test("colors are hidden and shown, and the slider and the play button sew the design in stitch order", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const page = await t.openPage();
  await page.setInputFiles("#file-input", t.FLOWER);
  await t.waitForPictures(page, 1);
  const card = t.cardsOf(page).first();
  const colors = await threadColors(card);
  const shown = await pixelsNear(card, colors);
  assert.ok(shown.every((count) => count > 20), `every color is in the picture: ${shown}`);

  await card.locator("input.show-color").first().uncheck();
  const hidden = await pixelsNear(card, colors);
  assert.equal(hidden[0], 0, "the hidden color is gone");
  assert.ok(hidden[1] > 20 && hidden[2] > 20, `the other colors stay: ${hidden}`);
  await card.locator("input.show-color").first().check();
  assert.deepEqual(await pixelsNear(card, colors), shown);

  const boxes = card.locator("input.show-color");
  for (let i = 0; i < colors.length; i++) await boxes.nth(i).uncheck();
  const hoopAlone = await pictureSum(card);
  for (let i = 0; i < colors.length; i++) await boxes.nth(i).check();
  const slider = card.locator("input.sewn-slider");
  await slider.fill("0");
  assert.equal(await pictureSum(card), hoopAlone, "no stitch sewn: the hoop alone");
  assert.equal(await card.locator("output.sewn-count").textContent(), "0 van 596 steken");
  // The flower is sewn red first, then yellow, then green.
  await slider.fill("200");
  const partly = await pixelsNear(card, colors);
  assert.ok(partly[0] > 0 && partly[2] === 0, `the first stitches only: ${partly}`);

  const played = await playAndPause(card);
  assert.equal(played.buttonWhilePlaying, "Pauze");
  assert.equal(played.buttonWhenPaused, "Afspelen");
  const sewnWhenPaused = Number(played.whenPaused.split(" ")[0]);
  assert.ok(sewnWhenPaused > 200 && sewnWhenPaused < 596, `paused at ${played.whenPaused}`);
  assert.equal(played.framesLater, played.whenPaused, "a paused design stays where it is");
  await card.locator("button.tool-play").click();
  await page.waitForFunction(() => document.querySelector("output.sewn-count").textContent === "596 van 596 steken",
    null, { timeout: t.STEP_TIMEOUT_MS });
  await page.waitForFunction(() => document.querySelector("button.tool-play").textContent === "Afspelen");
  assert.deepEqual(await pixelsNear(card, colors), shown);
  await t.closePage(page);
});

// One count of stitches on a card: those of the stream as the machine sews
// it, which a turned design's has one more of than its PEC stream.
test("the facts, the picture's text, the sewing time and the slider count the same stitches, also of a turned design", {
  timeout: t.TEST_TIMEOUT_MS,
}, async () => {
  const page = await t.openPage();
  const names = ["v1-upright-30000st-12c.pec", "v55-turned-30000st-12c.pec"];
  await t.dropFiles(page, names.map((name) => t.fileFrom(t.generatedDesign(name))));
  await t.waitForPictures(page, names.length);
  for (const name of names) {
    const card = t.cardOf(page, name);
    const counts = await card.evaluate((node) => ({
      fact: node.querySelector("[data-fact=stitches]").textContent,
      picture: node.querySelector("canvas.design").getAttribute("aria-label").match(/([\d.]+) steken$/)[1],
      sewingTime: node.querySelector("[data-fact=sewing-time]").textContent,
      slider: Number(node.querySelector("input.sewn-slider").max).toLocaleString("nl-NL"),
      sewn: node.querySelector("output.sewn-count").textContent,
    }));
    const stitches = counts.fact;
    assert.deepEqual(counts, {
      fact: stitches,
      picture: stitches,
      sewingTime: `ongeveer ${Math.round(Number(stitches.replace(/\./g, "")) / 600)} min bij 600 steken per minuut`,
      slider: stitches,
      sewn: `${stitches} van ${stitches} steken`,
    }, name);
  }
  await t.closePage(page);
});
