#include "system/files/replace_file_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <string>

#include "system/files/file_descriptor_posix.h"
#include "system/files/folder_of_posix.h"
#include "system/files/folders.h"
#include "system/processes/processes.h"
#include "system/files/temporary_file_posix.h"
#include "system/files/temporary_name.h"

namespace naldrix::system {

using posix::folder_of;

using posix::FileDescriptor;

namespace {

constexpr mode_t kCreateMode = 0666;  // less the umask, as for any new file
NativePath new_temporary_name(const NativePath& target) {
  return temporary_name(target, static_cast<std::uint64_t>(getpid()), random_number());
}

bool is_one_of(const NativePath& path, Inputs inputs) {
  const auto identity = identity_of(path);
  return identity && std::find(inputs.begin(), inputs.end(), *identity) != inputs.end();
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

class DescriptorWriter final : public PieceWriter {
 public:
  explicit DescriptorWriter(int fd) : fd_(fd) {}
  bool operator()(ByteSpan piece) const override { return write_all(fd_, piece); }
  bool at(std::uint64_t offset, ByteSpan piece) const override {
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
    return lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0 && write_all(fd_, piece);
  }

 private:
  int fd_;
};

// The content written and on the disk: a name given after this holds it
// whole also after a power cut.
bool write_and_flush(int fd, const FileContent& content) {
  if (!content(DescriptorWriter(fd))) return false;
  int result = 0;
  do {
    result = fdatasync(fd);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

}  // namespace

namespace posix {

namespace {

#if defined(O_TMPFILE)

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
Refusal replace_with_unnamed(int fd, const NativePath& target, Inputs inputs) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const NativePath name = new_temporary_name(target);
    if (link_unnamed(fd, name)) {
      const Refusal refusal = is_one_of(target, inputs)                     ? Refusal::output_replaces_input
                              : std::rename(name.c_str(), target.c_str()) == 0 ? Refusal::none
                                                                             : Refusal::output_unwritable;
      if (refusal != Refusal::none) unlink(name.c_str());
      return refusal;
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
    fd_ = posix::create_temporary_file(target, O_WRONLY, kCreateMode, name_);
    return fd_ >= 0;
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

NewFileResult write_unnamed_file(const NativePath& target, std::span<const ByteSpan> parts, Existing existing,
                                 Inputs inputs) {
  return write_unnamed_file(target, content_of(parts), existing, inputs);
}

NewFileResult write_unnamed_file(const NativePath& target, const FileContent& content, Existing existing,
                                 Inputs inputs) {
  NewFileResult result;
#if defined(O_TMPFILE)
  const FileDescriptor file(open(folder_of(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kCreateMode));
  if (file.get() < 0) return result;
  result.attempted = true;
  if (!write_and_flush(file.get(), content)) {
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
  result.refusal = replace_with_unnamed(file.get(), target, inputs);
#else
  (void)target;
  (void)content;
  (void)existing;
  (void)inputs;
#endif
  return result;
}

NewFileResult write_named_file(const NativePath& target, std::span<const ByteSpan> parts, Existing existing,
                               Inputs inputs) {
  return write_named_file(target, content_of(parts), existing, inputs);
}

NewFileResult write_named_file(const NativePath& target, const FileContent& content, Existing existing,
                               Inputs inputs) {
  NewFileResult result;
  result.attempted = true;
  result.refusal = Refusal::output_unwritable;
  TemporaryFile file;
  if (!file.create(target) || !write_and_flush(file.fd(), content) || !file.close_file()) return result;
  if (existing == Existing::replace && is_one_of(target, inputs)) {
    result.refusal = Refusal::output_replaces_input;
  } else if (file.rename_to(target, existing)) {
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

// True for a file that not even its owner may change or replace until the
// attribute is taken away (chattr +i or +a).
bool is_immutable(const NativePath& path) {
#if defined(STATX_ATTR_IMMUTABLE)
  struct statx info {};
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS, &info) != 0) return false;
  const auto fixed = info.stx_attributes_mask & info.stx_attributes & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND);
  return fixed != 0;
#else
  (void)path;
  return false;
#endif
}

// What a replacing write refuses before it writes: a folder at the target;
// one of the inputs; a file that may not be written, which is kept (one
// without any write permission is taken as read-only even where the user
// could write it, as root can).
Refusal check_target(const NativePath& path, Inputs inputs) {
  struct stat info {};
  const TargetKind kind = target_kind(path, info);
  if (kind == TargetKind::none) return Refusal::none;
  if (kind == TargetKind::folder) return Refusal::output_unwritable;
  const FileIdentity identity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  if (std::find(inputs.begin(), inputs.end(), identity) != inputs.end()) return Refusal::output_replaces_input;
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return Refusal::output_protected;
  if (access(path.c_str(), W_OK) != 0 && errno == EACCES) return Refusal::output_protected;
  if (is_immutable(path)) return Refusal::output_protected;
  return Refusal::none;
}

// True when a new file can be made in `folder`: an unnamed one is made and
// let go, which leaves nothing; without those, the folder's permissions.
bool folder_takes_new_files(const NativePath& folder) {
#if defined(O_TMPFILE)
  const FileDescriptor probe(open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kCreateMode));
  if (probe.get() >= 0) return true;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
#endif
  return access(folder.c_str(), W_OK | X_OK) == 0;
}

posix::NewFileResult write_new_file(const NativePath& path, const FileContent& content, posix::Existing existing,
                                    Inputs inputs, FolderFlush flush) {
  posix::NewFileResult result = posix::write_unnamed_file(path, content, existing, inputs);
  if (!result.attempted) result = posix::write_named_file(path, content, existing, inputs);
  if (result.refusal == Refusal::none && !result.kept && flush == FolderFlush::now) {
    // The file is whole under its name already; a folder that cannot be
    // flushed changes nothing of that.
    flush_folder(folder_of(path));
  }
  return result;
}

}  // namespace

Refusal write_file_replacing(const NativePath& path, std::span<const ByteSpan> parts, Inputs inputs,
                             FolderFlush flush) {
  return write_file_replacing(path, content_of(parts), inputs, flush);
}

Refusal write_file_replacing(const NativePath& path, const FileContent& content, Inputs inputs, FolderFlush flush) {
  if (const Refusal refusal = check_target(path, inputs); refusal != Refusal::none) return refusal;
  return write_new_file(path, content, posix::Existing::replace, inputs, flush).refusal;
}

Refusal write_file_keeping(const NativePath& path, std::span<const ByteSpan> parts, bool& kept, FolderFlush flush) {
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
  const posix::NewFileResult result = write_new_file(path, content_of(parts), posix::Existing::keep, {}, flush);
  kept = result.kept;
  return result.refusal;
}

Refusal check_replacing(const NativePath& path, Inputs inputs) {
  if (const Refusal refusal = check_target(path, inputs); refusal != Refusal::none) return refusal;
  return folder_takes_new_files(folder_of(path)) ? Refusal::none : Refusal::output_unwritable;
}

bool flush_folder(const NativePath& folder) {
  const FileDescriptor handle(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return handle.get() >= 0 && fsync(handle.get()) == 0;
}

}  // namespace naldrix::system
