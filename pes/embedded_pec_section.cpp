#include "pes/embedded_pec_section.h"

#include <algorithm>
#include <array>

#include "pec/quarter_turn.h"
#include "pes/version_header.h"
#include "thumbnail/thumbnail_renderer.h"

namespace naldrix {

namespace {

ResultCode append_thumbnails(const PecView& image, std::size_t color_table_count,
                             OutputBuffer& buffer) {
  ByteBlock pictures = ByteBlock::allocate((color_table_count + 1) * kThumbnailBytes);
  if (pictures.empty() ||
      !render_thumbnails(pictures.data(), kThumbnailFrameTemplate, image, color_table_count)) {
    return kResultFileError;
  }
  append_bytes(pictures.data(), kThumbnailBytes, color_table_count + 1, buffer);
  return kResultOk;
}

// 128 bytes: the color count field and the color indices after it, the
// rest spaces.
void append_trailer(const PecView& image, OutputBuffer& buffer) {
  std::array<std::uint8_t, kTrailerLength> trailer;
  trailer.fill(' ');
  const std::size_t copied = std::min(image.color_block_count(), kTrailerLength);
  std::copy_n(image.bytes().begin() + kColorCountField, copied, trailer.begin());
  append_bytes(trailer.data(), 1, trailer.size(), buffer);
}

}  // namespace

ResultCode write_embedded_pec_section(const PecView& image, PesVersion version, bool rotate_flag,
                                      std::size_t color_table_count, OutputBuffer& buffer) {
  const std::size_t section_offset = buffer.offset();
  if (section_offset > 0xFFFFFFFF) return kResultNotConvertible;
  patch_u32(buffer, kPecSectionOffsetField, static_cast<std::uint32_t>(section_offset));

  PecImage turned;
  PecView sewn = image;
  if (rotate_flag) {
    const int turns = version == PesVersion::v55 ? 3 : 1;
    if (const ResultCode code = rotate_quarter_turns(image, turns, turned); code != kResultOk) return code;
    sewn = *PecView::of(turned.bytes());
  }

  const std::size_t thumbnail_start = sewn.thumbnail_start();
  if (thumbnail_start < kPecSectionStart || thumbnail_start > sewn.size()) return kResultNotConvertible;
  append_bytes(sewn.bytes().data() + kPecSectionStart, 1, thumbnail_start - kPecSectionStart, buffer);
  if (const ResultCode code = append_thumbnails(sewn, color_table_count, buffer); code != kResultOk) {
    return code;
  }
  append_trailer(sewn, buffer);
  return kResultOk;
}

}  // namespace naldrix
