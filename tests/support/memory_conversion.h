#pragma once

// Converting PEC bytes with the in-memory converter, for tests.

#include <string>

#include "naldrix.h"
#include "tests/support/pec_builder.h"

namespace naldrix::testing {

struct MemoryConversion {
  Refusal refusal = Refusal::none;
  ResultCode result = kResultOk;
  Bytes pes;  // the PES file's bytes; empty unless the conversion succeeded
  ConversionFacts facts;
};

// Converts `pec` as if it had been read from `input_path`.
MemoryConversion convert_pec_in_memory(const Bytes& pec, const std::string& input_path = "design.pec");

// The PES bytes that the in-memory converter makes of `pec`; empty when it
// refuses them.
Bytes convert_in_memory(const Bytes& pec, const std::string& input_path);

// The bytes of a converted file, its parts put together.
Bytes bytes_of(const PesFile& file);

}  // namespace naldrix::testing
