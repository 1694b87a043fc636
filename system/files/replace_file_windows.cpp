#include <windows.h>

#include <algorithm>
#include <limits>
#include <string>

#include "system/files/files.h"
#include "system/files/folders.h"
#include "system/files/temporary_file_windows.h"
#include "system/paths/windows_path.h"

namespace naldrix::system {

namespace {

// WriteFile writes at most this many bytes at once.
constexpr DWORD kLargestWrite = 1u << 30;

enum class Existing { replace, keep };

bool is_one_of(const NativePath& path, Inputs inputs) {
  const auto identity = identity_of(path);
  return identity && std::find(inputs.begin(), inputs.end(), *identity) != inputs.end();
}

// What a replacing write refuses before it writes: a folder at the target,
// one of the inputs (also through a link or a second name), and a file
// with the read-only attribute, which is kept.
Refusal check_target(const NativePath& target, Inputs inputs) {
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Refusal::none;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Refusal::output_unwritable;
  if (is_one_of(target, inputs)) return Refusal::output_replaces_input;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return Refusal::output_protected;
  return Refusal::none;
}

// The folder that `path` is in, with its last separator (so that a drive's
// root stays one: "C:\").
NativePath folder_of(const NativePath& path) {
  const NativePath full = full_path_of(path);
  const std::size_t separator = full.find_last_of(L"\\/");
  return separator == NativePath::npos ? NativePath(L".") : full.substr(0, separator + 1);
}

// The new file, named beside the target; deleted unless moved over it.
class TemporaryFile {
 public:
  ~TemporaryFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    if (!name_.empty()) DeleteFileW(name_.c_str());
  }

  bool create(const NativePath& target) {
    handle_ = create_temporary_file(target, GENERIC_WRITE, FILE_ATTRIBUTE_NORMAL, name_);
    return handle_ != INVALID_HANDLE_VALUE;
  }

  bool write(ByteSpan bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
      const std::size_t left = bytes.size() - written;
      const DWORD chunk = left > kLargestWrite ? kLargestWrite : static_cast<DWORD>(left);
      DWORD done = 0;
      if (!WriteFile(handle_, bytes.data() + written, chunk, &done, nullptr) || done == 0) return false;
      written += done;
    }
    return true;
  }

  // Moves the file's position to `offset`, where the next write goes.
  bool seek(std::uint64_t offset) {
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max())) return false;
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN) != 0;
  }

  // The data on the disk before the file takes a name: a name given after
  // this holds it whole also after a power cut.
  bool flush_and_close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    const bool flushed = FlushFileBuffers(handle) != 0;
    return CloseHandle(handle) != 0 && flushed;
  }

  // Moves the closed file to the target, and the move itself to the disk
  // before it returns; where `existing` is keep the move fails when the
  // target is there (GetLastError tells).
  bool move_to(const NativePath& target, Existing existing) {
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (existing == Existing::replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!MoveFileExW(name_.c_str(), target.c_str(), flags)) return false;
    name_.clear();
    return true;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  NativePath name_;
};

class TemporaryFileWriter final : public PieceWriter {
 public:
  explicit TemporaryFileWriter(TemporaryFile& file) : file_(file) {}
  bool operator()(ByteSpan piece) const override { return file_.write(piece); }
  bool at(std::uint64_t offset, ByteSpan piece) const override { return file_.seek(offset) && file_.write(piece); }

 private:
  TemporaryFile& file_;
};

// Writes the new file beside the target and moves it there: over what is
// there when replacing (unless that has become one of `inputs` meanwhile),
// else only where the name is free (`kept` tells).
Refusal write_new_file(const NativePath& path, const FileContent& content, Existing existing, Inputs inputs,
                       bool& kept) {
  kept = false;
  TemporaryFile file;
  if (!file.create(path)) return Refusal::output_unwritable;
  if (!content(TemporaryFileWriter(file))) return Refusal::output_unwritable;
  if (!file.flush_and_close()) return Refusal::output_unwritable;
  const NativePath target = long_path_form(path);
  if (existing == Existing::replace && is_one_of(target, inputs)) return Refusal::output_replaces_input;
  if (file.move_to(target, existing)) return Refusal::none;
  const DWORD error = GetLastError();
  kept = existing == Existing::keep && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS);
  return kept ? Refusal::none : Refusal::output_unwritable;
}

}  // namespace

// The folder needs no flush of its own on Windows: MOVEFILE_WRITE_THROUGH
// returns once the new name is on the disk.
Refusal write_file_replacing(const NativePath& path, std::span<const ByteSpan> parts, Inputs inputs,
                             FolderFlush flush) {
  return write_file_replacing(path, content_of(parts), inputs, flush);
}

Refusal write_file_replacing(const NativePath& path, const FileContent& content, Inputs inputs, FolderFlush) {
  if (const Refusal refusal = check_target(long_path_form(path), inputs); refusal != Refusal::none) return refusal;
  bool kept = false;
  return write_new_file(path, content, Existing::replace, inputs, kept);
}

Refusal write_file_keeping(const NativePath& path, std::span<const ByteSpan> parts, bool& kept, FolderFlush) {
  kept = false;
  const DWORD attributes = GetFileAttributesW(long_path_form(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Refusal::output_unwritable;
    kept = true;
    return Refusal::none;
  }
  return write_new_file(path, content_of(parts), Existing::keep, {}, kept);
}

Refusal check_replacing(const NativePath& path, Inputs inputs) {
  if (const Refusal refusal = check_target(long_path_form(path), inputs); refusal != Refusal::none) return refusal;
  const DWORD folder = GetFileAttributesW(long_path_form(folder_of(path)).c_str());
  const bool is_folder = folder != INVALID_FILE_ATTRIBUTES && (folder & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return is_folder ? Refusal::none : Refusal::output_unwritable;
}

bool flush_folder(const NativePath&) { return true; }

}  // namespace naldrix::system
