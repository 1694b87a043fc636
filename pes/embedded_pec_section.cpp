#include "pes/embedded_pec_section.h"

#include <algorithm>

#include "pec/checked_size.h"
#include "pec/quarter_turn.h"
#include "pes/pes_version.h"
#include "machine_previews/frame_template.h"
#include "machine_previews/thumbnail_renderer.h"

namespace naldrix {

namespace {

// The trailer: the image's color count field c and the bytes after it, c + 1
// of them but at most 128, the rest spaces.
void fill_trailer(const PecView& image, std::array<std::uint8_t, PesFile::kTrailerLength>& trailer) {
  trailer.fill(' ');
  const ByteSpan colors = image.color_fields();
  const std::size_t copied = std::min(colors.size() - 1, trailer.size());
  std::copy_n(colors.begin(), copied, trailer.begin());
}

// The bytes of the whole design's thumbnail and one for each of
// `color_blocks`; nothing when they do not fit a size.
std::optional<std::size_t> thumbnail_bytes(std::size_t color_blocks) {
  return ((CheckedSize(color_blocks) + 1) * kThumbnailBytes).value();
}

}  // namespace

Refusal make_embedded_image(const PecView& input, PesVersion version, bool turned, Memory& memory,
                            EmbeddedSection& section) {
  section.image = input.bytes().all();
  if (turned) {
    TurnedImage turned_image;
    if (const Refusal refusal = rotate_quarter_turns(input, quarter_turns_of(version), memory, turned_image);
        refusal != Refusal::none) {
      return refusal;
    }
    section.turned_image = std::move(turned_image.bytes);
    section.image = section.turned_image.bytes();
    section.input_stream_end = turned_image.input_end;
    section.input_stitches = turned_image.input_stitches;
  }
  return Refusal::none;
}

Refusal draw_embedded_thumbnails(Memory& memory, EmbeddedSection& section) {
  // A turned image holds the header and an end mark like its input.
  const auto embedded = PecView::of(section.image);
  if (!embedded) return Refusal::no_end_mark;

  // The pictures are drawn for every color block that the image announces;
  // the file takes those of the blocks that its color table lists.
  if (const auto pictures_size = thumbnail_bytes(embedded->color_block_count())) {
    section.pictures = OwnedBytes::allocate(memory, *pictures_size);
  }
  if (section.pictures.empty()) return Refusal::out_of_memory;
  ThumbnailPass pass;
  if (const Refusal refusal = render_thumbnails(section.pictures.data(), kThumbnailFrameTemplate, *embedded,
                                                embedded->color_block_count(), memory, pass);
      refusal != Refusal::none) {
    return refusal;
  }
  if (section.turned_image.empty()) {
    section.input_stream_end = pass.stream_end;
    section.input_stitches = pass.stitches;
  }
  return Refusal::none;
}

Refusal embedded_image_part(const EmbeddedSection& section, ByteSpan& image) {
  const auto embedded = PecView::of(section.image);
  if (!embedded) return Refusal::no_end_mark;
  const std::size_t thumbnail_start = embedded->thumbnail_start();
  if (thumbnail_start < kPecSectionStart || thumbnail_start > embedded->size()) return Refusal::thumbnails_past_end;
  image = section.image.subspan(kPecSectionStart, thumbnail_start - kPecSectionStart);
  return Refusal::none;
}

Refusal embedded_section_parts(const EmbeddedSection& section, std::size_t color_table_count,
                               EmbeddedSectionParts& parts) {
  const auto embedded = PecView::of(section.image);
  if (!embedded) return Refusal::no_end_mark;
  if (color_table_count > embedded->color_block_count()) return Refusal::more_color_changes_than_announced;
  if (const Refusal refusal = embedded_image_part(section, parts.image); refusal != Refusal::none) return refusal;
  const auto thumbnails_size = thumbnail_bytes(color_table_count);
  if (!thumbnails_size) return Refusal::count_too_large;
  parts.thumbnails = section.pictures.bytes().first(*thumbnails_size);
  fill_trailer(*embedded, parts.trailer);
  return Refusal::none;
}

}  // namespace naldrix
