// The program's result codes, and the reasons of a refusal as the converter
// numbers them (naldrix_refusal, web/wasm/refusal.h): for the page and for
// the conversion worker.
"use strict";

var Naldrix = self.Naldrix || {};
self.Naldrix = Naldrix;

Naldrix.RESULT = { OK: 0, FILE_ERROR: -3, NOT_CONVERTIBLE: -6 };

Naldrix.REFUSAL = {
  NONE: 0,
  TOO_SHORT: 1,
  NOT_PEC: 2,
  LARGER_THAN_EVERY_HOOP: 3,
  NO_END_MARK: 4,
  THUMBNAILS_INSIDE_STREAM: 5,
  THUMBNAILS_PAST_END: 6,
  MORE_COLOR_CHANGES_THAN_ANNOUNCED: 7,
  END_MARK_INSIDE_COLOR_CHANGE: 8,
  COUNT_TOO_LARGE: 9,
  FILE_TOO_LARGE: 10,
  READ_INCOMPLETE: 11,
  OUTPUT_REPLACES_INPUT: 12,
  INPUT_UNREADABLE: 13,
  OUTPUT_UNWRITABLE: 14,
  OUTPUT_PROTECTED: 15,
  OUT_OF_MEMORY: 16,
  OUT_OF_ORDER: 17,
};
