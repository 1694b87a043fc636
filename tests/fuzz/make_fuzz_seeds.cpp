// Writes the fuzzer's seed designs into the folder named by the first
// argument, one file NAME.pec each.

#include <cstdio>
#include <filesystem>

#include "tests/fuzz/seed_designs.h"
#include "tests/support/temp_dir.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  for (const naldrix::fuzzing::SeedDesign& seed : naldrix::fuzzing::seed_designs()) {
    naldrix::testing::write_file(folder / (seed.name + ".pec"), seed.bytes);
  }
  return 0;
}
