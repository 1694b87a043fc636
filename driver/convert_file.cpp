#include "driver/convert_file.h"

#include <atomic>
#include <system_error>
#include <thread>

#include "system/files.h"
#include "system/heap_memory.h"

namespace naldrix::driver {

namespace {

// From this size on a design converts sooner with its embedded section
// made on a thread of its own, beside the head; a smaller one converts in
// less time than a thread takes to start.
constexpr std::size_t kTwoThreadMinimumSize = 128 * 1024;

// The conversion, its two halves side by side for a large design. Should
// the thread not have begun its half by the time the head is made, or not
// start at all, the half is made here: it runs once either way.
Conversion convert_bytes(ByteSpan pec, std::string_view design_path, Memory& memory) {
  if (pec.size() < kTwoThreadMinimumSize) return convert_pec_bytes(pec, design_path, memory);
  HalvedConversion halves(pec, design_path, memory);
  std::atomic<bool> embedded_taken{false};
  const auto make_embedded_section_once = [&] {
    if (!embedded_taken.exchange(true)) halves.make_embedded_section();
  };
  std::thread side;
  try {
    side = std::thread(make_embedded_section_once);
  } catch (const std::system_error&) {
    // No thread to be had: both halves here.
  }
  halves.make_head();
  make_embedded_section_once();
  if (side.joinable()) side.join();
  return halves.finish();
}

}  // namespace

Refusal read_pec_file(const system::NativePath& input, OwnedBytes& pec) {
  if (names_pes_file(input)) return Refusal::output_replaces_input;
  return system::read_whole_file(input, kMaxPecFileSize, system::heap_memory(), pec);
}

Conversion convert_read_file(ByteSpan pec, const system::NativePath& input) {
  return convert_bytes(pec, system::design_path_text(input), system::heap_memory());
}

FileConversion convert_pec_file(const system::NativePath& input, const system::NativePath& output) {
  FileConversion result;
  OwnedBytes pec;
  result.refusal = read_pec_file(input, pec);
  if (result.refusal != Refusal::none) return result;
  const Conversion conversion = convert_read_file(pec.bytes(), input);
  result.facts = conversion.facts;
  result.refusal = conversion.refusal;
  if (result.refusal != Refusal::none) return result;
  result.refusal = system::write_file_replacing(output, conversion.file.parts());
  return result;
}

}  // namespace naldrix::driver
