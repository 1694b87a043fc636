// thumbnail_matches SIZE DESIGN PNG: exit status 0 when the PNG file is
// SIZE by SIZE pixels and they are the renderer's picture of the design, 1
// when they differ (what differs on standard error). The package stage runs
// it on what the installed thumbnailer wrote.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "render/rgba_picture.h"
#include "tests/support/png_pixels.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_memory.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: thumbnail_matches SIZE DESIGN PNG\n");
    return 2;
  }
  const auto size = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const auto design = naldrix::testing::read_file(argv[2]);
  const auto pixels = naldrix::testing::png_pixels(naldrix::testing::read_file(argv[3]));
  if (!pixels) {
    std::fprintf(stderr, "%s: no PNG file\n", argv[3]);
    return 1;
  }
  if (pixels->width != size || pixels->height != size) {
    std::fprintf(stderr, "%s: %u x %u pixels, not %u x %u\n", argv[3], pixels->width, pixels->height, size, size);
    return 1;
  }
  naldrix::OwnedBytes rgba;
  if (naldrix::render_design_rgba(naldrix::ByteSpan(design), size, size, naldrix::testing::heap(), rgba) !=
      naldrix::Refusal::none) {
    std::fprintf(stderr, "%s: the renderer draws no picture of it\n", argv[2]);
    return 1;
  }
  const naldrix::ByteSpan expected = rgba.bytes();
  if (pixels->rgba.size() != expected.size() ||
      !std::equal(expected.begin(), expected.end(), pixels->rgba.begin())) {
    std::fprintf(stderr, "%s: its pixels are not the renderer's picture of %s\n", argv[3], argv[2]);
    return 1;
  }
  return 0;
}
