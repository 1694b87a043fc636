#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system/files.h"

namespace naldrix::system {

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

Refusal read_whole_file(const NativePath& path, std::size_t max_size, Memory& memory, OwnedBytes& bytes) {
  const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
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
