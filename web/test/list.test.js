// A list shows what it holds, whatever came before it: a list cleared,
// cleared while it filled, stopped, or picked into again while it fills,
// and then picked into, shows every card its summary counts, as text a
// person can read (innerText) and in a screenshot.
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");

const t = require("./support");

before(t.startBrowser, { timeout: t.TEST_TIMEOUT_MS });
after(t.stopBrowser, { timeout: t.TEST_TIMEOUT_MS });

function flowers(kind, count) {
  const folder = t.freshFolder(kind);
  return Array.from({ length: count }, (_, i) => {
    const file = path.join(folder, `bloem-${kind}-${i}.pec`);
    fs.copyFileSync(t.FLOWER, file);
    return file;
  });
}

async function waitUntilIdle(page) {
  await page.waitForFunction(() => !document.getElementById("list-bar").hidden &&
    document.getElementById("progress").hidden);
}

async function clear(page) {
  await page.click("#clear");
  await page.waitForFunction(() => document.body.dataset.clearing === undefined);
}

// Waits for the first card of a list that fills, as the step that comes
// while it fills.
async function whileFilling(page, files) {
  await page.setInputFiles("#file-input", files);
  await t.waitForCards(page, 1);
}

const ORDERS = [
  { name: "cleared, then picked", steps: async (page) => {
    await page.setInputFiles("#file-input", flowers("eerst", 3));
    await waitUntilIdle(page);
    await clear(page);
  }, after: flowers("daarna", 1) },
  { name: "cleared while it fills, then picked", steps: async (page) => {
    await whileFilling(page, t.copiesOfLargeDesign("vullend", 12));
    await clear(page);
  }, after: flowers("daarna", 2) },
  { name: "stopped, then picked", steps: async (page) => {
    await whileFilling(page, t.copiesOfLargeDesign("gestopt", 40));
    await page.click("#stop");
    await waitUntilIdle(page);
  }, after: flowers("daarna", 2) },
  { name: "picked into again while it fills", steps: async (page) => {
    await whileFilling(page, t.copiesOfLargeDesign("eerste", 6));
  }, after: flowers("tweede", 2) },
];

for (const order of ORDERS) {
  test(`a list ${order.name}: every card the summary counts can be read`, { timeout: t.TEST_TIMEOUT_MS }, async () => {
    const page = await t.openPage();
    await order.steps(page);
    await page.setInputFiles("#file-input", order.after);
    await waitUntilIdle(page);

    const summary = await page.locator("#summary").innerText();
    const [, converted, refused] = summary.match(/^(\d+) omgezet, (\d+) geweigerd$/).map(Number);
    const names = await t.cardsOf(page).evaluateAll((cards) => cards.map((card) => card.dataset.file));
    assert.equal(names.length, converted + refused, summary);
    for (const file of order.after) assert.ok(names.includes(path.basename(file)), `${path.basename(file)} has no card`);
    // Each card, scrolled to, can be read, also the cards that came before
    // the step: a card off screen is not laid out (content-visibility), and
    // has no text until it comes near the screen.
    const unread = await page.evaluate(async () => {
      const unread = [];
      for (const card of document.querySelectorAll("#results .result")) {
        card.scrollIntoView();
        await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
        if (!card.innerText.includes(card.dataset.file)) unread.push(card.dataset.file);
      }
      return unread;
    });
    assert.deepEqual(unread, [], `cards that cannot be read after a list ${order.name}`);
    await t.cardOf(page, names[0]).scrollIntoViewIfNeeded();
    await t.cardOf(page, names[0]).locator("figure[data-painted=true]").waitFor();
    await page.screenshot({ path: t.artifact(`web-list-${order.name.replace(/[^a-z]+/g, "-")}.png`) });
    await t.closePage(page);
  });
}
