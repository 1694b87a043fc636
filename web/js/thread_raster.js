// The threads of a design laid into a picture, one color block after the
// other from the last sewn to the first: each block's stitches are lines
// with round ends, and a block covers a pixel as the union of its lines (as
// one stroked path would). A block is laid under the blocks laid before it,
// so that a pixel that already lets almost nothing through is settled, and
// the lines of the blocks below it are not drawn there at all; with the
// thousands of layers of a large design this leaves most stitches undrawn.
// Runs in the picture worker.
"use strict";

var Naldrix = self.Naldrix || {};
self.Naldrix = Naldrix;

(function () {
  // A pixel that lets no more than this through is settled: nothing under
  // it can change its 8-bit color by more than one step. A block that
  // covers a pixel fully leaves it settled.
  var SETTLED_TRANSMITTANCE = 1 / 255 + 1e-6;
  // A block's coverage of a pixel, 0 to 255, that counts as full.
  var FULL_COVERAGE = 254;
  // Pixels are grouped in tiles of 4 × 4 for the test whether a line can
  // change anything.
  var TILE_SHIFT = 2;
  var TILE_SIZE = 1 << TILE_SHIFT;

  // A picture of `width` × `height` pixels in which blocks are laid.
  function ThreadRaster(width, height) {
    this.width = width;
    this.height = height;
    this.tilesX = (width + TILE_SIZE - 1) >> TILE_SHIFT;
    var tilesY = (height + TILE_SIZE - 1) >> TILE_SHIFT;
    this.tilesY = tilesY;
    // Pixels of each tile, fewer at the right and bottom edges.
    this.tilePixels = new Uint8Array(this.tilesX * tilesY);
    for (var ty = 0; ty < tilesY; ty++) {
      for (var tx = 0; tx < this.tilesX; tx++) {
        this.tilePixels[ty * this.tilesX + tx] =
          Math.min(TILE_SIZE, width - tx * TILE_SIZE) * Math.min(TILE_SIZE, height - ty * TILE_SIZE);
      }
    }
    // Per tile, its pixels that are settled or fully covered by the block
    // being drawn: when all are, no line of the block changes the tile.
    this.tileDone = new Uint8Array(this.tilesX * tilesY);
    // The block being drawn: its coverage of each pixel and the pixels it
    // touched.
    this.coverage = new Uint8Array(width * height);
    this.touched = new Int32Array(width * height);
    this.touchedCount = 0;
    // What the blocks laid so far make of each pixel: the light they let
    // through and their color, weighted by what the blocks above let through.
    this.transmittance = new Float32Array(width * height).fill(1);
    this.color = new Float32Array(width * height * 3);
  }

  // True when every tile under the box is done.
  ThreadRaster.prototype.boxIsDone = function (minX, minY, maxX, maxY) {
    var tx1 = (maxX - 1) >> TILE_SHIFT;
    var ty1 = (maxY - 1) >> TILE_SHIFT;
    for (var ty = minY >> TILE_SHIFT; ty <= ty1; ty++) {
      for (var tx = minX >> TILE_SHIFT; tx <= tx1; tx++) {
        var tile = ty * this.tilesX + tx;
        if (this.tileDone[tile] !== this.tilePixels[tile]) return false;
      }
    }
    return true;
  };

  // Adds the line from (x0, y0) to (x1, y1), `radius` pixels thick on each
  // side, with round ends, to the block being drawn; without its round
  // start when `joined` (the line before it ends there and covers it). A
  // pixel's coverage falls from full to none over the pixel's width at the
  // line's edge.
  ThreadRaster.prototype.addLine = function (x0, y0, x1, y1, radius, joined) {
    var width = this.width;
    var reach = radius + 0.5;
    var minX = Math.floor((x0 < x1 ? x0 : x1) - reach);
    var maxX = Math.ceil((x0 > x1 ? x0 : x1) + reach);
    var minY = Math.floor((y0 < y1 ? y0 : y1) - reach);
    var maxY = Math.ceil((y0 > y1 ? y0 : y1) + reach);
    if (minX < 0) minX = 0;
    if (minY < 0) minY = 0;
    if (maxX > width) maxX = width;
    if (maxY > this.height) maxY = this.height;
    if (minX >= maxX || minY >= maxY || this.boxIsDone(minX, minY, maxX, maxY)) return;

    var coverage = this.coverage;
    var touched = this.touched;
    var transmittance = this.transmittance;
    var tileDone = this.tileDone;
    var tilesX = this.tilesX;
    var touchedCount = this.touchedCount;
    var outer2 = reach * reach;
    var inner = radius - 0.5;
    var inner2 = inner > 0 ? inner * inner : -1;
    var dx = x1 - x0;
    var dy = y1 - y0;
    var length2 = dx * dx + dy * dy;
    var inverse = length2 > 0 ? 1 / length2 : 0;
    // A steep line's pixels in a row lie within `reach` of the line through
    // it: only those are looked at.
    var rowClip = length2 > 0 && dy * dy * 16 > length2;
    var rowHalf = rowClip ? reach * Math.sqrt(length2) / Math.abs(dy) : 0;
    for (var py = minY; py < maxY; py++) {
      var cy = py + 0.5 - y0;
      var from = minX;
      var to = maxX;
      if (rowClip) {
        var middle = x0 + cy * dx / dy - 0.5;
        var left = Math.floor(middle - rowHalf);
        var right = Math.ceil(middle + rowHalf) + 1;
        if (left > from) from = left;
        if (right < to) to = right;
      }
      var row = py * width;
      var tileRow = (py >> TILE_SHIFT) * tilesX;
      for (var px = from; px < to; px++) {
        var index = row + px;
        var old = coverage[index];
        if (old >= FULL_COVERAGE || transmittance[index] < SETTLED_TRANSMITTANCE) continue;
        var cx = px + 0.5 - x0;
        var t = (cx * dx + cy * dy) * inverse;
        if (t < 0) {
          if (joined) continue;
          t = 0;
        } else if (t > 1) {
          t = 1;
        }
        var ex = cx - t * dx;
        var ey = cy - t * dy;
        var distance2 = ex * ex + ey * ey;
        if (distance2 >= outer2) continue;
        var cover = distance2 <= inner2 ? 255 : ((reach - Math.sqrt(distance2)) * 255) | 0;
        if (cover === 0) continue;
        // The union with what the block covers already.
        var now = old + ((((255 - old) * cover) + 127) / 255 | 0);
        if (old === 0) touched[touchedCount++] = index;
        coverage[index] = now;
        if (now >= FULL_COVERAGE) tileDone[tileRow + (px >> TILE_SHIFT)]++;
      }
    }
    this.touchedCount = touchedCount;
  };

  // Adds the lines to stitches `from` to `to` (exclusive) of a block, in
  // pixels (`placed`: xs, ys, and the start, startX and startY); `sews[i]`
  // tells whether thread runs to stitch i from stitch i - 1, or from the
  // start for the first: a block's first stitch sews from where the block
  // before it ended.
  ThreadRaster.prototype.addStitches = function (placed, sews, from, to, radius) {
    var xs = placed.xs;
    var ys = placed.ys;
    for (var i = from; i < to; i++) {
      if (sews[i] === 0) continue;
      var joined = i > from && sews[i - 1] !== 0;
      if (i === 0) this.addLine(placed.startX, placed.startY, xs[0], ys[0], radius, false);
      else this.addLine(xs[i - 1], ys[i - 1], xs[i], ys[i], radius, joined);
    }
  };

  // Lays the block drawn since the last call under the blocks laid before
  // it, in the color (0 to 255 each) and opacity given.
  ThreadRaster.prototype.layBlockUnder = function (red, green, blue, opacity) {
    var width = this.width;
    var coverage = this.coverage;
    var touched = this.touched;
    var transmittance = this.transmittance;
    var color = this.color;
    var tileDone = this.tileDone;
    var tilesX = this.tilesX;
    var perCoverage = opacity / 255;
    for (var k = 0; k < this.touchedCount; k++) {
      var index = touched[k];
      var cover = coverage[index];
      coverage[index] = 0;
      var y = (index / width) | 0;
      var tile = (y >> TILE_SHIFT) * tilesX + ((index - y * width) >> TILE_SHIFT);
      if (cover >= FULL_COVERAGE) tileDone[tile]--;
      var alpha = cover * perCoverage;
      var through = transmittance[index];
      var weight = through * alpha;
      color[index * 3] += weight * red;
      color[index * 3 + 1] += weight * green;
      color[index * 3 + 2] += weight * blue;
      through -= weight;
      transmittance[index] = through;
      if (through < SETTLED_TRANSMITTANCE) tileDone[tile]++;
    }
    this.touchedCount = 0;
  };

  // Writes the laid blocks over `background` (RGBA, as ImageData holds it)
  // into `pixels`, which may be the same array.
  ThreadRaster.prototype.paintOver = function (background, pixels) {
    var transmittance = this.transmittance;
    var color = this.color;
    for (var index = 0, p = 0; index < transmittance.length; index++, p += 4) {
      var through = transmittance[index];
      if (through === 1) {
        if (pixels !== background) {
          pixels[p] = background[p];
          pixels[p + 1] = background[p + 1];
          pixels[p + 2] = background[p + 2];
          pixels[p + 3] = background[p + 3];
        }
        continue;
      }
      var backgroundAlpha = background[p + 3] / 255;
      var behind = through * backgroundAlpha;
      var alpha = 1 - through + behind;
      pixels[p] = (color[index * 3] + behind * background[p]) / alpha;
      pixels[p + 1] = (color[index * 3 + 1] + behind * background[p + 1]) / alpha;
      pixels[p + 2] = (color[index * 3 + 2] + behind * background[p + 2]) / alpha;
      pixels[p + 3] = alpha * 255;
    }
  };

  Naldrix.ThreadRaster = ThreadRaster;
})();
