// The picture of a design as the machine will sew it: its stitches in their
// thread colors, centred in the outline of the hoop it was placed in.
"use strict";

var Naldrix = window.Naldrix || {};
window.Naldrix = Naldrix;

// A stitch record with any of these flag bits moves without sewing (a jump
// or a trim): no thread is drawn up to it.
var MOVE_FLAG_BITS = 0x70;
var UNKNOWN_THREAD_COLOR = "#8a8a8a";

function cssColor(rgb) {
  if (rgb < 0) return UNKNOWN_THREAD_COLOR;
  return "#" + (rgb | 0x1000000).toString(16).slice(1);
}

// The smallest box around the stitch positions, in 0.1 mm.
function boundsOf(stitches, count) {
  if (count === 0) return { left: 0, top: 0, right: 0, bottom: 0 };
  var bounds = { left: Infinity, top: Infinity, right: -Infinity, bottom: -Infinity };
  for (var i = 0; i < count; i++) {
    var x = stitches[i * 4];
    var y = stitches[i * 4 + 1];
    if (x < bounds.left) bounds.left = x;
    if (x > bounds.right) bounds.right = x;
    if (y < bounds.top) bounds.top = y;
    if (y > bounds.bottom) bounds.bottom = y;
  }
  return bounds;
}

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

// Strokes the threads of one pass: `style(block)` gives the stroke style of
// a color block.
function strokeThreads(context, sewn, place, style) {
  var stitches = sewn.stitches;
  var previousBlock = -1;
  context.beginPath();
  for (var i = 0; i < sewn.count; i++) {
    var point = place(stitches[i * 4], stitches[i * 4 + 1]);
    var block = stitches[i * 4 + 2];
    var moves = (stitches[i * 4 + 3] & MOVE_FLAG_BITS) !== 0;
    if (block !== previousBlock) {
      context.stroke();
      context.strokeStyle = style(block);
      context.beginPath();
      context.moveTo(point.x, point.y);
      previousBlock = block;
    } else if (moves) {
      context.moveTo(point.x, point.y);
    } else {
      context.lineTo(point.x, point.y);
    }
  }
  context.stroke();
}

// A canvas at most `maxSize` CSS pixels wide and high.
Naldrix.drawDesign = function drawDesign(sewn, facts, maxSize) {
  var hoopWidth = facts.hoopWidthMm * 10;  // 0.1 mm
  var hoopHeight = facts.hoopHeightMm * 10;
  var margin = 16;
  var scale = Math.min((maxSize - 2 * margin) / hoopWidth, (maxSize - 2 * margin) / hoopHeight);
  var cssWidth = Math.round(hoopWidth * scale + 2 * margin);
  var cssHeight = Math.round(hoopHeight * scale + 2 * margin);
  var ratio = window.devicePixelRatio || 1;

  var canvas = document.createElement("canvas");
  canvas.className = "design";
  canvas.width = Math.round(cssWidth * ratio);
  canvas.height = Math.round(cssHeight * ratio);
  canvas.style.width = cssWidth + "px";
  canvas.style.height = cssHeight + "px";
  var context = canvas.getContext("2d");
  context.scale(ratio, ratio);

  var area = { x: margin, y: margin, width: hoopWidth * scale, height: hoopHeight * scale };
  drawHoop(context, area);

  // The design is sewn centred in the hoop.
  var bounds = boundsOf(sewn.stitches, sewn.count);
  var shiftX = area.x + area.width / 2 - ((bounds.left + bounds.right) / 2) * scale;
  var shiftY = area.y + area.height / 2 - ((bounds.top + bounds.bottom) / 2) * scale;
  function place(x, y) { return { x: shiftX + x * scale, y: shiftY + y * scale }; }

  context.lineCap = "round";
  context.lineJoin = "round";
  var threadWidth = Math.max(1, 4 * scale);  // about 0.4 mm
  context.lineWidth = threadWidth + 1;
  strokeThreads(context, sewn, place, function () { return "rgba(40, 30, 20, 0.35)"; });
  context.lineWidth = threadWidth;
  strokeThreads(context, sewn, place, function (block) {
    var thread = sewn.threads[block];
    return cssColor(thread ? thread.rgb : -1);
  });
  return canvas;
};

Naldrix.cssColor = cssColor;
