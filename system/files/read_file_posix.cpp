#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "system/files/failure_reasons.h"
#include "system/files/file_descriptor_posix.h"
#include "system/files/files.h"

namespace naldrix::system {

using posix::FileDescriptor;

namespace {

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Opens for reading the regular file that `path` names, looked at first
// through a handle that reads nothing (O_PATH): a device, a FIFO or a
// socket is never opened, as opening some of them has effects or waits.
// The file is then reopened through that handle, so that what is read is
// what was looked at. -1 for anything else, with the reason in `refusal`.
int open_regular_file(const NativePath& path, struct stat& info, Refusal& refusal) {
  refusal = Refusal::input_unreadable;
#if defined(O_PATH)
  const FileDescriptor looked_at(open(path.c_str(), O_PATH | O_CLOEXEC));
  if (looked_at.get() < 0) {
    refusal = open_refusal_of(static_cast<SystemError>(errno));
    return -1;
  }
  if (fstat(looked_at.get(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  // The thread's own link: its table of files may be its own
  // (system/processes/own_file_table.h).
  const std::string own_link = "/proc/thread-self/fd/" + std::to_string(looked_at.get());
  // The handle's link opens the very file it holds: nothing to look at again.
  int fd = open(own_link.c_str(), O_RDONLY | O_CLOEXEC);
  const bool by_path = fd < 0 && errno == ENOENT;
  // Without /proc (or /proc/thread-self, Linux 3.17 on) the path is opened
  // again, and must name the same file.
  if (by_path) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
#else
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd >= 0 && fstat(fd, &info) != 0) info = {};
  const bool by_path = true;
#endif
  if (fd < 0) refusal = open_refusal_of(static_cast<SystemError>(errno));
  struct stat opened {};
  if (fd >= 0 && by_path && (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || !same_file(opened, info))) {
    close(fd);
    return -1;
  }
  return fd;
}

bool same_content_time(const struct stat& a, const struct stat& b) {
  return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

}  // namespace

Refusal read_whole_file(const NativePath& path, std::size_t max_size, Memory& memory, OwnedBytes& bytes,
                        FileIdentity& identity) {
  struct stat info {};
  Refusal not_opened = Refusal::none;
  const FileDescriptor file(open_regular_file(path, info, not_opened));
  if (file.get() < 0) return not_opened;
  identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > max_size) return Refusal::file_too_large;
  const auto size = static_cast<std::size_t>(info.st_size);
  OwnedBytes block = OwnedBytes::allocate(memory, size);
  if (size > 0 && block.empty()) return Refusal::out_of_memory;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = read(file.get(), block.data() + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return read_refusal_of(static_cast<SystemError>(errno));
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  // A file written while it was read may hold bytes of two versions; one
  // that ends before its size unchanged (as some of /sys do) cannot be read
  // whole.
  struct stat after {};
  if (fstat(file.get(), &after) != 0 || !same_content_time(info, after)) return Refusal::input_changed;
  if (done < size) return Refusal::read_incomplete;
  bytes = std::move(block);
  return Refusal::none;
}

}  // namespace naldrix::system
