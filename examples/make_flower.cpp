// Writes the bundled sample design, flower.pec, to the path given.

#include <cstdio>

#include "tests/support/flower_design.h"

// Builds the design in memory, then writes it out; exit code 2 means wrong usage, 1 a failed
// write.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_flower OUTPUT.pec\n");
    return 2;
  }
  const naldrix::testing::Bytes design = naldrix::testing::flower_design();
  std::FILE* out = std::fopen(argv[1], "wb");
  // Closing flushes the buffered bytes, so a full disk may show only there.
  if (out == nullptr || std::fwrite(design.data(), 1, design.size(), out) != design.size() ||
      std::fclose(out) != 0) {
    std::fprintf(stderr, "make_flower: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
