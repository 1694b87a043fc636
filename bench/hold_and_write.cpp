// The least that a converter which holds both files in memory does, by the
// program's own means: loads the input whole, fills a buffer of the output's
// size, and writes it as a new file (temporary file and rename). bench/
// compare.sh times it beside the program and cp.
//
//   hold_and_write INPUT OUTPUT SIZE

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "naldrix.h"
#include "system/files/files.h"
#include "system/memory/heap_memory.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: hold_and_write INPUT OUTPUT SIZE\n");
    return 2;
  }
  using namespace naldrix;
  Memory& memory = system::heap_memory();
  OwnedBytes input;
  system::FileIdentity identity;
  if (system::read_whole_file(argv[1], kMaxPecFileSize, memory, input, identity) != Refusal::none) return 1;
  const std::size_t size = std::strtoull(argv[3], nullptr, 10);
  OwnedBytes output = OwnedBytes::allocate(memory, size);
  if (output.size() < size) return 1;
  std::memset(output.data(), 0x5A, size);
  const ByteSpan parts[] = {output.bytes()};
  return system::write_file_replacing(argv[2], parts, {&identity, 1}) == Refusal::none ? 0 : 1;
}
