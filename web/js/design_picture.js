// The picture of a design as the machine will sew it: its stitches in their
// thread colors, each thread with a faint shadow under it, centred in the
// outline of the hoop it was placed in; seen whole or through a zoomed view,
// with the colors that are shown, up to the stitch sewn last. Runs in the
// picture worker.
"use strict";

var Naldrix = self.Naldrix || {};
self.Naldrix = Naldrix;

(function () {
  var UNKNOWN_THREAD_RGB = 0x8a8a8a;
  var SHADOW = { red: 40, green: 30, blue: 20, opacity: 0.35 };
  var THREAD_WIDTH_01MM = 4;  // about 0.4 mm

  function roundedRect(context, x, y, width, height, radius) {
    context.beginPath();
    context.moveTo(x + radius, y);
    context.arcTo(x + width, y, x + width, y + height, radius);
    context.arcTo(x + width, y + height, x, y + height, radius);
    context.arcTo(x, y + height, x, y, radius);
    context.arcTo(x, y, x + width, y, radius);
    context.closePath();
  }

  function drawHoop(context, area) {
    var radius = Math.min(area.width, area.height) * 0.08;
    context.save();
    context.lineWidth = 10;
    context.strokeStyle = "#b9a27d";
    roundedRect(context, area.x - 6, area.y - 6, area.width + 12, area.height + 12, radius + 6);
    context.stroke();
    context.fillStyle = "#f4f1ea";
    roundedRect(context, area.x, area.y, area.width, area.height, radius);
    context.fill();
    context.lineWidth = 1;
    context.strokeStyle = "#cfc6b4";
    context.setLineDash([4, 4]);
    context.beginPath();
    context.moveTo(area.x + area.width / 2, area.y);
    context.lineTo(area.x + area.width / 2, area.y + area.height);
    context.moveTo(area.x, area.y + area.height / 2);
    context.lineTo(area.x + area.width, area.y + area.height / 2);
    context.stroke();
    context.restore();
  }

  // The stitch positions in device pixels: x' = offsetX + factor * x; and
  // the needle's start, (0, 0), from which the first stitch sews.
  function placedStitches(design, factor, offsetX, offsetY) {
    var count = design.sews.length;
    var points = design.points;
    var xs = new Float32Array(count);
    var ys = new Float32Array(count);
    for (var i = 0; i < count; i++) {
      xs[i] = offsetX + factor * points[2 * i];
      ys[i] = offsetY + factor * points[2 * i + 1];
    }
    return { xs: xs, ys: ys, startX: offsetX, startY: offsetY };
  }

  // Lays the shown blocks, from the last to the first, up to stitch `limit`.
  function layBlocks(raster, design, placed, hidden, limit, radius, colorOf) {
    var starts = design.blockStarts;
    for (var block = starts.length - 2; block >= 0; block--) {
      if (hidden && hidden[block]) continue;
      var from = starts[block];
      var to = Math.min(starts[block + 1], limit);
      if (to <= from) continue;
      raster.addStitches(placed, design.sews, from, to, radius);
      var color = colorOf(block);
      raster.layBlockUnder(color.red, color.green, color.blue, color.opacity);
    }
  }

  function threadColor(design, block) {
    var rgb = design.colors[block];
    if (rgb === undefined || rgb < 0) rgb = UNKNOWN_THREAD_RGB;
    return { red: (rgb >> 16) & 0xFF, green: (rgb >> 8) & 0xFF, blue: rgb & 0xFF, opacity: 1 };
  }

  // The picture for `request`: { boxWidth, boxHeight (the largest picture,
  // CSS pixels), pixelRatio, zoom, centerX, centerY (the point of the whole
  // picture, in CSS pixels, that lies in the middle of the view), hidden
  // (per color block, true when not shown; or null), limit (stitches sewn) }.
  // Returns an ImageBitmap of the picture's size in device pixels.
  Naldrix.drawPicture = function drawPicture(design, request) {
    var layout = Naldrix.pictureLayout(design.hoopWidthMm, design.hoopHeightMm, request.boxWidth, request.boxHeight);
    var ratio = request.pixelRatio;
    var width = Math.max(1, Math.round(layout.width * ratio));
    var height = Math.max(1, Math.round(layout.height * ratio));
    var canvas = new OffscreenCanvas(width, height);
    var context = canvas.getContext("2d", { willReadFrequently: true });

    // A point p of the whole picture lies at (p - centre) × zoom + middle.
    var zoom = request.zoom;
    var factor = ratio * zoom;
    var offsetX = ratio * (layout.width / 2 - request.centerX * zoom);
    var offsetY = ratio * (layout.height / 2 - request.centerY * zoom);
    context.setTransform(factor, 0, 0, factor, offsetX, offsetY);
    drawHoop(context, layout.area);
    var image = context.getImageData(0, 0, width, height);

    // The design is sewn centred in the hoop.
    var bounds = design.bounds;
    var area = layout.area;
    var shiftX = area.x + area.width / 2 - ((bounds.left + bounds.right) / 2) * layout.scale;
    var shiftY = area.y + area.height / 2 - ((bounds.top + bounds.bottom) / 2) * layout.scale;
    var placed = placedStitches(design, factor * layout.scale, offsetX + factor * shiftX, offsetY + factor * shiftY);
    var threadWidth = Math.max(1, THREAD_WIDTH_01MM * layout.scale * zoom);  // CSS pixels
    var limit = Math.min(request.limit, design.sews.length);

    // The threads lie over their shadows: they are laid first.
    var raster = new Naldrix.ThreadRaster(width, height);
    layBlocks(raster, design, placed, request.hidden, limit, threadWidth * ratio / 2,
      function (block) { return threadColor(design, block); });
    layBlocks(raster, design, placed, request.hidden, limit, (threadWidth + 1) * ratio / 2,
      function () { return SHADOW; });
    raster.paintOver(image.data, image.data);
    context.putImageData(image, 0, 0);
    return canvas.transferToImageBitmap();
  };
})();
