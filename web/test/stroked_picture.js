// The picture of a design as Canvas 2D strokes draw it, as the page drew its
// pictures before it drew them itself: one path per color block, a shadow
// pass under a thread pass, over the hoop that the page draws. Compared
// with the page's own picture of the same design at the same size, by the
// browser tests and by bench/web_picture.js.
"use strict";

// Runs in the page: converts the PEC file (base64) with the page's own
// workers and resolves to { difference: the mean difference of a color
// channel between the page's picture and the stroked one, 0 to 255,
// sameSize }.
async function differenceFromStrokes(base64) {
  const binary = atob(base64);
  const pec = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) pec[i] = binary.charCodeAt(i);
  const conversions = new Naldrix.WorkerCalls("conversion");
  const { outcome } = await conversions.call({ file: new Blob([pec]), name: "design.pec" });
  conversions.worker.terminate();
  const design = structuredClone(outcome.design);
  const facts = outcome.facts;
  const layout = Naldrix.pictureLayout(facts.hoopWidthMm, facts.hoopHeightMm, 340, 340);
  const pictures = new Naldrix.PictureService();
  pictures.keep(1, outcome.design);
  const request = {
    boxWidth: 340, boxHeight: 340, pixelRatio: 1, zoom: 1,
    centerX: layout.width / 2, centerY: layout.height / 2, hidden: null, limit: design.sews.length,
  };
  const drawn = await pictures.draw(1, request);
  const hoop = await pictures.draw(1, Object.assign({}, request, { limit: 0 }));
  pictures.worker.worker.terminate();

  const reference = new OffscreenCanvas(layout.width, layout.height).getContext("2d");
  reference.drawImage(hoop, 0, 0);
  const bounds = design.bounds;
  const scale = layout.scale;
  const shiftX = layout.area.x + layout.area.width / 2 - ((bounds.left + bounds.right) / 2) * scale;
  const shiftY = layout.area.y + layout.area.height / 2 - ((bounds.top + bounds.bottom) / 2) * scale;
  reference.lineCap = "round";
  reference.lineJoin = "round";
  const width = Math.max(1, 4 * scale);
  function strokePass(lineWidth, style) {
    reference.lineWidth = lineWidth;
    for (let block = 0; block + 1 < design.blockStarts.length; block++) {
      reference.strokeStyle = style(block);
      reference.beginPath();
      // A block sews on from where the one before it ended, the first from (0, 0).
      const first = design.blockStarts[block];
      const from = first > 0 ? first - 1 : -1;
      reference.moveTo(shiftX + (from < 0 ? 0 : design.points[2 * from]) * scale,
        shiftY + (from < 0 ? 0 : design.points[2 * from + 1]) * scale);
      for (let i = first; i < design.blockStarts[block + 1]; i++) {
        const x = shiftX + design.points[2 * i] * scale;
        const y = shiftY + design.points[2 * i + 1] * scale;
        if (design.sews[i]) reference.lineTo(x, y);
        else reference.moveTo(x, y);
      }
      reference.stroke();
    }
  }
  strokePass(width + 1, () => "rgba(40, 30, 20, 0.35)");
  strokePass(width, (block) => {
    const rgb = design.colors[block] < 0 ? 0x8a8a8a : design.colors[block];
    return "#" + (rgb | 0x1000000).toString(16).slice(1);
  });
  const expected = reference.getImageData(0, 0, layout.width, layout.height).data;
  const own = new OffscreenCanvas(layout.width, layout.height).getContext("2d");
  own.drawImage(drawn, 0, 0);
  const actual = own.getImageData(0, 0, layout.width, layout.height).data;
  let sum = 0;
  for (let p = 0; p < expected.length; p += 4) {
    for (let c = 0; c < 3; c++) sum += Math.abs(expected[p + c] - actual[p + c]);
  }
  return { difference: sum / (expected.length / 4 * 3), sameSize: drawn.width === layout.width && drawn.height === layout.height };
}

// The difference for the PEC file `bytes`, in the page `page`.
function pictureDifference(page, bytes) {
  return page.evaluate(differenceFromStrokes, bytes.toString("base64"));
}

module.exports = { pictureDifference };
