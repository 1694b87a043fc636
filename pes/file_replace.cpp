/*
 * Writes a file under a temporary name in the target's folder and renames it into place, so that
 * the target path never holds a partly written file. The calls run create, write for each part,
 * then commit; a failure along the way sets failed_, which turns later writes into no-ops and
 * makes commit clean up. The platform block gives both systems the same few functions, so the
 * class itself has no platform code.
 */
#include "pes/file_replace.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace naldrix {

namespace {

#ifdef _WIN32
// Exclusive creation fails with EEXIST on a name already in use, which create() needs to move on
// to its next name.
constexpr int kCreateFlags = _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY;
constexpr int kCreateMode = _S_IREAD | _S_IWRITE;
int open_file(const char* path) { return _open(path, kCreateFlags, kCreateMode); }
int write_some(int fd, const std::uint8_t* data, std::size_t count) {
  // _write takes an unsigned count and returns an int, so at most 1 GiB goes out per call;
  // write_all sends the rest.
  const unsigned chunk = count > (1u << 30) ? (1u << 30) : static_cast<unsigned>(count);
  return _write(fd, data, chunk);
}
int close_file(int fd) { return _close(fd); }
int process_id() { return _getpid(); }
bool replace_file(const char* from, const char* to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
}
#else
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
constexpr mode_t kCreateMode = 0666;  // less the umask, as for any new file
int open_file(const char* path) { return open(path, kCreateFlags, kCreateMode); }
ssize_t write_some(int fd, const std::uint8_t* data, std::size_t count) {
  return write(fd, data, count);
}
int close_file(int fd) { return close(fd); }
int process_id() { return static_cast<int>(getpid()); }
bool replace_file(const char* from, const char* to) { return std::rename(from, to) == 0; }
#endif

// Tries a few names beside the target until one can be created.
constexpr int kTemporaryNameAttempts = 100;

// A call may take only some of the bytes, so this resumes after those taken. A result of 0 counts
// as failure, or the loop might never end.
bool write_all(int fd, ByteSpan bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const auto result = write_some(fd, bytes.data() + written, bytes.size() - written);
    if (result < 0 && errno == EINTR) continue;
    if (result <= 0) return false;
    written += static_cast<std::size_t>(result);
  }
  return true;
}

}  // namespace

void ReplacingFile::create(const char* path) {
  if (names_.size() != 0 || failed_) {
    failed_ = true;
    return;
  }
  const std::size_t path_length = std::strlen(path);
  constexpr std::size_t kSuffixRoom = 48;
  // Room for the path twice, the first terminator, and the suffix with its own terminator.
  names_ = ByteBlock::allocate(2 * path_length + 1 + kSuffixRoom);
  if (names_.empty()) {
    failed_ = true;
    return;
  }
  char* const target = reinterpret_cast<char*>(names_.data());
  std::memcpy(target, path, path_length + 1);
  char* const temporary = target + path_length + 1;
  const std::size_t temporary_room = names_.size() - (path_length + 1);
  for (int attempt = 0; attempt < kTemporaryNameAttempts && fd_ < 0; ++attempt) {
    std::snprintf(temporary, temporary_room, "%s.%d-%d.tmp", path, process_id(), attempt);
    fd_ = open_file(temporary);
    // Only a name already in use is worth another number; other errors would recur.
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    failed_ = true;
    return;
  }
  // Set only once the file exists, so abandon() never removes a file that this object did not
  // create.
  target_ = target;
  temporary_ = temporary;
}

void ReplacingFile::write(ByteSpan part) {
  if (failed_ || fd_ < 0) {
    failed_ = true;
    return;
  }
  if (!write_all(fd_, part)) {
    failed_ = true;
    return;
  }
  written_ += part.size();
}

ResultCode ReplacingFile::commit() {
  if (failed_ || fd_ < 0) {
    abandon();
    return kResultFileError;
  }
  // Closing can report a delayed write error, so it comes before the rename. The descriptor is
  // dropped either way, or abandon() would close it twice.
  const bool closed = close_file(fd_) == 0;
  fd_ = -1;
  if (!closed || !replace_file(temporary_, target_)) {
    failed_ = true;
    abandon();
    return kResultFileError;
  }
  temporary_ = nullptr;
  return kResultOk;
}

void ReplacingFile::abandon() {
  if (fd_ >= 0) {
    close_file(fd_);
    fd_ = -1;
  }
  if (temporary_ != nullptr) {
    std::remove(temporary_);
    temporary_ = nullptr;
  }
}

ResultCode write_file_replacing(const char* path, ByteSpan bytes) {
  return write_file_replacing(path, std::span<const ByteSpan>(&bytes, 1));
}

ResultCode write_file_replacing(const char* path, std::span<const ByteSpan> parts) {
  ReplacingFile file;
  file.create(path);
  for (const ByteSpan part : parts) file.write(part);
  return file.commit();
}

}  // namespace naldrix
