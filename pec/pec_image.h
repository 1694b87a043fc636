#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "pec/byte_block.h"

namespace naldrix {

// Offsets of the fields of a PEC file that the converter reads. Multi-byte
// values are little-endian.
inline constexpr std::size_t kPecMagicLength = 8;        // "#PEC0001", any letter case
inline constexpr std::size_t kPecSectionStart = 8;       // the PEC section proper begins here
inline constexpr std::size_t kColorCountField = 56;      // u8: color blocks minus one
inline constexpr std::size_t kColorListStart = 57;       // u8 each: PEC color index per block
inline constexpr std::size_t kThumbnailOffsetField = 522;  // u24: thumbnails at 520 + value
inline constexpr std::size_t kThumbnailOffsetBase = 520;
inline constexpr std::size_t kThumbnailOffsetMax = 0xFFFFFF;  // the field is 24 bits wide
inline constexpr std::size_t kWidthField = 528;          // u16: design width, 0.1 mm
inline constexpr std::size_t kHeightField = 530;         // u16: design height, 0.1 mm
inline constexpr std::size_t kStitchStreamStart = 536;   // first byte of the stitch stream

// The fixed header and at least the one byte of an end mark.
inline constexpr std::size_t kMinimumPecSize = kStitchStreamStart + 1;
// Sizes and offsets of a PEC file are signed 32-bit values on the machines
// that read them; nothing larger is taken in.
inline constexpr std::size_t kMaximumPecSize = 0x7FFFFFFF;

// A whole PEC file held in memory.
struct PecImage {
  ByteBlock block;
  ByteSpan bytes() const { return block.bytes(); }
};

// True when the first bytes read "#PEC0001", letters compared without
// regard to ASCII case.
bool has_pec_magic(ByteSpan bytes);

// Reads the fixed fields of a PEC file that is at least kMinimumPecSize
// bytes long; `of` refuses anything shorter, so the reads below cannot
// leave the image.
class PecView {
 public:
  static std::optional<PecView> of(ByteSpan bytes);

  ByteSpan bytes() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }

  std::uint16_t width_01mm() const { return u16_at(kWidthField); }
  std::uint16_t height_01mm() const { return u16_at(kHeightField); }
  // Number of color blocks that the header announces: 1 to 256.
  std::size_t color_block_count() const { return std::size_t{bytes_[kColorCountField]} + 1; }
  // PEC color index of color block `block`, which must be below
  // color_block_count() (the list always lies inside the header).
  std::uint8_t color_index(std::size_t block) const { return bytes_[kColorListStart + block]; }
  // File offset at which the file's own thumbnails begin.
  std::size_t thumbnail_start() const;

 private:
  explicit PecView(ByteSpan bytes) : bytes_(bytes) {}
  std::uint16_t u16_at(std::size_t offset) const {
    return static_cast<std::uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
  }

  ByteSpan bytes_;
};

}  // namespace naldrix
