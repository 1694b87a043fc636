#pragma once

// The fixed header of a PEC file: where its fields lie, and a view that
// reads them once.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "naldrix.h"
#include "pec/pec_bytes.h"

namespace naldrix {

// Offsets of the fields of a PEC file that the converter reads. Multi-byte
// values are little-endian.
inline constexpr std::size_t kPecMagicLength = 8;          // "#PEC0001", any letter case
inline constexpr std::uint8_t kPecMagic[kPecMagicLength] = {'#', 'P', 'E', 'C', '0', '0', '0', '1'};  // as written
inline constexpr std::size_t kPecSectionStart = 8;         // the PEC section proper begins here
inline constexpr std::size_t kColorCountField = 56;        // u8: color blocks minus one
inline constexpr std::size_t kColorListStart = 57;         // u8 each: PEC color index per block
inline constexpr std::size_t kMaxColorBlocks = 256;        // what the color count field can announce
inline constexpr std::size_t kThumbnailOffsetField = 522;  // u24: thumbnails at 520 + value
inline constexpr std::size_t kThumbnailOffsetBase = 520;
inline constexpr std::size_t kThumbnailOffsetMax = 0xFFFFFF;  // the field is 24 bits wide
inline constexpr std::size_t kWidthField = 528;            // u16: design width, 0.1 mm
inline constexpr std::size_t kHeightField = 530;           // u16: design height, 0.1 mm
inline constexpr std::size_t kStitchStreamStart = 536;     // first byte of the stitch stream

// The fixed header and at least the one byte of an end mark.
inline constexpr std::size_t kMinimumPecSize = kStitchStreamStart + 1;

// True when the first bytes read "#PEC0001", letters compared without
// regard to ASCII case.
bool has_pec_magic(const PecBytes& bytes);

// The fixed fields of a PEC file, read once when the view is made.
class PecView {
 public:
  // Nothing when `bytes` are shorter than kMinimumPecSize.
  static std::optional<PecView> of(ByteSpan bytes);

  const PecBytes& bytes() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }

  std::uint16_t width_01mm() const { return width_01mm_; }
  std::uint16_t height_01mm() const { return height_01mm_; }
  // Number of color blocks that the header announces: 1 to 256.
  std::size_t color_block_count() const { return color_list_.size(); }
  // PEC color index of color block `block`; nothing for a block beyond
  // those announced.
  std::optional<std::uint8_t> color_index(std::size_t block) const {
    if (block >= color_list_.size()) return std::nullopt;
    return color_list_[block];
  }
  // The PEC color index of each announced color block.
  ByteSpan color_list() const { return color_list_; }
  // The color count field and the color indices after it, as the trailer
  // holds them.
  ByteSpan color_fields() const { return color_fields_; }
  // File offset at which the file's own thumbnails begin.
  std::size_t thumbnail_start() const { return thumbnail_start_; }

 private:
  explicit PecView(ByteSpan bytes) : bytes_(bytes) {}

  PecBytes bytes_;
  std::uint16_t width_01mm_ = 0;
  std::uint16_t height_01mm_ = 0;
  ByteSpan color_list_;
  ByteSpan color_fields_;
  std::size_t thumbnail_start_ = 0;
};

}  // namespace naldrix
