// Whether a PES file on disk is whole: what a run that keeps existing files
// asks before it leaves one in place. Every read goes through the checked
// reader, whatever the bytes.

#include "naldrix.h"
#include "pec/pec_bytes.h"
#include "pec/pec_image.h"
#include "pec/pes_embedded_image.h"
#include "machine_previews/frame_template.h"

namespace naldrix {

namespace {

constexpr std::size_t kMaxThumbnails = 1 + kMaxColorBlocks;  // the whole design's and one per color block
constexpr std::size_t kTrailerLength = PesFile::kTrailerLength;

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
  const auto embedded = pes_embedded_pec_image(bytes);
  if (!embedded) return false;
  const auto image = PecView::of(*embedded);
  if (!image || image->thumbnail_start() > image->size()) return false;
  const std::size_t after_thumbnails_start = image->size() - image->thumbnail_start();
  if (holds_whole_thumbnails(after_thumbnails_start)) return true;
  if (after_thumbnails_start < kTrailerLength || !holds_whole_thumbnails(after_thumbnails_start - kTrailerLength)) {
    return false;
  }
  return is_own_trailer(pes.last(kTrailerLength), image->color_fields());
}

}  // namespace naldrix
