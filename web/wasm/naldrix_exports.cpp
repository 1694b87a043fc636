// The functions that the web page calls. One conversion is kept at a time:
// naldrix_convert replaces it, and the other calls read it.

#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "web/wasm/web_conversion.h"

namespace {

naldrix::web::WebConversion last;

}  // namespace

extern "C" {

// Converts the PEC file of `size` bytes at `pec`, named by the
// zero-terminated UTF-8 text `file_name`. Returns the result code.
EMSCRIPTEN_KEEPALIVE int naldrix_convert(const std::uint8_t* pec, std::size_t size, const char* file_name) {
  naldrix::web::convert_for_web({pec, size}, file_name, last);
  return last.result;
}

// The largest PEC file taken in, in bytes: a larger one is refused with
// file_too_large before it is read.
EMSCRIPTEN_KEEPALIVE std::size_t naldrix_max_pec_file_size() { return naldrix::kMaxPecFileSize; }

// The PES file; its length is 0 after a failure.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* naldrix_pes_bytes() { return last.pes.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t naldrix_pes_length() { return last.pes.size(); }
// Why the conversion refused: the number of the reason, 0 for none.
EMSCRIPTEN_KEEPALIVE int naldrix_refusal() { return static_cast<int>(last.refusal); }
// 1 when a PES file, refused by its name, has a design to show: the facts
// and the design below are then its own.
EMSCRIPTEN_KEEPALIVE int naldrix_shows_pes_design() { return last.shows_pes_design ? 1 : 0; }
// The output name, zero-terminated; empty when none was formed.
EMSCRIPTEN_KEEPALIVE const char* naldrix_output_name() { return last.output_name.c_str(); }

// The facts of a successful conversion; the size also after a refusal once
// the header was read.
EMSCRIPTEN_KEEPALIVE int naldrix_pes_version() { return static_cast<int>(last.facts.version); }
EMSCRIPTEN_KEEPALIVE int naldrix_turned() { return last.facts.turned ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int naldrix_width_01mm() { return last.facts.width_01mm; }
EMSCRIPTEN_KEEPALIVE int naldrix_height_01mm() { return last.facts.height_01mm; }
EMSCRIPTEN_KEEPALIVE int naldrix_hoop_width_mm() { return last.facts.hoop.width_mm; }
EMSCRIPTEN_KEEPALIVE int naldrix_hoop_height_mm() { return last.facts.hoop.height_mm; }
EMSCRIPTEN_KEEPALIVE std::size_t naldrix_color_blocks() { return last.facts.color_blocks; }
// The size that the stitches span, unturned, and whether it exceeds the
// header's by more than a millimetre and leaves the hoop.
EMSCRIPTEN_KEEPALIVE int naldrix_measured_width_01mm() { return static_cast<int>(last.facts.measured_width_01mm); }
EMSCRIPTEN_KEEPALIVE int naldrix_measured_height_01mm() { return static_cast<int>(last.facts.measured_height_01mm); }
EMSCRIPTEN_KEEPALIVE int naldrix_exceeds_header_size() { return last.facts.exceeds_header_size() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int naldrix_leaves_hoop() { return last.facts.leaves_hoop() ? 1 : 0; }
// File offset of the first of the color_blocks + 1 thumbnails.
EMSCRIPTEN_KEEPALIVE std::size_t naldrix_thumbnails_offset() { return last.thumbnails_offset; }

// The design as the machine sews it: naldrix_sewn_count records of four
// 32-bit numbers each (x, y, color block, flags).
EMSCRIPTEN_KEEPALIVE std::size_t naldrix_sewn_count() { return last.sewn_stitches.size(); }
EMSCRIPTEN_KEEPALIVE const naldrix::DesignStitch* naldrix_sewn_stitches() {
  return last.sewn_stitches.data();
}
// For each of those stitches, 1 where thread runs to it from the stitch
// before it (the start, (0, 0), for the first), 0 for a jump or a trim: the
// lines that every picture of the design draws.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* naldrix_sewn_lines() { return last.sews.data(); }
// The bounds of those lines, 0.1 mm, by which a picture centres the design;
// all 0 when nothing sews.
EMSCRIPTEN_KEEPALIVE int naldrix_sewn_left() { return static_cast<int>(last.sewn_bounds.min_x); }
EMSCRIPTEN_KEEPALIVE int naldrix_sewn_top() { return static_cast<int>(last.sewn_bounds.min_y); }
EMSCRIPTEN_KEEPALIVE int naldrix_sewn_right() { return static_cast<int>(last.sewn_bounds.max_x); }
EMSCRIPTEN_KEEPALIVE int naldrix_sewn_bottom() { return static_cast<int>(last.sewn_bounds.max_y); }
// The color blocks of the sewn design (at least one per thumbnail), and the
// PEC color index of each, or -1 when its color list does not reach it.
EMSCRIPTEN_KEEPALIVE std::size_t naldrix_sewn_color_blocks() { return last.sewn_color_indices.size(); }
EMSCRIPTEN_KEEPALIVE int naldrix_sewn_color_index(std::size_t color_block) {
  return color_block < last.sewn_color_indices.size() ? last.sewn_color_indices[color_block] : -1;
}

// The thread palette: the color (0xRRGGBB, -1 when the palette does not
// hold the index), the name and the code of a PEC color index.
EMSCRIPTEN_KEEPALIVE int naldrix_thread_rgb(int pec_color_index) {
  const auto thread = naldrix::thread_color_of(pec_color_index);
  if (!thread) return -1;
  return (thread->red << 16) | (thread->green << 8) | thread->blue;
}
// The palette's names are zero-terminated texts.
EMSCRIPTEN_KEEPALIVE const char* naldrix_thread_name(int pec_color_index) {
  const auto thread = naldrix::thread_color_of(pec_color_index);
  return thread ? thread->name.data() : "";
}
EMSCRIPTEN_KEEPALIVE int naldrix_thread_code(int pec_color_index) {
  const auto thread = naldrix::thread_color_of(pec_color_index);
  return thread ? static_cast<int>(thread->code) : -1;
}

}  // extern "C"
