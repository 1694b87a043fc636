#pragma once

// Converting PEC bytes with the in-memory converter, for tests.

#include <string>

#include "pes/convert.h"
#include "tests/support/pec_builder.h"

namespace naldrix::testing {

struct MemoryConversion {
  ResultCode result;
  Bytes pes;  // what the converter built; meaningless unless result is kResultOk
  ConversionFacts facts;
};

// Converts `pec` as if it had been read from `input_path`.
MemoryConversion convert_pec_in_memory(const Bytes& pec, const std::string& input_path = "design.pec");

// The PES bytes that the in-memory converter makes of `pec`; empty when it
// refuses them.
Bytes convert_in_memory(const Bytes& pec, const std::string& input_path);

}  // namespace naldrix::testing
