// Writes a collection of real-sized designs for the batch benchmark: COUNT
// designs in nested folders, of 2,000 to 60,000 stitches (spread evenly on a
// log scale, as a collection has many small and a few large designs), one
// in fifty of 200,000, every version, upright and turned, 3 to 30 colors.
// Seeded: the same count always gives the same files.
//
//   make_design_tree FOLDER COUNT

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/large_design.h"

namespace {

using naldrix::PesVersion;
using naldrix::testing::LargeDesignShape;

LargeDesignShape shape_of(std::size_t i) {
  LargeDesignShape shape;
  const PesVersion versions[] = {PesVersion::v1, PesVersion::v4, PesVersion::v55};
  shape.version = versions[i % 3];
  shape.turned = i % 4 == 3;
  const double share = static_cast<double>((i * 7919) % 1000) / 1000.0;
  shape.stitches = i % 50 == 49 ? 200'000 : static_cast<std::size_t>(2000.0 * std::pow(30.0, share));
  shape.color_blocks = 3 + (i * 31) % 28;
  shape.seed = i + 1;
  return shape;
}

std::string folder_of(std::size_t i) {
  const char* const names[] = {"Bloemen", "Dieren", "Letters", "Kerst", "Randen"};
  std::string folder = names[i % 5];
  if (i % 3 != 0) folder += std::string("/") + names[(i / 5) % 5] + " " + std::to_string(i % 7);
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_design_tree FOLDER COUNT\n");
    return 2;
  }
  const std::size_t count = std::strtoul(argv[2], nullptr, 10);
  for (std::size_t i = 0; i < count; ++i) {
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / folder_of(i);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / ("ontwerp " + std::to_string(i) + ".pec")).string();
    const naldrix::testing::Bytes design = naldrix::testing::large_design(shape_of(i));
    std::FILE* out = std::fopen(path.c_str(), "wb");
    const bool written = out != nullptr && std::fwrite(design.data(), 1, design.size(), out) == design.size();
    if (out == nullptr || std::fclose(out) != 0 || !written) {
      std::fprintf(stderr, "make_design_tree: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
