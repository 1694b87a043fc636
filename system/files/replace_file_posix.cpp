#include "system/files/replace_file_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <string>

#include "system/files/failure_reasons.h"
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

// The reason for the failed call just made, by its errno.
Refusal last_failure() { return output_refusal_of(static_cast<SystemError>(errno)); }

// What may stand at a target that is replaced: a regular file, or a
// symbolic link where links are replaced as names.
bool may_be_replaced(const struct stat& info, const WriteRules& rules) {
  return S_ISREG(info.st_mode) || (S_ISLNK(info.st_mode) && rules.replaces_link);
}

// Why the target cannot be replaced just before the new file takes its
// name: it has become one of the inputs, or something that is not
// replaced. none where it can (or nothing is there).
Refusal refusal_at_target(const NativePath& target, Inputs inputs, const WriteRules& rules) {
  struct stat info {};
  if (lstat(target.c_str(), &info) != 0) return Refusal::none;
  if (!may_be_replaced(info, rules)) return Refusal::output_not_a_file;
  return is_one_of(target, inputs) ? Refusal::output_replaces_input : Refusal::none;
}

// The most pieces handed to one gathering write: a file's parts are four.
constexpr std::size_t kPiecesAtOnce = 16;

// Writes all of `pieces`, one after the other, with as few calls as the
// system takes them in; false with errno set where the system refuses.
bool write_all(int fd, std::span<const ByteSpan> pieces) {
  std::size_t piece = 0;
  std::size_t done = 0;  // of pieces[piece]
  for (;;) {
    while (piece < pieces.size() && done == pieces[piece].size()) {
      ++piece;
      done = 0;
    }
    if (piece == pieces.size()) return true;
    std::array<iovec, kPiecesAtOnce> vector{};
    std::size_t count = 0;
    for (std::size_t next = piece, from = done; next < pieces.size() && count < vector.size(); ++next, from = 0) {
      if (pieces[next].size() == from) continue;
      // writev reads the bytes only; iovec has no room for const.
      vector[count++] = {const_cast<std::uint8_t*>(pieces[next].data() + from), pieces[next].size() - from};
    }
    const ssize_t result = writev(fd, vector.data(), static_cast<int>(count));
    if (result < 0 && errno == EINTR) continue;
    if (result < 0) return false;
    if (result == 0) {
      errno = EIO;  // a regular file that takes nothing and says nothing
      return false;
    }
    // Past the bytes written, which may end inside a piece.
    for (auto left = static_cast<std::size_t>(result); left > 0;) {
      const std::size_t step = std::min(left, pieces[piece].size() - done);
      done += step;
      left -= step;
      if (done == pieces[piece].size()) {
        ++piece;
        done = 0;
      }
    }
  }
}

// True where the process may take a name in a sticky folder (mode 1777,
// as /tmp) from a file of another user: the folder's owner, the file's,
// and root (who holds CAP_FOWNER) may.
bool may_take_name_in(const struct stat& folder, const struct stat& file) {
  if ((folder.st_mode & S_ISVTX) == 0) return true;
  const uid_t user = geteuid();
  return user == 0 || user == folder.st_uid || user == file.st_uid;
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

// What a replacing write refuses before it writes: what is neither a
// regular file nor a link that may be replaced (a folder, a FIFO, a device,
// a socket); one of the inputs; a file that may not be written, which is
// kept (one without any write permission is taken as read-only even where
// the user could write it, as root can; a link is judged by the file it
// leads to); a name in a sticky folder that the user may not take from the
// file's owner.
Refusal check_target(const NativePath& path, Inputs inputs, const WriteRules& rules) {
  struct stat named {};
  if (lstat(path.c_str(), &named) != 0) return errno == ENOENT || errno == ENOTDIR ? Refusal::none : last_failure();
  if (!may_be_replaced(named, rules)) return Refusal::output_not_a_file;
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    const FileIdentity identity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    if (std::find(inputs.begin(), inputs.end(), identity) != inputs.end()) return Refusal::output_replaces_input;
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return Refusal::output_protected;
    if (access(path.c_str(), W_OK) != 0 && errno == EACCES) return Refusal::output_protected;
    if (is_immutable(path)) return Refusal::output_protected;
  }
  struct stat folder {};
  if (stat(folder_of(path).c_str(), &folder) == 0 && !may_take_name_in(folder, named)) {
    return Refusal::output_permission_denied;
  }
  return Refusal::none;
}

// Writes the pieces into `fd` and keeps the system's error of the first
// that fails.
class DescriptorWriter final : public PieceWriter {
 public:
  explicit DescriptorWriter(int fd) : fd_(fd) {}
  bool operator()(ByteSpan piece) const override { return kept(write_all(fd_, {&piece, 1})); }
  bool pieces(std::span<const ByteSpan> pieces) const override { return kept(write_all(fd_, pieces)); }
  bool at(std::uint64_t offset, ByteSpan piece) const override {
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
      errno = EFBIG;
      return kept(false);
    }
    return kept(lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0 && write_all(fd_, {&piece, 1}));
  }
  // The reason of the first failed write; output_unwritable where none
  // failed (the content refused itself).
  Refusal refusal() const { return refusal_; }

 private:
  bool kept(bool written) const {
    if (!written && refusal_ == Refusal::none) refusal_ = last_failure();
    return written;
  }

  int fd_;
  mutable Refusal refusal_ = Refusal::none;
};

// The content written and, unless the rules leave it, on the disk: a name
// given after this holds it whole also after a power cut. The reason where
// it fails.
Refusal write_and_flush(int fd, const FileContent& content, const WriteRules& rules) {
  const DescriptorWriter writer(fd);
  if (!content(writer)) return writer.refusal() != Refusal::none ? writer.refusal() : Refusal::output_unwritable;
  if (rules.flush == FolderFlush::never) return Refusal::none;
  int result = 0;
  do {
    result = fdatasync(fd);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? Refusal::none : last_failure();
}

}  // namespace

namespace posix {

namespace {

#if defined(O_TMPFILE)

// True once linking a descriptor itself was refused to this process: Linux
// allows it only to a privileged process before 6.10, and since then to
// the one that opened the file.
std::atomic<bool> descriptor_links_refused{false};

// Gives the unnamed file `fd` the name `name`, which must be free: false,
// errno EEXIST, where it is taken. The descriptor itself is linked
// (AT_EMPTY_PATH) where the system allows it: no path through /proc, whose
// folder of the process every thread walks, is looked up. Else its link
// in /proc, that of the thread, whose table of files may be its own
// (system/processes/own_file_table.h).
bool link_unnamed(int fd, const NativePath& name) {
  if (!descriptor_links_refused.load(std::memory_order_relaxed)) {
    if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno == EEXIST) return false;
  }
  const std::string own_link = "/proc/thread-self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, own_link.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    descriptor_links_refused.store(true, std::memory_order_relaxed);
    return true;
  }
  if (errno != ENOENT || !descriptor_links_refused.load(std::memory_order_relaxed)) return false;
  // Without /proc: the file itself, which the system may allow after all.
  return linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

// The whole unnamed file replaces the target: it takes a temporary name
// beside it, which it then trades for the target's.
Refusal replace_with_unnamed(int fd, const NativePath& target, Inputs inputs, const WriteRules& rules) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const NativePath name = new_temporary_name(target);
    if (link_unnamed(fd, name)) {
      Refusal refusal = refusal_at_target(target, inputs, rules);
      if (refusal == Refusal::none && std::rename(name.c_str(), target.c_str()) != 0) refusal = last_failure();
      if (refusal != Refusal::none) unlink(name.c_str());
      return refusal;
    }
    if (errno != EEXIST) return last_failure();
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

  // False, with errno set, where no file can be made beside the target.
  bool create(const NativePath& target) {
    fd_ = posix::create_temporary_file(target, O_WRONLY, kCreateMode, name_);
    return fd_ >= 0;
  }

  int fd() const { return fd_; }

  // False, with errno set, where the system reports a failure to write
  // that it put off.
  bool close_file() {
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0 || errno == EINTR;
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
                                 Inputs inputs, const WriteRules& rules) {
  return write_unnamed_file(target, content_of(parts), existing, inputs, rules);
}

NewFileResult write_unnamed_file(const NativePath& target, const FileContent& content, Existing existing,
                                 Inputs inputs, const WriteRules& rules) {
  NewFileResult result;
#if defined(O_TMPFILE)
  const FileDescriptor file(open(folder_of(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kCreateMode));
  if (file.get() < 0) return result;
  result.attempted = true;
  result.refusal = write_and_flush(file.get(), content, rules);
  if (result.refusal != Refusal::none) return result;
  const bool seen_taken = existing == Existing::replace && rules.seen == TargetSeen::taken;
  if (!seen_taken) {
    if (link_unnamed(file.get(), target)) return result;
    if (errno != EEXIST) {
      // The file cannot be named here: the named way does it all anew.
      result.attempted = false;
      return result;
    }
  }
  if (existing == Existing::keep) {
    result.kept = true;
    return result;
  }
  // A target seen free has not been checked yet.
  if (rules.seen == TargetSeen::free) result.refusal = check_target(target, inputs, rules);
  if (result.refusal == Refusal::none) result.refusal = replace_with_unnamed(file.get(), target, inputs, rules);
#else
  (void)target;
  (void)content;
  (void)existing;
  (void)inputs;
  (void)rules;
#endif
  return result;
}

NewFileResult write_named_file(const NativePath& target, std::span<const ByteSpan> parts, Existing existing,
                               Inputs inputs, const WriteRules& rules) {
  return write_named_file(target, content_of(parts), existing, inputs, rules);
}

NewFileResult write_named_file(const NativePath& target, const FileContent& content, Existing existing,
                               Inputs inputs, const WriteRules& rules) {
  NewFileResult result;
  result.attempted = true;
  TemporaryFile file;
  if (!file.create(target)) {
    result.refusal = last_failure();
    return result;
  }
  result.refusal = write_and_flush(file.fd(), content, rules);
  if (result.refusal != Refusal::none) return result;
  if (!file.close_file()) {
    result.refusal = last_failure();
    return result;
  }
  if (existing == Existing::replace) {
    // A target seen free has not been checked yet.
    result.refusal = rules.seen == TargetSeen::free ? check_target(target, inputs, rules)
                                                    : refusal_at_target(target, inputs, rules);
  }
  if (result.refusal != Refusal::none) return result;
  if (file.rename_to(target, existing)) return result;
  if (existing == Existing::keep && errno == EEXIST) {
    result.kept = true;
  } else {
    result.refusal = last_failure();
  }
  return result;
}

}  // namespace posix

namespace {

// Why no new file can be made in `folder`, none where one can: an unnamed
// one is made and let go, which leaves nothing; without those, the
// folder's permissions.
Refusal new_file_refusal_in(const NativePath& folder) {
#if defined(O_TMPFILE)
  const FileDescriptor probe(open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kCreateMode));
  if (probe.get() >= 0) return Refusal::none;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return last_failure();
#endif
  return access(folder.c_str(), W_OK | X_OK) == 0 ? Refusal::none : last_failure();
}

posix::NewFileResult write_new_file(const NativePath& path, const FileContent& content, posix::Existing existing,
                                    Inputs inputs, const WriteRules& rules) {
  posix::NewFileResult result = posix::write_unnamed_file(path, content, existing, inputs, rules);
  if (!result.attempted) result = posix::write_named_file(path, content, existing, inputs, rules);
  if (result.refusal == Refusal::none && !result.kept && rules.flush == FolderFlush::now) {
    // The file is whole under its name already; a folder that cannot be
    // flushed changes nothing of that.
    flush_folder(folder_of(path));
  }
  return result;
}

}  // namespace

Refusal write_file_replacing(const NativePath& path, const FileContent& content, Inputs inputs,
                             const WriteRules& rules) {
  if (rules.seen != TargetSeen::free) {
    if (const Refusal refusal = check_target(path, inputs, rules); refusal != Refusal::none) return refusal;
  }
  return write_new_file(path, content, posix::Existing::replace, inputs, rules).refusal;
}

namespace {

// What write_file_keeping gives for what stands at `path`: kept where it
// may stay, a refusal for what is not replaced; false where nothing is.
bool kept_or_refused(const NativePath& path, const WriteRules& rules, bool& kept, Refusal& refusal) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return false;
  kept = may_be_replaced(info, rules);
  refusal = kept ? Refusal::none : Refusal::output_not_a_file;
  return true;
}

}  // namespace

Refusal write_file_keeping(const NativePath& path, std::span<const ByteSpan> parts, bool& kept,
                           const WriteRules& rules) {
  kept = false;
  Refusal refusal = Refusal::none;
  if (rules.seen != TargetSeen::free && kept_or_refused(path, rules, kept, refusal)) return refusal;
  const posix::NewFileResult result = write_new_file(path, content_of(parts), posix::Existing::keep, {}, rules);
  kept = result.kept;
  // A target seen free that proves taken is judged as one found there.
  if (kept && rules.seen == TargetSeen::free) kept_or_refused(path, rules, kept, refusal);
  return result.refusal != Refusal::none ? result.refusal : refusal;
}

Refusal check_replacing(const NativePath& path, Inputs inputs, const WriteRules& rules) {
  if (const Refusal refusal = check_target(path, inputs, rules); refusal != Refusal::none) return refusal;
  return new_file_refusal_in(folder_of(path));
}

bool flush_folder(const NativePath& folder) {
  const FileDescriptor handle(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return handle.get() >= 0 && fsync(handle.get()) == 0;
}

}  // namespace naldrix::system
