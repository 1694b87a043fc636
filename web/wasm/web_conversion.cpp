#include "web/wasm/web_conversion.h"

#include <algorithm>

#include "pec/stitch_walk.h"
#include "pes/path_names.h"
#include "pes/version_header.h"

namespace naldrix::web {

namespace {

// The output name by the program's rule; empty when it cannot be formed.
std::string output_name_of(std::string_view file_name) {
  std::vector<char> text(file_name.size() + kOutputPathGrowth + 1, '\0');
  file_name.copy(text.data(), file_name.size());
  if (!form_output_path(text)) return {};
  return text.data();
}

std::vector<SewnStitch> sewn_stitches_of(const PecView& design) {
  std::vector<SewnStitch> stitches;
  walk_pec_stitches(design, [&](const WalkedStitch& stitch) {
    stitches.push_back({static_cast<std::int32_t>(stitch.x), static_cast<std::int32_t>(stitch.y),
                        static_cast<std::int32_t>(stitch.color_block), stitch.flags});
  });
  return stitches;
}

std::vector<int> color_indices_of(const PecView& design, std::size_t color_blocks) {
  std::vector<int> indices(color_blocks, -1);
  for (std::size_t block = 0; block < color_blocks && block < design.color_block_count(); ++block) {
    indices[block] = design.color_index(block);
  }
  return indices;
}

std::uint32_t u32_at(ByteSpan bytes, std::size_t offset) {
  return bytes[offset] | (std::uint32_t{bytes[offset + 1]} << 8) |
         (std::uint32_t{bytes[offset + 2]} << 16) | (std::uint32_t{bytes[offset + 3]} << 24);
}

}  // namespace

std::optional<PecView> embedded_pec_design(ByteSpan pes) {
  if (pes.size() < kPecSectionOffsetField + 4) return std::nullopt;
  const std::size_t section = u32_at(pes, kPecSectionOffsetField);
  if (section < kPecSectionStart || section > pes.size()) return std::nullopt;
  return PecView::of(pes.subspan(section - kPecSectionStart));
}

void convert_for_web(ByteSpan pec, std::string_view file_name, WebConversion& conversion) {
  conversion = WebConversion{};
  conversion.pes = OutputBuffer(initial_output_capacity(pec.size()));
  conversion.result = convert_pec_bytes(pec, file_name, conversion.pes, &conversion.facts);
  if (conversion.result != kResultOk) return;

  conversion.output_name = output_name_of(file_name);
  if (conversion.output_name.empty() || output_would_replace_input(file_name)) {
    conversion.result = kResultFileError;
    return;
  }
  const auto design = embedded_pec_design(conversion.pes.bytes());
  if (!design) {
    conversion.result = kResultNotConvertible;
    return;
  }
  conversion.sewn_stitches = sewn_stitches_of(*design);
  std::size_t color_blocks = conversion.facts.color_blocks;
  if (!conversion.sewn_stitches.empty()) {
    color_blocks = std::max(color_blocks, std::size_t(conversion.sewn_stitches.back().color_block) + 1);
  }
  conversion.sewn_color_indices = color_indices_of(*design, color_blocks);
  // The design's bytes are the tail of the PES file.
  const std::size_t design_offset = conversion.pes.bytes().size() - design->size();
  conversion.thumbnails_offset = design_offset + design->thumbnail_start();
}

const ThreadPaletteEntry* thread_of(int pec_color_index) {
  if (pec_color_index < 0 || static_cast<std::size_t>(pec_color_index) + 1 >= kThreadPaletteSize) {
    return nullptr;
  }
  return &thread_palette[static_cast<std::size_t>(pec_color_index) + 1];
}

}  // namespace naldrix::web
