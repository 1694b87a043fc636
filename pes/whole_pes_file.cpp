// Whether a PES file on disk is whole: what a run that keeps existing files
// asks before it leaves one in place. Every read goes through the checked
// reader, whatever the bytes.

#include "naldrix.h"
#include "pec/pec_bytes.h"
#include "pec/pec_image.h"
#include "thumbnail/frame_template.h"

namespace naldrix {

namespace {

constexpr std::size_t kPesMagicLength = 8;            // "#PES" and four digits
constexpr std::size_t kPecSectionOffsetField = 8;     // u32: where the PEC section begins
constexpr std::size_t kMaxThumbnails = 257;           // the whole design's and one per color block
constexpr std::size_t kTrailerLength = PesFile::kTrailerLength;

bool has_pes_magic(const PecBytes& bytes) {
  const auto magic = bytes.span(0, kPesMagicLength);
  if (!magic || (*magic)[0] != '#' || (*magic)[1] != 'P' || (*magic)[2] != 'E' || (*magic)[3] != 'S') return false;
  for (std::size_t i = 4; i < kPesMagicLength; ++i) {
    if ((*magic)[i] < '0' || (*magic)[i] > '9') return false;
  }
  return true;
}

std::optional<std::uint32_t> u32(const PecBytes& bytes, std::size_t pos) {
  const auto low = bytes.u16(pos);
  const auto high = bytes.u16(pos + 2);
  if (!low || !high) return std::nullopt;
  return std::uint32_t{*low} | std::uint32_t{*high} << 16;
}

// The trailer this library writes: the PEC header's color count and the
// color indices after it, as many as fit, the rest spaces.
bool is_own_trailer(ByteSpan trailer, ByteSpan color_fields) {
  for (std::size_t i = 0; i < trailer.size(); ++i) {
    const std::uint8_t expected = i + 1 < color_fields.size() ? color_fields[i] : ' ';
    if (trailer[i] != expected) return false;
  }
  return true;
}

bool holds_whole_thumbnails(std::size_t length) {
  return length >= kThumbnailBytes && length % kThumbnailBytes == 0 && length / kThumbnailBytes <= kMaxThumbnails;
}

}  // namespace

bool is_whole_pes_file(ByteSpan pes) {
  const PecBytes bytes(pes);
  if (!has_pes_magic(bytes)) return false;
  const auto section = u32(bytes, kPecSectionOffsetField);
  if (!section || *section < kPecSectionOffsetField + 4) return false;
  // The PEC section is a PEC image without its first eight bytes: its
  // fields lie that much before the PEC file's offsets.
  const std::size_t image_start = *section - kPecSectionStart;
  const auto image = PecView::of(bytes.from(image_start));
  if (!image || image->thumbnail_start() > image->size()) return false;
  const std::size_t after_thumbnails_start = image->size() - image->thumbnail_start();
  if (holds_whole_thumbnails(after_thumbnails_start)) return true;
  if (after_thumbnails_start < kTrailerLength || !holds_whole_thumbnails(after_thumbnails_start - kTrailerLength)) {
    return false;
  }
  return is_own_trailer(pes.last(kTrailerLength), image->color_fields());
}

}  // namespace naldrix
