#include "pes/embedded_pec_section.h"

#include <algorithm>
#include <array>

#include "pec/quarter_turn.h"
#include "pes/version_header.h"
#include "thumbnail/thumbnail_renderer.h"

namespace naldrix {

namespace {

// 128 bytes: the color count field and the color indices after it, the
// rest spaces.
void fill_trailer(const PecView& image, std::array<std::uint8_t, kTrailerLength>& trailer) {
  trailer.fill(' ');
  const std::size_t copied = std::min(image.color_block_count(), kTrailerLength);
  std::copy_n(image.bytes().begin() + kColorCountField, copied, trailer.begin());
}

}  // namespace

ResultCode prepare_embedded_pec_section(const PecView& image, PesVersion version, bool rotate_flag,
                                        PreparedPecSection& section) {
  section.image = image;
  if (rotate_flag) {
    const int turns = version == PesVersion::v55 ? 3 : 1;
    if (const ResultCode code = rotate_quarter_turns(image, turns, section.turned, &section.input_stream_end);
        code != kResultOk) {
      return code;
    }
    section.image = PecView::of(section.turned.bytes());
  }

  // The pictures are drawn for every color block that the image announces;
  // the file takes those of the blocks that its color table lists.
  const PecView& sewn = *section.image;
  section.pictures = ByteBlock::allocate((sewn.color_block_count() + 1) * kThumbnailBytes);
  if (section.pictures.empty()) return kResultFileError;
  PecStreamEnd sewn_end{0, 0};
  if (const ResultCode code = render_thumbnails(section.pictures.data(), kThumbnailFrameTemplate, sewn,
                                                sewn.color_block_count(), sewn_end);
      code != kResultOk) {
    return code;
  }
  if (!rotate_flag) section.input_stream_end = sewn_end;
  return kResultOk;
}

bool place_embedded_pec_section(OutputBuffer& buffer) {
  const std::size_t section_offset = buffer.offset();
  if (section_offset > 0xFFFFFFFF) return false;
  patch_u32(buffer, kPecSectionOffsetField, static_cast<std::uint32_t>(section_offset));
  return true;
}

std::optional<ByteSpan> embedded_image_bytes(const PecView& image) {
  const std::size_t thumbnail_start = image.thumbnail_start();
  if (thumbnail_start < kPecSectionStart || thumbnail_start > image.size()) return std::nullopt;
  return image.bytes().subspan(kPecSectionStart, thumbnail_start - kPecSectionStart);
}

ResultCode finish_embedded_pec_section(const PreparedPecSection& section, std::size_t color_table_count,
                                       OutputBuffer& buffer, EmbeddedPecBytes& bytes) {
  const PecView& sewn = *section.image;
  if (color_table_count > sewn.color_block_count()) return kResultNotConvertible;
  if (!place_embedded_pec_section(buffer)) return kResultNotConvertible;
  const auto image = embedded_image_bytes(sewn);
  if (!image) return kResultNotConvertible;
  bytes.image = *image;
  bytes.thumbnails = section.pictures.bytes().first((color_table_count + 1) * kThumbnailBytes);
  fill_trailer(sewn, bytes.trailer);
  return kResultOk;
}

}  // namespace naldrix
