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
Conversion convert_bytes(ByteSpan pec, std::string_view design_name, Memory& memory) {
  if (pec.size() < kTwoThreadMinimumSize) return convert_pec_bytes(pec, design_name, memory);
  HalvedConversion halves(pec, design_name, memory);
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

Refusal read_pec_file(const system::NativePath& input, OwnedBytes& pec, system::FileIdentity& identity) {
  if (names_pes_file(input)) return Refusal::output_replaces_input;
  return system::read_whole_file(input, kMaxPecFileSize, system::heap_memory(), pec, identity);
}

DesignName design_name_of(const system::NativePath& input) {
#if defined(_WIN32)
  if (const auto ansi = system::ansi_design_name(input)) return *ansi;
#endif
  return design_name_of_unicode_path(system::utf8_text(input));
}

Conversion convert_read_file(ByteSpan pec, const system::NativePath& input) {
  const DesignName name = design_name_of(input);
  return convert_bytes(pec, name.text(), system::heap_memory());
}

FileConversion convert_pec_file(const system::NativePath& input, const system::NativePath& output) {
  FileConversion result;
  OwnedBytes pec;
  system::FileIdentity identity;
  result.refusal = read_pec_file(input, pec, identity);
  if (result.refusal != Refusal::none) return result;
  const Conversion conversion = convert_read_file(pec.bytes(), input);
  result.facts = conversion.facts;
  result.refusal = conversion.refusal;
  if (result.refusal != Refusal::none) return result;
  result.refusal = system::write_file_replacing(output, conversion.file.parts(), {&identity, 1});
  return result;
}

}  // namespace naldrix::driver
