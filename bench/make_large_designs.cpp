// Writes the large generated designs into the folder given, one PEC file per
// shape of large_design_matrix(), named by large_design_name().

#include <cstdio>
#include <string>

#include "tests/support/large_design.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_large_designs FOLDER\n");
    return 2;
  }
  for (const auto& shape : naldrix::testing::large_design_matrix()) {
    const std::string path = std::string(argv[1]) + "/" + naldrix::testing::large_design_name(shape);
    const naldrix::testing::Bytes design = naldrix::testing::large_design(shape);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    const bool written = out != nullptr && std::fwrite(design.data(), 1, design.size(), out) == design.size();
    if (out == nullptr || std::fclose(out) != 0 || !written) {
      std::fprintf(stderr, "make_large_designs: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
