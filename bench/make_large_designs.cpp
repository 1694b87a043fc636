// Writes the large generated designs into the folder given, one PEC file per
// shape of large_design_matrix() and real_sized_design_matrix(), named by
// large_design_name(); with names after the folder, only the designs of
// those names.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/large_design.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_large_designs FOLDER [NAME.pec...]\n");
    return 2;
  }
  const auto wanted = [&](const std::string& name) {
    return argc == 2 || std::find(argv + 2, argv + argc, name) != argv + argc;
  };
  std::vector<naldrix::testing::LargeDesignShape> shapes = naldrix::testing::large_design_matrix();
  for (const auto& shape : naldrix::testing::real_sized_design_matrix()) shapes.push_back(shape);
  for (const auto& shape : shapes) {
    const std::string name = naldrix::testing::large_design_name(shape);
    if (!wanted(name)) continue;
    const std::string path = std::string(argv[1]) + "/" + name;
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
