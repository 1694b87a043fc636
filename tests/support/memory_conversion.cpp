#include "tests/support/memory_conversion.h"

namespace naldrix::testing {

MemoryConversion convert_pec_in_memory(const Bytes& pec, const std::string& input_path) {
  OutputBuffer pes(initial_output_capacity(pec.size()));
  MemoryConversion conversion;
  conversion.result = convert_pec_bytes(ByteSpan(pec), input_path, pes, &conversion.facts);
  conversion.pes.assign(pes.bytes().begin(), pes.bytes().end());
  return conversion;
}

Bytes convert_in_memory(const Bytes& pec, const std::string& input_path) {
  MemoryConversion conversion = convert_pec_in_memory(pec, input_path);
  return conversion.result == kResultOk ? std::move(conversion.pes) : Bytes{};
}

}  // namespace naldrix::testing
