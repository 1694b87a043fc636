#pragma once

// Large designs for the benchmarks and for tests that need many stitches:
// made like the output of an embroidery program (fill areas, running
// stitches and satin columns, reached by trims and jumps), seeded, so that
// the same shape always gives the same bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pes/pes_version.h"
#include "tests/support/pec_builder.h"

namespace naldrix::testing {

struct LargeDesignShape {
  PesVersion version = PesVersion::v1;
  bool turned = false;        // the design fits the version's hoop only turned
  std::size_t stitches = 0;   // stitch records of the stream, jumps and trims included
  std::size_t color_blocks = 1;  // 1 to 256
  std::uint64_t seed = 1;
};

// Width and height of the design box of a version and orientation, in
// 0.1 mm: close to the hoop's size, so that the version and the turn are
// the ones asked for.
struct DesignBox {
  std::uint16_t width_01mm;
  std::uint16_t height_01mm;
};
DesignBox large_design_box(PesVersion version, bool turned);

// The PEC file of the shape. Every stitch ends inside the box. With at
// least 720 stitches per color block, a seed gives the same stitch records
// whatever the number of color blocks: the blocks differ only in the color
// changes between them.
Bytes large_design(const LargeDesignShape& shape);

// A file name that tells the shape, e.g. "v55-turned-1000000st-256c.pec".
std::string large_design_name(const LargeDesignShape& shape);

// A small companion of the large designs, with the rare records that they
// lack: moves at the ends of the long form's range, a flag bit of no
// meaning, a trim that moves nowhere before a color change, two color
// changes in a row and a run longer than a stitch block. Five color blocks.
Bytes rare_records_design(std::uint16_t width_01mm, std::uint16_t height_01mm, const Bytes& end_mark);

// A design that needs the quarter turn and more memory than a process
// limited in its address space may have: a stream of 12 MiB of short
// stitches and 32 MiB of bytes behind it that the conversion carries but
// does not read, 44 MiB in all. Its turned image is an eighth more than the
// input; its head, two and an eighth times the stream, 25.5 MiB.
Bytes memory_hungry_design();

// The limits on a process's address space under which it cannot have the
// memory_hungry_design's input, and then its turned image.
struct AddressSpaceLimit {
  const char* what;
  long bytes;
};
inline constexpr AddressSpaceLimit kMemoryHungryLimits[] = {
    {"no room for the input", 22L * 1024 * 1024},
    {"no room for the turned image", 70L * 1024 * 1024},
};

// Every combination of 200,000 and 1,000,000 stitches, 1, 16, 64 and 256
// color blocks, upright and turned, for each version.
std::vector<LargeDesignShape> large_design_matrix();

// Designs of the sizes that users have, 7 to 210 KB: 2,000 to 100,000
// stitches in 12 colors, upright (version 1) and turned (version 55).
std::vector<LargeDesignShape> real_sized_design_matrix();

}  // namespace naldrix::testing
