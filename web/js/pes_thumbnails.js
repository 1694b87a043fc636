// The thumbnails of a PES file as the machine shows them: 48 × 38 one-bit
// pictures, 6 bytes per row, the least significant bit the leftmost pixel.
// They follow the embedded PEC section, one of the whole design and one per
// color block, and are followed by the 128-byte trailer.
"use strict";

var Naldrix = window.Naldrix || {};
window.Naldrix = Naldrix;

Naldrix.THUMBNAIL_WIDTH = 48;
Naldrix.THUMBNAIL_HEIGHT = 38;
var THUMBNAIL_ROW_BYTES = 6;
var THUMBNAIL_BYTES = THUMBNAIL_ROW_BYTES * Naldrix.THUMBNAIL_HEIGHT;  // 228
var TRAILER_BYTES = 128;

// The pictures (each a Uint8Array of 228 bytes) of a PES file whose first
// thumbnail starts at `offset`, given its color blocks; null when they do
// not end where the trailer begins.
Naldrix.readThumbnails = function readThumbnails(pes, offset, colorBlocks) {
  var count = colorBlocks + 1;
  if (offset + count * THUMBNAIL_BYTES + TRAILER_BYTES !== pes.length) return null;
  var pictures = [];
  for (var i = 0; i < count; i++) {
    var start = offset + i * THUMBNAIL_BYTES;
    pictures.push(pes.subarray(start, start + THUMBNAIL_BYTES));
  }
  return pictures;
};

Naldrix.thumbnailPixel = function thumbnailPixel(picture, column, row) {
  var byte = picture[row * THUMBNAIL_ROW_BYTES + (column >> 3)];
  return (byte >> (column & 7)) & 1;
};

// A canvas showing one picture, each pixel `scale` CSS pixels wide, in the
// colors of the machine's display.
var THUMBNAIL_PAPER = [0xd9, 0xe4, 0xcf];
var THUMBNAIL_INK = [0x1f, 0x2a, 0x1c];
Naldrix.drawThumbnail = function drawThumbnail(picture, scale) {
  var canvas = document.createElement("canvas");
  canvas.width = Naldrix.THUMBNAIL_WIDTH;
  canvas.height = Naldrix.THUMBNAIL_HEIGHT;
  canvas.style.width = Naldrix.THUMBNAIL_WIDTH * scale + "px";
  canvas.style.height = Naldrix.THUMBNAIL_HEIGHT * scale + "px";
  canvas.className = "thumbnail";
  var context = canvas.getContext("2d");
  var image = context.createImageData(canvas.width, canvas.height);
  for (var row = 0; row < Naldrix.THUMBNAIL_HEIGHT; row++) {
    for (var column = 0; column < Naldrix.THUMBNAIL_WIDTH; column++) {
      var color = Naldrix.thumbnailPixel(picture, column, row) ? THUMBNAIL_INK : THUMBNAIL_PAPER;
      var p = (row * Naldrix.THUMBNAIL_WIDTH + column) * 4;
      image.data[p] = color[0];
      image.data[p + 1] = color[1];
      image.data[p + 2] = color[2];
      image.data[p + 3] = 255;
    }
  }
  context.putImageData(image, 0, 0);
  return canvas;
};
