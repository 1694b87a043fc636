// The converter of the program, compiled to WebAssembly (naldrix.js), behind
// one call: PEC bytes and a file name in, a plain record of the outcome out.
"use strict";

var Naldrix = window.Naldrix || {};
window.Naldrix = Naldrix;

// Result codes, as the program reports them.
Naldrix.RESULT_OK = 0;
Naldrix.RESULT_FILE_ERROR = -3;
Naldrix.RESULT_NOT_CONVERTIBLE = -6;

// Loads the module once; resolves to an object with convert().
Naldrix.loadConverter = function loadConverter() {
  return createNaldrixModule().then(function (module) {
    return { convert: function (bytes, fileName) { return convertWith(module, bytes, fileName); } };
  });
};

function zeroTerminatedUtf8(text) {
  var encoded = new TextEncoder().encode(text);
  var bytes = new Uint8Array(encoded.length + 1);
  bytes.set(encoded);
  return bytes;
}

// A copy of `length` bytes of the module's memory at `pointer`.
function copyOut(module, pointer, length) {
  return module.HEAPU8.slice(pointer, pointer + length);
}

function textAt(module, pointer) {
  var heap = module.HEAPU8;
  var end = pointer;
  while (heap[end] !== 0) end++;
  return new TextDecoder().decode(heap.subarray(pointer, end));
}

// The thread that a PEC color index names, from the program's palette.
function threadOf(module, pecColorIndex) {
  var rgb = module._naldrix_thread_rgb(pecColorIndex);
  return {
    pecColorIndex: pecColorIndex,
    rgb: rgb,
    name: rgb < 0 ? "" : textAt(module, module._naldrix_thread_name(pecColorIndex)),
    code: module._naldrix_thread_code(pecColorIndex),
  };
}

function factsOf(module) {
  return {
    version: module._naldrix_pes_version(),
    turned: module._naldrix_turned() !== 0,
    width01mm: module._naldrix_width_01mm(),
    height01mm: module._naldrix_height_01mm(),
    hoopWidthMm: module._naldrix_hoop_width_mm(),
    hoopHeightMm: module._naldrix_hoop_height_mm(),
    colorBlocks: module._naldrix_color_blocks() >>> 0,
    stitchCount: module._naldrix_stitch_count() >>> 0,
    thumbnailsOffset: module._naldrix_thumbnails_offset() >>> 0,
  };
}

// The design as the machine sews it: stitches (x, y, color block, flags,
// four numbers each) and the thread of every color block.
function sewnDesignOf(module) {
  var count = module._naldrix_sewn_count() >>> 0;
  var pointer = module._naldrix_sewn_stitches();
  var stitches = new Int32Array(module.HEAPU8.buffer, pointer, count * 4).slice();
  var blocks = module._naldrix_sewn_color_blocks() >>> 0;
  var threads = [];
  for (var block = 0; block < blocks; block++) {
    threads.push(threadOf(module, module._naldrix_sewn_color_index(block)));
  }
  return { stitches: stitches, count: count, threads: threads };
}

function convertWith(module, bytes, fileName) {
  var name = zeroTerminatedUtf8(fileName);
  var pecPointer = module._malloc(Math.max(bytes.length, 1));
  var namePointer = module._malloc(name.length);
  if (!pecPointer || !namePointer) {
    module._free(pecPointer);
    module._free(namePointer);
    return { result: Naldrix.RESULT_FILE_ERROR, outputName: "" };
  }
  module.HEAPU8.set(bytes, pecPointer);
  module.HEAPU8.set(name, namePointer);
  var result = module._naldrix_convert(pecPointer, bytes.length, namePointer);
  module._free(pecPointer);
  module._free(namePointer);

  var outcome = { result: result, outputName: textAt(module, module._naldrix_output_name()) };
  if (result !== Naldrix.RESULT_OK) return outcome;
  outcome.pes = copyOut(module, module._naldrix_pes_bytes(), module._naldrix_pes_length() >>> 0);
  outcome.facts = factsOf(module);
  outcome.sewn = sewnDesignOf(module);
  return outcome;
}
