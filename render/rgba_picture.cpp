// The picture of a design: its lines decoded and placed once, then drawn
// band by band (render/line_raster.h).

#include "render/rgba_picture.h"

#include <algorithm>

#include "naldrix_drawing.h"
#include "pec/pec_image.h"

namespace naldrix {

namespace {

// A picture is drawn whole where its lines reach this many times its pixels.
constexpr std::uint64_t kWholeBandCover = 4;

// 1 to kMaxPictureSide pixels each way.
bool is_picture_size(std::uint32_t width, std::uint32_t height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

}  // namespace

Refusal plan_picture(ByteSpan pec_image, std::uint32_t width, std::uint32_t height, Memory& memory,
                     PicturePlan& plan) {
  if (!is_picture_size(width, height)) return Refusal::count_too_large;
  const auto image = PecView::of(pec_image);
  if (!image) return Refusal::too_short;
  plan.width = width;
  plan.height = height;
  plan.colors = BlockColors(image->color_list());
  if (const Refusal refusal = plan.lines.read(pec_image, width, height, memory, plan.placement);
      refusal != Refusal::none) {
    return refusal;
  }
  if (plan.lines.reach_pixels() > kPictureWorkBase + kPictureWorkPerPixel * width * height) {
    return Refusal::count_too_large;
  }
  return Refusal::none;
}

Refusal make_band_scratch(const PicturePlan& plan, Memory& memory, LineRasterScratch& scratch, std::uint32_t rows) {
  if (rows == 0) {
    // As far as kBandScratchBytes holds, the whole picture at once where
    // its lines cover it several times over (each band walks every line
    // again: 1,000,000 stitches at 256 pixels took 25.3 ms in quarters,
    // 22.8 ms whole), else a quarter of it at a time, so that the few lines
    // of a small design touch a few pages of memory again and again.
    const auto fitting =
        static_cast<std::uint32_t>(kBandScratchBytes / (std::size_t{plan.width} * LineRasterScratch::kBytesPerPixel));
    const bool covered_over = plan.lines.reach_pixels() >= kWholeBandCover * plan.width * plan.height;
    rows = std::min(fitting, covered_over ? plan.height : (plan.height / 4 + 7) / 8 * 8);
  }
  return scratch.allocate(plan.width, std::min(rows, plan.height), memory);
}

void draw_picture_rows(const PicturePlan& plan, LineRasterScratch& scratch, std::uint32_t first_row,
                       std::uint32_t end_row, std::uint8_t* rgba) {
  draw_line_rows({&plan.lines, &plan.colors, plan.placement, plan.height}, scratch, first_row, end_row, rgba);
}

Refusal render_pec_image_rgba(ByteSpan pec_image, std::uint32_t width, std::uint32_t height, Memory& memory,
                              OwnedBytes& rgba) {
  rgba = OwnedBytes();
  PicturePlan plan;
  if (const Refusal refusal = plan_picture(pec_image, width, height, memory, plan); refusal != Refusal::none) {
    return refusal;
  }
  LineRasterScratch scratch;
  if (const Refusal refusal = make_band_scratch(plan, memory, scratch); refusal != Refusal::none) return refusal;
  OwnedBytes pixels = OwnedBytes::allocate(memory, std::size_t{width} * height * 4);
  if (pixels.empty()) return Refusal::out_of_memory;
  draw_picture_rows(plan, scratch, 0, height, pixels.data());
  rgba = std::move(pixels);
  return Refusal::none;
}

Refusal render_design_rgba(ByteSpan design_file, std::uint32_t width, std::uint32_t height, Memory& memory,
                           OwnedBytes& rgba) {
  rgba = OwnedBytes();
  if (!is_picture_size(width, height)) return Refusal::count_too_large;
  SewnDesign design;
  if (const Refusal refusal = read_sewn_design(design_file, memory, design); refusal != Refusal::none) {
    return refusal;
  }
  return render_pec_image_rgba(design.pec_image, width, height, memory, rgba);
}

}  // namespace naldrix
