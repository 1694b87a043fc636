#include "pec/turned_image_writer.h"

namespace naldrix {

TurnedImageWriter::TurnedImageWriter(const PecView& image, int turns, Memory& memory) {
  const PecBytes& in = image.bytes();
  // A turned stream is about as long as the input's: the block grows should
  // it need more.
  if (const auto capacity = (CheckedSize(in.size()) + in.size() / 8 + 256).value()) {
    block_ = OwnedBytes::allocate(memory, *capacity);
  }
  ok_ = !block_.empty();
  if (const auto header = in.span(0, kStitchStreamStart)) put(*header);
  if (ok_ && turns % 2 == 1) {
    store_le16(block_.data() + kWidthField, image.height_01mm());
    store_le16(block_.data() + kHeightField, image.width_01mm());
  }
}

Refusal TurnedImageWriter::finish(const PecView& image, const PecStreamEnd& input_end, OwnedBytes& turned) {
  const std::size_t stream_end = pos_;
  put(image.bytes().from(input_end.offset));
  if (!ok_) return Refusal::out_of_memory;
  const auto thumbnail_offset = thumbnail_offset_after(stream_end, input_end.length);
  if (!thumbnail_offset) return Refusal::count_too_large;
  store_le24(block_.data() + kThumbnailOffsetField, *thumbnail_offset);
  if (!block_.resize(pos_)) return Refusal::out_of_memory;
  turned = std::move(block_);
  return Refusal::none;
}

}  // namespace naldrix
