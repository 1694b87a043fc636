#include "system/files/scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "system/files/folder_of_posix.h"
#include "system/files/temporary_file_posix.h"

namespace naldrix::system {

using posix::folder_of;

namespace {

int fd_of(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

ScratchFile::~ScratchFile() {
  if (handle_ >= 0) close(fd_of(handle_));
}

bool ScratchFile::open(const NativePath& beside) {
#if defined(O_TMPFILE)
  const int unnamed = ::open(folder_of(beside).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (unnamed >= 0) {
    handle_ = unnamed;
    return true;
  }
#endif
  NativePath name;
  const int fd = posix::create_temporary_file(beside, O_RDWR, 0600, name);
  if (fd < 0) return false;
  unlink(name.c_str());
  handle_ = fd;
  return true;
}

bool ScratchFile::append(ByteSpan bytes, std::uint64_t& offset) {
  offset = size_;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t result = pwrite(fd_of(handle_), bytes.data() + written, bytes.size() - written,
                                  static_cast<off_t>(size_ + written));
    if (result < 0 && errno == EINTR) continue;
    if (result <= 0) return false;
    written += static_cast<std::size_t>(result);
  }
  size_ += written;
  return true;
}

bool ScratchFile::read(std::uint64_t offset, std::span<std::uint8_t> out) const {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t result = pread(fd_of(handle_), out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (result < 0 && errno == EINTR) continue;
    if (result <= 0) return false;
    done += static_cast<std::size_t>(result);
  }
  return true;
}

}  // namespace naldrix::system
