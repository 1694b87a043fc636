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

// An image of one picture, each pixel `scale` CSS pixels wide, in the
// colors of the machine's display: a one-bit BMP file in a data: address,
// which the browser decodes only once the image is drawn, off the page's
// thread. (A canvas of its own for each, drawn at once, took 0.15 ms each,
// most of the time a card takes to build.)
var THUMBNAIL_PAPER = [0xd9, 0xe4, 0xcf];
var THUMBNAIL_INK = [0x1f, 0x2a, 0x1c];
var BMP_HEADER_BYTES = 14 + 40 + 2 * 4;  // file header, info header, two colors
var BMP_ROW_BYTES = 8;  // 48 bits, padded to a multiple of 4 bytes

// Each byte with its bits in the opposite order: the BMP's leftmost pixel
// is the most significant bit.
var BITS_REVERSED = new Uint8Array(256);
for (var byte = 0; byte < 256; byte++) {
  for (var bit = 0; bit < 8; bit++) if (byte & (1 << bit)) BITS_REVERSED[byte] |= 0x80 >> bit;
}

function thumbnailBmp(picture) {
  var height = Naldrix.THUMBNAIL_HEIGHT;
  var size = BMP_HEADER_BYTES + BMP_ROW_BYTES * height;
  var bytes = new Uint8Array(size);
  var header = new DataView(bytes.buffer);
  bytes[0] = 0x42;  // "BM"
  bytes[1] = 0x4d;
  header.setUint32(2, size, true);
  header.setUint32(10, BMP_HEADER_BYTES, true);
  header.setUint32(14, 40, true);
  header.setInt32(18, Naldrix.THUMBNAIL_WIDTH, true);
  header.setInt32(22, height, true);  // rows from the bottom up
  header.setUint16(26, 1, true);      // planes
  header.setUint16(28, 1, true);      // bits per pixel
  header.setUint32(34, BMP_ROW_BYTES * height, true);
  header.setUint32(46, 2, true);      // colors
  [THUMBNAIL_PAPER, THUMBNAIL_INK].forEach(function (color, index) {
    bytes[54 + index * 4] = color[2];
    bytes[55 + index * 4] = color[1];
    bytes[56 + index * 4] = color[0];
  });
  for (var row = 0; row < height; row++) {
    var at = BMP_HEADER_BYTES + (height - 1 - row) * BMP_ROW_BYTES;
    for (var column = 0; column < THUMBNAIL_ROW_BYTES; column++) {
      bytes[at + column] = BITS_REVERSED[picture[row * THUMBNAIL_ROW_BYTES + column]];
    }
  }
  return "data:image/bmp;base64," + btoa(String.fromCharCode.apply(null, bytes));
}

// The image loads in idle time (js/idle_images.js); until then it shows a
// blank display, one image for all, loaded once: an image without an
// address shows its text and, once it gets one, has the page laid out
// again.
var blankThumbnail = null;

Naldrix.thumbnailImage = function thumbnailImage(picture, scale) {
  var image = document.createElement("img");
  image.className = "thumbnail";
  image.width = Naldrix.THUMBNAIL_WIDTH * scale;
  image.height = Naldrix.THUMBNAIL_HEIGHT * scale;
  if (!blankThumbnail) blankThumbnail = thumbnailBmp(new Uint8Array(THUMBNAIL_BYTES));
  image.src = blankThumbnail;
  Naldrix.loadWhenIdle(image, function () { return thumbnailBmp(picture); });
  return image;
};
