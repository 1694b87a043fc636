#pragma once

// The converter's entries: PEC bytes to PES bytes in memory, and one PEC
// file to the PES file beside it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "pec/byte_block.h"
#include "pec/result_code.h"
#include "pes/embedded_pec_section.h"
#include "pes/output_buffer.h"
#include "pes/pes_version.h"

namespace naldrix {

// What a successful conversion found out about the design.
struct ConversionFacts {
  PesVersion version = PesVersion::v1;
  bool turned = false;                // the embedded PEC section is turned
  std::uint16_t width_01mm = 0;       // unturned design size
  std::uint16_t height_01mm = 0;
  std::size_t color_blocks = 0;       // color-table entries: one thumbnail each
  HoopSize hoop = kSmallHoop;         // the hoop the design is placed in, upright
  std::size_t stitch_count = 0;       // stitch records of the design, jumps and trims
                                      // included, counted as the thumbnails count them
};

// Converts the PEC file `pec` into the PES file `pes` (which must be empty).
// `input_path` gives the version 4 design name. Returns kResultOk, or
// kResultNotConvertible for a file that is not a complete PEC design fitting
// a supported hoop, or kResultFileError when memory runs out; what `pes`
// holds after a failure is no file. `facts`, when given, is filled on
// success.
ResultCode convert_pec_bytes(ByteSpan pec, std::string_view input_path, OutputBuffer& pes,
                             ConversionFacts* facts = nullptr);

// The PES file as convert_pec_bytes builds it, before its parts are put
// together: `head` holds the file up to the embedded PEC section, whose
// bytes follow in `embedded` and lie in `pec` (or in the turned image that
// `section` holds) and in `section`. The file is the head followed by the
// bytes of parts().
struct PesFileParts {
  PreparedPecSection section;
  EmbeddedPecBytes embedded;

  std::array<ByteSpan, 3> parts() const {
    return {embedded.image, embedded.thumbnails, ByteSpan(embedded.trailer)};
  }
};

// Told the file's first bytes as soon as they are final, while the rest is
// still being made: the head, and for an upright design the embedded image
// after it. They can be written meanwhile. The call, made at most once,
// does not mean that the conversion will succeed.
struct FileStart {
  void (*take)(void* context, std::span<const ByteSpan> first_parts);
  void* context;
};

// Builds the PES file for `pec` into `head` (which must be empty) and
// `file`, as convert_pec_bytes would, with the same results. `pec` must
// outlive `file`. `start`, when given, is told the file's first bytes
// early; the file is still the head followed by the bytes of parts().
ResultCode build_pes_file(ByteSpan pec, std::string_view input_path, OutputBuffer& head,
                          PesFileParts& file, ConversionFacts* facts = nullptr,
                          const FileStart* start = nullptr);

// Initial room of the output buffer for an input of `input_size` bytes.
inline std::size_t initial_output_capacity(std::size_t input_size) { return 4 * input_size; }

// Converts the PEC file named by the zero-terminated path in `path` and
// writes the PES file beside it. Once the PES file is built the path is
// rewritten in place into the output path (`path` needs kOutputPathGrowth
// spare bytes for that); on earlier failures it is left as it was.
// Returns kResultOk when the file was written, kResultFileError when the
// input cannot be read or the output cannot be written (an existing file of
// that name then keeps its bytes), kResultNotConvertible otherwise.
ResultCode convert_pec_to_pes(std::span<char> path);

}  // namespace naldrix
