#include "web/wasm/web_conversion.h"

#include <algorithm>

#include "naldrix_names.h"
#include "system/memory/heap_memory.h"

namespace naldrix::web {

namespace {

std::string output_name_of(std::string_view file_name) {
  return std::string(file_name.substr(0, output_path_stem(file_name))) + std::string(kOutputExtension);
}

// The stitches as the walk of the sewn lines gives them, each with whether
// it sews.
class SewnDesignOf final : public SewnLineVisitor {
 public:
  explicit SewnDesignOf(WebConversion& conversion) : conversion_(conversion) {}
  void stitches(std::span<const SewnStitch> stitches) override {
    for (const SewnStitch& stitch : stitches) {
      conversion_.sewn_stitches.push_back(
          {static_cast<std::int32_t>(stitch.x), static_cast<std::int32_t>(stitch.y), stitch.color_block, stitch.flags});
      conversion_.sews.push_back(stitch.sews ? 1 : 0);
    }
  }

 private:
  WebConversion& conversion_;
};

// The facts, stitches and colors of a conversion's design as the machine
// sews it: the stitches of the embedded PEC section, after the turn.
void take_design(const Conversion& converted, WebConversion& conversion) {
  conversion.facts = converted.facts;
  const ByteSpan sewn = converted.file.embedded_pec_image();
  SewnDesignOf design(conversion);
  conversion.sewn_bounds = walk_sewn_lines(sewn, design).value_or(SewnLineBounds{});
  std::size_t color_blocks = converted.facts.color_blocks;
  if (!conversion.sewn_stitches.empty()) {
    color_blocks = std::max(color_blocks, std::size_t(conversion.sewn_stitches.back().color_block) + 1);
  }
  for (std::size_t block = 0; block < color_blocks; ++block) {
    conversion.sewn_color_indices.push_back(design_color_index(sewn, block));
  }
}

// A PES file's embedded image is a PEC file but for its magic: as one, the
// conversion tells its facts and draws it as it lies, since it fits its
// hoop upright.
void show_pes_design(ByteSpan pes, WebConversion& conversion) {
  OwnedBytes pec;
  if (pec_file_of_pes(pes, system::heap_memory(), pec) != Refusal::none) return;
  const Conversion converted = convert_pec_bytes(pec.bytes(), "", system::heap_memory());
  if (converted.refusal != Refusal::none) return;
  take_design(converted, conversion);
  conversion.shows_pes_design = true;
}

}  // namespace

void convert_for_web(ByteSpan pec, std::string_view file_name, WebConversion& conversion) {
  conversion = WebConversion{};
  if (names_pes_file(file_name)) {
    conversion.refusal = Refusal::output_replaces_input;
    show_pes_design(pec, conversion);
  } else {
    // The name in Windows-1252, as the program on Linux writes it.
    const DesignName name = design_name_of_unicode_path(file_name);
    const Conversion converted = convert_pec_bytes(pec, name.text(), system::heap_memory());
    conversion.refusal = converted.refusal;
    conversion.facts = converted.facts;
    if (converted.refusal == Refusal::none) {
      const auto parts = converted.file.parts();
      for (const ByteSpan part : parts) conversion.pes.insert(conversion.pes.end(), part.begin(), part.end());
      conversion.thumbnails_offset = parts[0].size() + parts[1].size();
      take_design(converted, conversion);
    }
  }
  conversion.result = result_code_of(conversion.refusal);
  if (concerns_output(conversion.refusal)) conversion.output_name = output_name_of(file_name);
}

}  // namespace naldrix::web
