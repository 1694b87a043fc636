#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system/file_descriptor_posix.h"
#include "system/files.h"

namespace naldrix::system {

using posix::FileDescriptor;

Refusal read_whole_file(const NativePath& path, std::size_t max_size, Memory& memory, OwnedBytes& bytes) {
  // Opened without waiting: a named pipe or a device would otherwise hold
  // the program until something wrote to it. A regular file reads the same.
  const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat info {};
  if (file.get() < 0 || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return Refusal::input_unreadable;
  if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > max_size) return Refusal::file_too_large;
  const auto size = static_cast<std::size_t>(info.st_size);
  OwnedBytes block = OwnedBytes::allocate(memory, size);
  if (size > 0 && block.empty()) return Refusal::out_of_memory;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = read(file.get(), block.data() + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return Refusal::read_incomplete;  // the file shrank or cannot be read whole
    done += static_cast<std::size_t>(got);
  }
  bytes = std::move(block);
  return Refusal::none;
}

}  // namespace naldrix::system
