#include "pec/pec_image.h"

namespace naldrix {

namespace {

constexpr char kPecMagic[kPecMagicLength + 1] = "#PEC0001";

std::uint8_t ascii_lower(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<std::uint8_t>(c - 'A' + 'a') : c;
}

}  // namespace

bool has_pec_magic(ByteSpan bytes) {
  if (bytes.size() < kPecMagicLength) return false;
  for (std::size_t i = 0; i < kPecMagicLength; ++i) {
    if (ascii_lower(bytes[i]) != ascii_lower(static_cast<std::uint8_t>(kPecMagic[i]))) return false;
  }
  return true;
}

std::optional<PecView> PecView::of(ByteSpan bytes) {
  if (bytes.size() < kMinimumPecSize) return std::nullopt;
  return PecView(bytes);
}

std::size_t PecView::thumbnail_start() const {
  const std::size_t offset = bytes_[kThumbnailOffsetField] |
                             (std::size_t{bytes_[kThumbnailOffsetField + 1]} << 8) |
                             (std::size_t{bytes_[kThumbnailOffsetField + 2]} << 16);
  return kThumbnailOffsetBase + offset;
}

}  // namespace naldrix
