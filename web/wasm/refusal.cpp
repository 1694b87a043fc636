// The refusal's reason found from the bytes, by the checks the converter
// makes, in the order of the questions a person asks about a file: is it a
// PEC file at all, does the design fit, is it whole, does it hold together.

#include "web/wasm/refusal.h"

#include "pec/pec_image.h"
#include "pec/pec_stitch.h"
#include "pec/stitch_walk.h"
#include "pes/path_names.h"
#include "pes/pes_version.h"
#include "web/wasm/web_conversion.h"

namespace naldrix::web {

namespace {

// The stream as the CSewSeg body reads it, up to the thumbnails: a lone
// 0xFE is a color change whose two following bytes are skipped. `stream_end`
// is where the quarter turn and the thumbnails find its end mark.
Refusal refusal_of_sewing_walk(const PecView& design, const PecStreamEnd& stream_end) {
  const ByteSpan bytes = design.bytes().first(design.thumbnail_start());
  const std::size_t last_end_byte = stream_end.offset + stream_end.length;
  std::size_t pos = kStitchStreamStart;
  std::size_t color_changes = 0;
  for (;;) {
    const PecRecord record = pec_record_at(bytes, pos, ColorChangeRule::lead_byte);
    if (record == PecRecord::past_end || pos >= last_end_byte) return Refusal::end_mark_inside_color_change;
    if (record == PecRecord::end_mark) {
      if (pos + end_mark_length(bytes, pos) > last_end_byte) return Refusal::end_mark_inside_color_change;
      // The stream holds together: what is left is a count too large for
      // its field.
      return Refusal::count_too_large;
    }
    if (record == PecRecord::color_change) {
      if (++color_changes >= design.color_block_count()) return Refusal::more_color_changes_than_announced;
      pos += kColorChangeLength;
      continue;
    }
    const auto stitch = decode_pec_stitch(bytes, pos);
    if (!stitch) return Refusal::end_mark_inside_color_change;
    pos = stitch->next;
  }
}

Refusal refusal_of_bytes(ByteSpan pec) {
  if (pec.size() > kMaximumPecSize) return Refusal::file_too_large;
  const auto design = PecView::of(pec);
  if (!design) return Refusal::too_short;
  if (!has_pec_magic(pec)) return Refusal::not_pec;
  if (!choose_pes_version(design->width_01mm(), design->height_01mm())) return Refusal::larger_than_every_hoop;
  const auto stream_end = find_stream_end(pec);
  if (!stream_end) return Refusal::no_end_mark;
  if (design->thumbnail_start() > pec.size()) return Refusal::thumbnails_past_end;
  if (design->thumbnail_start() < stream_end->offset + stream_end->length) return Refusal::thumbnails_inside_stream;
  return refusal_of_sewing_walk(*design, *stream_end);
}

}  // namespace

void classify_refusal(ByteSpan pec, std::string_view file_name, WebConversion& conversion) {
  switch (conversion.result) {
    case kResultOk:
      conversion.refusal = Refusal::none;
      return;
    case kResultFileError:
      conversion.refusal =
          output_would_replace_input(file_name) ? Refusal::output_replaces_input : Refusal::out_of_memory;
      return;
    case kResultNotConvertible:
      conversion.refusal = refusal_of_bytes(pec);
      if (conversion.refusal == Refusal::larger_than_every_hoop) {
        const auto design = PecView::of(pec);
        conversion.facts.width_01mm = design->width_01mm();
        conversion.facts.height_01mm = design->height_01mm();
      }
      return;
  }
}

}  // namespace naldrix::web
