#include "system/replace_file_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "system/file_descriptor_posix.h"
#include "system/files.h"
#include "system/temporary_name.h"

namespace naldrix::system {

namespace posix {

namespace {

constexpr mode_t kCreateMode = 0666;  // less the umask, as for any new file
// Tries a few names beside the target until one can be created.
constexpr int kTemporaryNameAttempts = 100;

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

bool write_parts(int fd, std::span<const ByteSpan> parts) {
  for (const ByteSpan part : parts) {
    if (!write_all(fd, part)) return false;
  }
  return true;
}

NativePath temporary_name_of(const NativePath& target, int attempt) {
  return temporary_name(target, static_cast<std::uint64_t>(getpid()), attempt);
}

#if defined(O_TMPFILE)

NativePath folder_of(const NativePath& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == NativePath::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Gives the unnamed file `fd` the name `name`, which must be free: false,
// errno EEXIST, where it is taken.
bool link_unnamed(int fd, const NativePath& name) {
  const std::string own_link = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, own_link.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno != ENOENT) return false;
  // Without /proc: the file itself, which only a privileged process may link.
  return linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

// The whole unnamed file replaces the target: it takes a temporary name
// beside it, which it then trades for the target's.
Refusal replace_with_unnamed(int fd, const NativePath& target) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const NativePath name = temporary_name_of(target, attempt);
    if (link_unnamed(fd, name)) {
      if (std::rename(name.c_str(), target.c_str()) == 0) return Refusal::none;
      unlink(name.c_str());
      return Refusal::output_unwritable;
    }
    if (errno != EEXIST) return Refusal::output_unwritable;
  }
  return Refusal::output_unwritable;
}

#endif

// Moves the file `from` to `to` where `to` is free: false, errno EEXIST,
// where it is taken.
bool rename_without_replacing(const NativePath& from, const NativePath& to) {
#if defined(RENAME_NOREPLACE)
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
#endif
  // A hard link, too, takes only a free name.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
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
      const NativePath name = temporary_name_of(target, attempt);
      fd_ = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kCreateMode);
      if (fd_ >= 0) {
        name_ = name;
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }

  int fd() const { return fd_; }

  bool close_file() {
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

  // Gives the closed file the target's name: false with errno EEXIST when
  // `existing` is keep and the target is there.
  bool rename_to(const NativePath& target, Existing existing) {
    const bool renamed = existing == Existing::replace ? std::rename(name_.c_str(), target.c_str()) == 0
                                                       : rename_without_replacing(name_, target);
    if (renamed) name_.clear();
    return renamed;
  }

 private:
  int fd_ = -1;
  NativePath name_;
};

}  // namespace

NewFileResult write_unnamed_file(const NativePath& target, std::span<const ByteSpan> parts, Existing existing) {
  NewFileResult result;
#if defined(O_TMPFILE)
  const FileDescriptor file(open(folder_of(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kCreateMode));
  if (file.get() < 0) return result;
  result.attempted = true;
  if (!write_parts(file.get(), parts)) {
    result.refusal = Refusal::output_unwritable;
    return result;
  }
  if (link_unnamed(file.get(), target)) return result;
  if (errno != EEXIST) {
    // The file cannot be named here: the named way does it all anew.
    result.attempted = false;
    return result;
  }
  if (existing == Existing::keep) {
    result.kept = true;
    return result;
  }
  result.refusal = replace_with_unnamed(file.get(), target);
#else
  (void)target;
  (void)parts;
  (void)existing;
#endif
  return result;
}

NewFileResult write_named_file(const NativePath& target, std::span<const ByteSpan> parts, Existing existing) {
  NewFileResult result;
  result.attempted = true;
  result.refusal = Refusal::output_unwritable;
  TemporaryFile file;
  if (!file.create(target) || !write_parts(file.fd(), parts) || !file.close_file()) return result;
  if (file.rename_to(target, existing)) {
    result.refusal = Refusal::none;
  } else if (existing == Existing::keep && errno == EEXIST) {
    result.refusal = Refusal::none;
    result.kept = true;
  }
  return result;
}

}  // namespace posix

namespace {

// What is at the target: nothing, a folder, or another file.
enum class TargetKind { none, folder, file };

TargetKind target_kind(const NativePath& path, struct stat& info) {
  if (stat(path.c_str(), &info) != 0) return TargetKind::none;
  return S_ISDIR(info.st_mode) ? TargetKind::folder : TargetKind::file;
}

// A target that exists and may not be written is kept; one without any
// write permission is taken as read-only even where the user could write
// it (root).
Refusal check_target(const NativePath& path) {
  struct stat info {};
  const TargetKind kind = target_kind(path, info);
  if (kind == TargetKind::none) return Refusal::none;
  if (kind == TargetKind::folder) return Refusal::output_unwritable;
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return Refusal::output_protected;
  if (access(path.c_str(), W_OK) != 0 && errno == EACCES) return Refusal::output_protected;
  return Refusal::none;
}

posix::NewFileResult write_new_file(const NativePath& path, std::span<const ByteSpan> parts,
                                    posix::Existing existing) {
  const posix::NewFileResult unnamed = posix::write_unnamed_file(path, parts, existing);
  if (unnamed.attempted) return unnamed;
  return posix::write_named_file(path, parts, existing);
}

}  // namespace

Refusal write_file_replacing(const NativePath& path, std::span<const ByteSpan> parts) {
  if (const Refusal refusal = check_target(path); refusal != Refusal::none) return refusal;
  return write_new_file(path, parts, posix::Existing::replace).refusal;
}

Refusal write_file_keeping(const NativePath& path, std::span<const ByteSpan> parts, bool& kept) {
  struct stat info {};
  kept = false;
  switch (target_kind(path, info)) {
    case TargetKind::folder:
      return Refusal::output_unwritable;
    case TargetKind::file:
      kept = true;
      return Refusal::none;
    case TargetKind::none:
      break;
  }
  const posix::NewFileResult result = write_new_file(path, parts, posix::Existing::keep);
  kept = result.kept;
  return result.refusal;
}

}  // namespace naldrix::system
