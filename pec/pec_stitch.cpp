#include "pec/pec_stitch.h"

#include "pec/pec_image.h"

namespace naldrix {

namespace {

std::uint8_t* encode_coordinate(int v, std::uint8_t flag_bits, std::uint8_t* out) {
  if (flag_bits == 0 && v >= 0 && v <= kShortFormMax) {
    *out++ = static_cast<std::uint8_t>(v);
  } else if (flag_bits == 0 && v >= kShortFormMin && v < 0) {
    *out++ = static_cast<std::uint8_t>(v + 128);
  } else {
    const unsigned bits = static_cast<unsigned>(v) & 0x0FFF;
    *out++ = static_cast<std::uint8_t>(kLongFormBit | flag_bits | (bits >> 8));
    *out++ = static_cast<std::uint8_t>(bits & 0xFF);
  }
  return out;
}

}  // namespace

std::uint8_t* encode_pec_stitch(int x, int y, std::uint8_t flag_bits, std::uint8_t* out) {
  out = encode_coordinate(x, flag_bits, out);
  return encode_coordinate(y, flag_bits, out);
}

std::optional<PecStreamEnd> find_stream_end(ByteSpan bytes) {
  std::size_t pos = kStitchStreamStart;
  for (;;) {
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
