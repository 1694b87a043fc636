#include "pec/pec_stitch.h"

#include "pec/pec_image.h"

namespace naldrix {

std::optional<PecStreamEnd> find_stream_end(ByteSpan bytes) {
  std::size_t pos = kStitchStreamStart;
  for (;;) {
    if (const auto stitch = decode_short_pec_stitch(bytes, pos)) {
      pos = stitch->next;
      continue;
    }
    switch (pec_record_at(bytes, pos, ColorChangeRule::lead_and_marker)) {
      case PecRecord::end_mark:
        return PecStreamEnd{pos, end_mark_length(bytes, pos)};
      case PecRecord::past_end:
        return std::nullopt;
      case PecRecord::color_change:
        pos += kColorChangeLength;
        break;
      case PecRecord::stitch: {
        const auto stitch = decode_pec_stitch(bytes, pos);
        if (!stitch) return std::nullopt;
        pos = stitch->next;
        break;
      }
    }
  }
}

}  // namespace naldrix
