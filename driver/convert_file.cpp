#include "driver/convert_file.h"

#include "system/files.h"
#include "system/heap_memory.h"

namespace naldrix::driver {

FileConversion convert_pec_file(const system::NativePath& input, const system::NativePath& output) {
  FileConversion result;
  if (names_pes_file(input)) {
    result.refusal = Refusal::output_replaces_input;
    return result;
  }
  Memory& memory = system::heap_memory();
  OwnedBytes pec;
  result.refusal = system::read_whole_file(input, kMaxPecFileSize, memory, pec);
  if (result.refusal != Refusal::none) return result;
  const Conversion conversion = convert_pec_bytes(pec.bytes(), system::design_path_text(input), memory);
  result.facts = conversion.facts;
  result.refusal = conversion.refusal;
  if (result.refusal != Refusal::none) return result;
  const auto parts = conversion.file.parts();
  result.refusal = system::write_file_replacing(output, parts);
  return result;
}

}  // namespace naldrix::driver
