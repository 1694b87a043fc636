// The least that a converter which holds both files in memory does, by the
// program's own means: loads the input whole, fills a buffer of the output's
// size, and writes it as a new file (temporary file and rename). bench/
// compare.sh times it beside the program and cp.
//
//   hold_and_write INPUT OUTPUT SIZE

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pec/pec_file.h"
#include "pes/convert.h"
#include "pes/file_replace.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: hold_and_write INPUT OUTPUT SIZE\n");
    return 2;
  }
  naldrix::PecImage input;
  if (naldrix::load_pec_file(argv[1], input) != naldrix::kResultOk) return 1;
  const std::size_t size = std::strtoull(argv[3], nullptr, 10);
  naldrix::ByteBlock output =
      naldrix::ByteBlock::allocate(naldrix::initial_output_capacity(input.block.size()));
  if (output.size() < size) return 1;
  std::memset(output.data(), 0x5A, size);
  return naldrix::write_file_replacing(argv[2], {output.data(), size}) == naldrix::kResultOk ? 0 : 1;
}
