// The conversion worker: the program's converter, compiled to WebAssembly
// (naldrix.js; the build puts it and the tables of result_codes.js, made
// from include/naldrix_refusals.def, before this file),
// loaded here and not on the page. Each message { call, file, name } or
// { call, bytes, name } (the file's bytes, handed over) converts one file
// and is answered with { call, outcome }: the result
// code and the reason of a refusal, or the PES file under the name the
// program would give it, the facts of the conversion, its thumbnails, its
// threads and the sewn design that the picture worker draws; or a null
// outcome when the converter could not be loaded. A message { call, file,
// name, thumbnailsOffset } asks for a design to be shown again from its
// PES file (`file`, named "*.pes"): the outcome holds its design as the
// machine sews it, its threads and, from `thumbnailsOffset` on, its
// thumbnails. It says { ready: true, largestPecFile } (in bytes) once the
// converter is loaded, or { failed: message }.
"use strict";

(function () {
  var REFUSAL = Naldrix.REFUSAL;
  var REFUSAL_RESULT = Naldrix.REFUSAL_RESULT;
  var RESULT = Naldrix.RESULT;
  // The flag bits of a stitch record: a jump's and a trim's are counted.
  var DESIGN_FLAG = Naldrix.DESIGN_FLAG;
  var PES_MAGIC_LENGTH = 8;

  function zeroTerminatedUtf8(text) {
    var encoded = new TextEncoder().encode(text);
    var bytes = new Uint8Array(encoded.length + 1);
    bytes.set(encoded);
    return bytes;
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

  // The design as the machine sews it, in the form the picture worker
  // draws it: the stitch positions (x, y pairs, 0.1 mm), whether thread
  // runs up to each stitch, the first stitch of each color block and the
  // bounds of the sewn lines, as the module's walk of them gives them (the
  // thread runs to a block's first stitch from where the block before it
  // ended, to the first stitch from (0, 0)); and the jumps and trims counted.
  function sewnDesignOf(module, blocks) {
    var count = module._naldrix_sewn_count() >>> 0;
    var records = new Int32Array(module.HEAPU8.buffer, module._naldrix_sewn_stitches(), count * 4);
    var sews = new Uint8Array(count);
    sews.set(module.HEAPU8.subarray(module._naldrix_sewn_lines(), module._naldrix_sewn_lines() + count));
    var bounds = {
      left: module._naldrix_sewn_left(),
      top: module._naldrix_sewn_top(),
      right: module._naldrix_sewn_right(),
      bottom: module._naldrix_sewn_bottom(),
    };
    var small = true;
    for (var i = 0; i < count * 4 && small; i += 4) {
      small = records[i] >= -32768 && records[i] <= 32767 && records[i + 1] >= -32768 && records[i + 1] <= 32767;
    }
    var points = small ? new Int16Array(count * 2) : new Int32Array(count * 2);
    var blockStarts = new Uint32Array(blocks + 1);
    var nextBlock = 0;
    var jumps = 0;
    var trims = 0;
    for (i = 0; i < count; i++) {
      var block = records[i * 4 + 2];
      var flags = records[i * 4 + 3];
      while (nextBlock <= block && nextBlock <= blocks) blockStarts[nextBlock++] = i;
      points[i * 2] = records[i * 4];
      points[i * 2 + 1] = records[i * 4 + 1];
      if (flags & DESIGN_FLAG.TRIM) trims++;
      else if (flags & DESIGN_FLAG.JUMP) jumps++;
    }
    while (nextBlock <= blocks) blockStarts[nextBlock++] = count;
    return {
      design: { points: points, sews: sews, blockStarts: blockStarts, bounds: bounds },
      jumps: jumps,
      trims: trims,
    };
  }

  function factsOf(module, pes) {
    return {
      magic: String.fromCharCode.apply(null, pes.subarray(0, PES_MAGIC_LENGTH)),
      version: module._naldrix_pes_version(),
      turned: module._naldrix_turned() !== 0,
      width01mm: module._naldrix_width_01mm(),
      height01mm: module._naldrix_height_01mm(),
      hoopWidthMm: module._naldrix_hoop_width_mm(),
      hoopHeightMm: module._naldrix_hoop_height_mm(),
      colorBlocks: module._naldrix_color_blocks() >>> 0,
      // The size that the stitches span, unturned, where it exceeds the
      // header's by more than a millimetre.
      measuredWidth01mm: module._naldrix_measured_width_01mm(),
      measuredHeight01mm: module._naldrix_measured_height_01mm(),
      exceedsHeaderSize: module._naldrix_exceeds_header_size() !== 0,
      leavesHoop: module._naldrix_leaves_hoop() !== 0,
    };
  }

  function convertedOutcome(module, outcome) {
    var start = module._naldrix_pes_bytes();
    var pes = module.HEAPU8.subarray(start, start + (module._naldrix_pes_length() >>> 0));
    outcome.pes = new Blob([pes], { type: "application/octet-stream" });
    outcome.pesLength = pes.length;
    // The thumbnails and the trailer after them.
    outcome.thumbnailsOffset = module._naldrix_thumbnails_offset() >>> 0;
    outcome.thumbnailBytes = pes.slice(outcome.thumbnailsOffset);
    return withDesign(module, outcome, pes);
  }

  // The facts, the threads and the design as the machine sews it, of the
  // PES file `pes` made or given.
  function withDesign(module, outcome, pes) {
    outcome.facts = factsOf(module, pes);
    var blocks = module._naldrix_sewn_color_blocks() >>> 0;
    outcome.threads = [];
    for (var block = 0; block < blocks; block++) {
      outcome.threads.push(threadOf(module, module._naldrix_sewn_color_index(block)));
    }
    var sewn = sewnDesignOf(module, blocks);
    // The stitches are counted in the stream as the machine sews it, as
    // the viewer's slider counts them: a turned design's may hold one more
    // than its PEC stream.
    outcome.facts.stitchCount = sewn.design.sews.length;
    outcome.facts.jumps = sewn.jumps;
    outcome.facts.trims = sewn.trims;
    outcome.design = sewn.design;
    outcome.design.colors = outcome.threads.map(function (thread) { return thread.rgb; });
    outcome.design.hoopWidthMm = outcome.facts.hoopWidthMm;
    outcome.design.hoopHeightMm = outcome.facts.hoopHeightMm;
    return outcome;
  }

  function convertWith(module, bytes, fileName) {
    var name = zeroTerminatedUtf8(fileName);
    var pecPointer = module._malloc(Math.max(bytes.length, 1));
    var namePointer = module._malloc(name.length);
    if (!pecPointer || !namePointer) {
      module._free(pecPointer);
      module._free(namePointer);
      return refused(REFUSAL.OUT_OF_MEMORY);
    }
    module.HEAPU8.set(bytes, pecPointer);
    module.HEAPU8.set(name, namePointer);
    var result = module._naldrix_convert(pecPointer, bytes.length, namePointer);
    module._free(pecPointer);
    module._free(namePointer);

    var outcome = {
      result: result,
      refusal: module._naldrix_refusal(),
      outputName: textAt(module, module._naldrix_output_name()),
    };
    if (result === RESULT.OK) return convertedOutcome(module, outcome);
    outcome.size = { width01mm: module._naldrix_width_01mm(), height01mm: module._naldrix_height_01mm() };
    // A PES file is refused by its name; the design it holds is shown.
    if (module._naldrix_shows_pes_design() !== 0) {
      outcome.showsPesDesign = true;
      withDesign(module, outcome, bytes);
    }
    return outcome;
  }

  // The transferable buffers of an outcome: handed over, not copied.
  function buffersOf(outcome) {
    if (!outcome.design) return [];
    var buffers = [outcome.design.points.buffer, outcome.design.sews.buffer, outcome.design.blockStarts.buffer];
    if (outcome.thumbnailBytes) buffers.push(outcome.thumbnailBytes.buffer);
    return buffers;
  }

  var loading = null;
  function converter() {
    if (!loading) loading = createNaldrixModule();
    return loading;
  }

  converter().then(function (module) {
    self.postMessage({ ready: true, largestPecFile: module._naldrix_max_pec_file_size() >>> 0 });
  }, function (error) {
    self.postMessage({ failed: String(error) });
  });

  function refused(reason) {
    return { result: REFUSAL_RESULT[reason], refusal: reason, outputName: "" };
  }

  // Why the browser could not read a file, as far as it tells: a file
  // changed or removed since it was chosen (NotFoundError, and the
  // NotReadableError that Chromium gives for a file written meanwhile), one
  // it may not read (SecurityError); else like an input the program cannot
  // open.
  function readingRefusal(error) {
    var name = error && error.name;
    if (name === "NotFoundError" || name === "NotReadableError") return REFUSAL.INPUT_CHANGED;
    if (name === "SecurityError") return REFUSAL.INPUT_PERMISSION_DENIED;
    return REFUSAL.INPUT_UNREADABLE;
  }

  // The outcome for `file` named `name`. A file larger than any PEC file
  // is refused unread, as the program refuses it. A PES file shown again
  // also gives its thumbnails, from `thumbnailsOffset` on.
  function convertFile(file, name, thumbnailsOffset) {
    return converter().then(function (module) {
      if (file.size > module._naldrix_max_pec_file_size() >>> 0) return refused(REFUSAL.FILE_TOO_LARGE);
      return file.arrayBuffer().then(function (buffer) {
        try {
          var bytes = new Uint8Array(buffer);
          var outcome = convertWith(module, bytes, name);
          if (thumbnailsOffset !== undefined) outcome.thumbnailBytes = bytes.slice(thumbnailsOffset);
          return outcome;
        } catch (error) {
          // The module ran out of memory and stopped: the next file gets
          // a fresh one.
          loading = null;
          return refused(REFUSAL.OUT_OF_MEMORY);
        }
      }, function (error) {
        return refused(readingRefusal(error));
      });
    });
  }

  // Bytes handed over, read as a file is.
  function bytesAsFile(bytes) {
    return { size: bytes.byteLength, arrayBuffer: function () { return Promise.resolve(bytes); } };
  }

  // One file after the other: a message waits for the one before it.
  var previous = Promise.resolve();
  self.onmessage = function (event) {
    var request = event.data;
    var file = request.bytes ? bytesAsFile(request.bytes) : request.file;
    previous = previous.then(function () {
      return convertFile(file, request.name, request.thumbnailsOffset).then(function (outcome) {
        self.postMessage({ call: request.call, outcome: outcome }, buffersOf(outcome));
      }, function () {
        // The converter could not be loaded: no outcome.
        self.postMessage({ call: request.call, outcome: null });
      });
    });
  };
})();
