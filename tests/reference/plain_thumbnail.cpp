#include "tests/reference/plain_thumbnail.h"

#include <array>

#include "tests/reference/plain_walk.h"
#include "machine_previews/thumbnail_grid.h"

namespace naldrix {

void render_thumbnail(std::uint8_t* destination, const Thumbnail& frame, const PecView& image,
                      int color_number) {
  std::array<CellCount, kGridCells> cells{};
  std::int64_t chosen = 0;
  const GridPlacement placement = grid_placement(image);
  if (placement.scale != 0) {
    walk_pec_records(image.bytes(), [&](const WalkedStitch& stitch) {
      if (color_number != kWholeDesign && static_cast<std::size_t>(color_number) != stitch.color_block) {
        return;
      }
      ++chosen;
      ++cells[cell_of(placement, stitch.x, stitch.y)];
    });
  }
  draw_cells(destination, frame, cells.data(), chosen);
}

}  // namespace naldrix
