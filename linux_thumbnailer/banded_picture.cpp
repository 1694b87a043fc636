#include "linux_thumbnailer/banded_picture.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <vector>

#include "linux_thumbnailer/band_helpers.h"
#include "naldrix_drawing.h"
#include "render/rgba_picture.h"
#include "system/processes/processes.h"

namespace naldrix::thumbnailer {

namespace {

// A band is this many rows (a multiple of the raster's tiles), taken in
// turn by whichever thread is free, so that the threads finish together
// however the design's lines lie: a 256-pixel picture is 16 bands (in 8 of
// 32 rows, 100,000 turned stitches took 1.1 to 1.6 ms a band, and the
// picture waited for the slowest).
constexpr std::uint32_t kRowsPerBand = 16;
// One thread more for every this many pixels that the lines reach (some
// 0.5 ms of drawing at 256 pixels, ten times what starting a thread
// takes), up to kMostThreads: a real-sized design of 30,000 stitches took
// 7.2 ms as a whole process with a thread for every 300,000, 5.7 ms with
// one for every 75,000. 100,000 turned stitches: 5.3 to 5.7 ms on 8
// threads in bands of 32 rows, 5.2 to 5.4 on 8 in bands of 16, 4.6 to
// 4.7 on 12 in bands of 16, 4.7 to 4.9 on 16.
constexpr std::uint64_t kReachPixelsPerThread = 75'000;
constexpr unsigned kMostThreads = 12;
// A design file from which on the helpers are made before the picture is
// planned (some 15,000 stitches; the sample designs are 1 to 5 KB): the
// lines of such a design reach more than kReachPixelsPerThread pixels at
// 256 pixels. Made for nothing, they cost some 0.05 ms.
constexpr std::size_t kLargeDesignFileBytes = 32 * 1024;

}  // namespace

// A file manager that asks for many thumbnails at once runs a thumbnailer
// for each, and each of them keeps a processor busy: more threads of one
// would then only take turns on the processors with the others and lose
// the time of starting them. So a thread is added only for a processor that
// no thread waits for now, and only where the picture's work is large
// enough to share.
unsigned picture_threads(std::uint64_t reach_pixels, unsigned idle_processors) {
  if (reach_pixels < kReachPixelsPerThread) return 1;
  const std::uint64_t helpers = std::min<std::uint64_t>(reach_pixels / kReachPixelsPerThread, idle_processors);
  return static_cast<unsigned>(std::min<std::uint64_t>(1 + helpers, kMostThreads));
}

Refusal draw_banded_picture(ByteSpan design_file, std::uint32_t size, Memory& memory, OwnedBytes& rgba) {
  // A file this large is, as real designs go, one whose picture is shared
  // out: its helpers are made while it is read and planned. For another,
  // the system is asked about its processors only once the plan shows that
  // more could help.
  BandHelpers helpers;
  const bool large_file = design_file.size() >= kLargeDesignFileBytes;
  const unsigned idle_early = large_file ? system::idle_processor_count() : 0;
  if (idle_early > 0) helpers.start(std::min(idle_early, kMostThreads - 1));
  SewnDesign design;
  if (const Refusal refusal = read_sewn_design(design_file, memory, design); refusal != Refusal::none) {
    return refusal;
  }
  PicturePlan plan;
  if (const Refusal refusal = plan_picture(design.pec_image, size, size, memory, plan); refusal != Refusal::none) {
    return refusal;
  }
  // From the heap's large blocks, not cleared first (each band clears its
  // rows): at 2,560 pixels 26 MB, 6,400 pages of 4 KiB touched twice as a
  // vector's, 13 large pages here.
  rgba = OwnedBytes::allocate(memory, std::size_t{size} * size * 4);
  if (rgba.empty()) return Refusal::out_of_memory;
  const std::uint64_t reach = plan.lines.reach_pixels();
  const unsigned idle = reach < kReachPixelsPerThread ? 0 : large_file ? idle_early : system::idle_processor_count();
  const unsigned threads = picture_threads(reach, idle);
  // On one thread, one band: the scratch takes as many rows as its memory
  // holds.
  const std::uint32_t rows = threads == 1 ? size : kRowsPerBand;
  const std::uint32_t bands = (size + rows - 1) / rows;
  // Each thread with its own scratch, made here at once (a thread's first
  // block from the heap took it up to 0.3 ms): as many threads as scratch
  // can be had for.
  std::vector<LineRasterScratch> scratches(threads);
  unsigned drawers = 0;
  while (drawers < threads &&
         make_band_scratch(plan, memory, scratches[drawers], threads == 1 ? 0 : kRowsPerBand) == Refusal::none) {
    ++drawers;
  }
  if (drawers == 0) return Refusal::out_of_memory;
  // The bands are taken in turn until none is left.
  std::atomic<std::uint32_t> next{0};
  const auto draw_bands = [&plan, &rgba, &next, bands, rows](LineRasterScratch& scratch) {
    for (std::uint32_t band = next++; band < bands; band = next++) {
      draw_picture_rows(plan, scratch, band * rows, (band + 1) * rows, rgba.data());
    }
  };
  // The helpers begin together, once all are made and placed: Linux may
  // run a new thread first on its maker's processor, and a maker made to
  // wait then made the next one only milliseconds later (100,000 stitches:
  // the first helper drew four bands of eight alone, in 5 ms, before the
  // second was made).
  if (drawers > 1 && !helpers.started()) helpers.start(drawers - 1);
  const std::function<void(unsigned)> help = [&draw_bands, &scratches](unsigned helper) {
    draw_bands(scratches[helper]);
  };
  if (helpers.started()) helpers.run(drawers - 1, help);
  draw_bands(scratches[0]);
  helpers.wait();
  return Refusal::none;
}

}  // namespace naldrix::thumbnailer
