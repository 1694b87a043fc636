#pragma once

#include <cstddef>
#include <string_view>

#include "naldrix.h"
#include "pes/output_buffer.h"
#include "pes/thread_list.h"

namespace naldrix {

// File offset of the u32 that receives the offset of the embedded PEC
// section; the header appends it as 0.
inline constexpr std::size_t kPecSectionOffsetField = 8;

// What the header says of the design.
struct HeaderFields {
  PesVersion version;
  HoopSize hoop;                          // upright, as the machine holds it
  bool turned;                            // the design fits the hoop only turned
  std::string_view design_name;           // version 4 only
  const DistinctColors& distinct_colors;  // version 55 only: the thread list
};

// Appends the version header at the cursor.
void write_version_header(const HeaderFields& fields, OutputBuffer& buffer);

}  // namespace naldrix
