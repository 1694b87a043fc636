#pragma once

// The seed corpus of the fuzzer: small PEC designs made by the tests' PEC
// builder, for every version, upright and turned, with the stitch code's
// forms, flags, color changes and end marks.

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/pec_builder.h"

namespace naldrix::fuzzing {

struct SeedDesign {
  std::string name;  // letters, digits and '_' only
  testing::Bytes bytes;
};

std::vector<SeedDesign> seed_designs();

// Test names show a seed by its name.
inline void PrintTo(const SeedDesign& seed, std::ostream* out) { *out << seed.name; }

}  // namespace naldrix::fuzzing
