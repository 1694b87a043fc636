// Times the stages of one thumbnail in one process, each the best of many
// rounds: the design read as it is sewn (a PEC file turned), the plan (the
// lines decoded and placed), the drawing on one thread, the PNG file.
// Where a whole thumbnailer process spends its time besides starting,
// reading and writing.
//
//   picture_stages SIZE ROUNDS DESIGN...
//
// ROWS=N draws in bands of N rows; DUMP_RGBA=FOLDER writes each picture's
// pixels there.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "linux_thumbnailer/png_image.h"
#include "naldrix_drawing.h"
#include "render/rgba_picture.h"
#include "system/memory/heap_memory.h"

namespace {

using Clock = std::chrono::steady_clock;

// The best time in ms of `rounds` calls of `work`.
template <typename Work>
double best_ms(int rounds, Work&& work) {
  double best = 1e30;
  for (int round = 0; round < rounds; ++round) {
    const auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: picture_stages SIZE ROUNDS DESIGN...\n");
    return 2;
  }
  const auto size = static_cast<std::uint32_t>(std::atoi(argv[1]));
  const int rounds = std::atoi(argv[2]);
  naldrix::Memory& memory = naldrix::system::heap_memory();
  std::printf("%-40s %8s %8s %8s %8s %8s\n", "design", "sewn", "plan", "draw", "png", "sum");
  for (int i = 3; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const naldrix::ByteSpan bytes(file);
    naldrix::SewnDesign design;
    const double sewn = best_ms(rounds, [&] { (void)naldrix::read_sewn_design(bytes, memory, design); });
    naldrix::PicturePlan plan;
    const double planned = best_ms(rounds, [&] {
      if (naldrix::plan_picture(design.pec_image, size, size, memory, plan) != naldrix::Refusal::none) std::abort();
    });
    naldrix::LineRasterScratch scratch;
    if (naldrix::make_band_scratch(plan, memory, scratch, std::getenv("ROWS") ? std::atoi(std::getenv("ROWS")) : 0) != naldrix::Refusal::none) return 1;
    std::vector<std::uint8_t> rgba(std::size_t{size} * size * 4);
    const double draw = best_ms(rounds, [&] { naldrix::draw_picture_rows(plan, scratch, 0, size, rgba.data()); });
    std::size_t png_size = 0;
    const double png = best_ms(rounds, [&] {
      png_size = naldrix::thumbnailer::png_of_rgba(naldrix::ByteSpan(rgba), size, size).bytes().size();
    });
    if (const char* dump = std::getenv("DUMP_RGBA")) {
      std::ofstream(std::string(dump) + "/" + (std::strrchr(argv[i], '/') ? std::strrchr(argv[i], '/') + 1 : argv[i]) + ".rgba",
                    std::ios::binary)
          .write(reinterpret_cast<const char*>(rgba.data()), static_cast<std::streamsize>(rgba.size()));
    }
    const char* name = std::strrchr(argv[i], '/') ? std::strrchr(argv[i], '/') + 1 : argv[i];
    std::printf("%-40s %8.3f %8.3f %8.3f %8.3f %8.3f  png %zu B\n", name, sewn, planned, draw, png,
                sewn + planned + draw + png, png_size);
  }
  return 0;
}
