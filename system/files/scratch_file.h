#pragma once

// A file that only the running program sees, to hold what it makes until
// it is put together: bytes added at its end and read back from anywhere.
// It goes with its owner, and a process killed meanwhile leaves nothing
// of it (or, for a moment, a temporary file that a later run removes).

#include <cstdint>
#include <span>

#include "naldrix.h"
#include "system/paths/native_path.h"

namespace naldrix::system {

class ScratchFile {
 public:
  ScratchFile() = default;
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // Makes the file in the folder of `beside` (a path of a file there): on
  // Linux without a name (O_TMPFILE); where the file system lacks such
  // files, under a temporary name (system/files/temporary_name.h) that is removed
  // at once; on Windows under such a name, deleted when the file closes.
  // False where no file can be made there.
  bool open(const NativePath& beside);

  // Adds `bytes` at the end; `offset` is where they begin. False where they
  // cannot be written whole. Not for two threads at once.
  bool append(ByteSpan bytes, std::uint64_t& offset);

  // Reads `out.size()` bytes from `offset`: false where they cannot be read whole.
  bool read(std::uint64_t offset, std::span<std::uint8_t> out) const;

 private:
  std::intptr_t handle_ = -1;  // a file descriptor, or a Windows HANDLE
  std::uint64_t size_ = 0;
};

}  // namespace naldrix::system
