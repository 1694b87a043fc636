#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "pec/byte_block.h"
#include "pec/pec_image.h"
#include "pec/result_code.h"
#include "pec/stitch_walk.h"
#include "pes/output_buffer.h"
#include "pes/pes_version.h"

namespace naldrix {

inline constexpr std::size_t kTrailerLength = 128;

// The embedded PEC section, made before it is written: the image that goes
// into the file and its thumbnails, and where the input's stream ends as
// the walks that made them found it.
struct PreparedPecSection {
  PecImage turned;                // the turned image; empty when the section is upright
  std::optional<PecView> image;   // the input, or the turned image
  ByteBlock pictures;             // the whole design's thumbnail, then one per announced color block
  PecStreamEnd input_stream_end{0, 0};
};

// Makes the section for `image`: turned once for versions 1 and 4 and three
// times for version 55 when `rotate_flag` is set, and the thumbnails of the
// image that goes into the file. Fails with kResultNotConvertible when the
// input's stream has no end mark or a turn fails, and with kResultFileError
// when memory cannot be had.
ResultCode prepare_embedded_pec_section(const PecView& image, PesVersion version, bool rotate_flag,
                                        PreparedPecSection& section);

// The bytes of the embedded section, in file order: the prepared image's
// bytes from offset 8 up to its thumbnails, the thumbnail of the whole
// design and of each color block of the color table, and the trailer. The
// first two lie in the image and in the prepared section.
struct EmbeddedPecBytes {
  ByteSpan image;
  ByteSpan thumbnails;
  std::array<std::uint8_t, kTrailerLength> trailer;
};

// Patches the offset of the embedded PEC section at file offset 8 to the
// buffer's cursor, where the section is to follow. False when the offset
// does not fit its field.
bool place_embedded_pec_section(OutputBuffer& buffer);

// The image's bytes that go into the file: from offset 8 up to its
// thumbnails; nothing when its thumbnail offset lies outside it.
std::optional<ByteSpan> embedded_image_bytes(const PecView& image);

// Places the section (place_embedded_pec_section) and gives its bytes for
// `color_table_count` color blocks, which is at most the color blocks that
// the image announces.
ResultCode finish_embedded_pec_section(const PreparedPecSection& section, std::size_t color_table_count,
                                       OutputBuffer& buffer, EmbeddedPecBytes& bytes);

}  // namespace naldrix
