#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "system/files.h"

namespace naldrix::system {

namespace {

constexpr mode_t kCreateMode = 0666;  // less the umask, as for any new file
// Tries a few names beside the target until one can be created.
constexpr int kTemporaryNameAttempts = 100;

// A target that exists and may not be written is kept; one without any
// write permission is taken as read-only even where the user could write
// it (root).
Refusal check_target(const NativePath& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return Refusal::none;
  if (S_ISDIR(info.st_mode)) return Refusal::output_unwritable;
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return Refusal::output_protected;
  if (access(path.c_str(), W_OK) != 0 && errno == EACCES) return Refusal::output_protected;
  return Refusal::none;
}

bool write_all(int fd, ByteSpan bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t result = write(fd, bytes.data() + written, bytes.size() - written);
    if (result < 0 && errno == EINTR) continue;
    if (result <= 0) return false;
    written += static_cast<std::size_t>(result);
  }
  return true;
}

// The new file, named beside the target; removed unless renamed.
class TemporaryFile {
 public:
  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (!name_.empty()) unlink(name_.c_str());
  }

  bool create(const NativePath& target) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
      const NativePath name = target + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp";
      fd_ = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kCreateMode);
      if (fd_ >= 0) {
        name_ = name;
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }

  bool write(ByteSpan bytes) { return write_all(fd_, bytes); }

  bool close_and_rename(const NativePath& target) {
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 || std::rename(name_.c_str(), target.c_str()) != 0) return false;
    name_.clear();
    return true;
  }

 private:
  int fd_ = -1;
  NativePath name_;
};

}  // namespace

Refusal write_file_replacing(const NativePath& path, std::span<const ByteSpan> parts) {
  if (const Refusal refusal = check_target(path); refusal != Refusal::none) return refusal;
  TemporaryFile file;
  if (!file.create(path)) return Refusal::output_unwritable;
  for (const ByteSpan part : parts) {
    if (!file.write(part)) return Refusal::output_unwritable;
  }
  if (!file.close_and_rename(path)) return Refusal::output_unwritable;
  return Refusal::none;
}

}  // namespace naldrix::system
