#include "tests/support/memory_conversion.h"

#include "naldrix_names.h"
#include "system/memory/heap_memory.h"

namespace naldrix::testing {

Bytes bytes_of(const PesFile& file) {
  Bytes bytes;
  for (const ByteSpan part : file.parts()) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

MemoryConversion convert_pec_in_memory(const Bytes& pec, const std::string& input_path) {
  const DesignName name = design_name_of_unicode_path(input_path);
  const Conversion conversion = convert_pec_bytes(ByteSpan(pec), name.text(), system::heap_memory());
  MemoryConversion result;
  result.refusal = conversion.refusal;
  result.result = conversion.result();
  result.facts = conversion.facts;
  if (conversion.refusal == Refusal::none) result.pes = bytes_of(conversion.file);
  return result;
}

Bytes convert_in_memory(const Bytes& pec, const std::string& input_path) {
  return convert_pec_in_memory(pec, input_path).pes;
}

}  // namespace naldrix::testing
