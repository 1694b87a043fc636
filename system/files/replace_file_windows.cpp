#include <windows.h>

#include <algorithm>
#include <limits>
#include <string>

#include "system/files/failure_reasons.h"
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

// The reason for the failed call just made, by GetLastError.
Refusal last_failure() { return output_refusal_of(GetLastError()); }

// What is not replaced: a folder, and a link (a reparse point) where the
// rules refuse links. (A device is refused by its name: leads_to_device.)
bool is_not_replaced(DWORD attributes, const WriteRules& rules) {
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && !rules.replaces_link;
}

// What a replacing write refuses before it writes: a folder or a device at
// the target, one of the inputs (also through a link or a second name), and
// a file with the read-only attribute, which is kept.
Refusal check_target(const NativePath& path, Inputs inputs, const WriteRules& rules) {
  if (leads_to_device(path)) return Refusal::output_not_a_file;
  const NativePath target = long_path_form(path);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // Nothing there, or what the write itself will find out; a name too
    // long, or a folder that may not be looked into, is told now.
    const Refusal refusal = output_refusal_of(GetLastError());
    const bool told = refusal == Refusal::output_name_too_long || refusal == Refusal::output_permission_denied;
    return told ? refusal : Refusal::none;
  }
  if (is_not_replaced(attributes, rules)) return Refusal::output_not_a_file;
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

  // False, GetLastError telling why, where no file can be made there.
  bool create(const NativePath& target) {
    handle_ = create_temporary_file(target, GENERIC_WRITE, FILE_ATTRIBUTE_NORMAL, name_);
    return handle_ != INVALID_HANDLE_VALUE;
  }

  // Writes all of `bytes`, keeping the reason of the first failure.
  bool write(ByteSpan bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
      const std::size_t left = bytes.size() - written;
      const DWORD chunk = left > kLargestWrite ? kLargestWrite : static_cast<DWORD>(left);
      DWORD done = 0;
      if (!WriteFile(handle_, bytes.data() + written, chunk, &done, nullptr)) return failed(last_failure());
      if (done == 0) return failed(Refusal::output_io_error);
      written += done;
    }
    return true;
  }

  // Moves the file's position to `offset`, where the next write goes.
  bool seek(std::uint64_t offset) {
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max())) {
      return failed(Refusal::output_too_large);
    }
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN) != 0 || failed(last_failure());
  }

  // The reason of the first write that failed; output_unwritable where none
  // did (the content refused itself).
  Refusal write_refusal() const { return refusal_ != Refusal::none ? refusal_ : Refusal::output_unwritable; }

  // The data on the disk, unless `flushed` is false, before the file takes a
  // name: a name given after this holds it whole also after a power cut.
  Refusal close_file(bool flushed) {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    Refusal refusal = Refusal::none;
    if (flushed && FlushFileBuffers(handle) == 0) refusal = last_failure();
    if (CloseHandle(handle) == 0 && refusal == Refusal::none) refusal = last_failure();
    return refusal;
  }

  // Moves the closed file to the target, and the move itself to the disk
  // before it returns where `flushed`; where `existing` is keep the move
  // fails when the target is there (GetLastError tells).
  bool move_to(const NativePath& target, Existing existing, bool flushed) {
    const DWORD flags = (flushed ? MOVEFILE_WRITE_THROUGH : 0) |
                        (existing == Existing::replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!MoveFileExW(name_.c_str(), target.c_str(), flags)) return false;
    name_.clear();
    return true;
  }

 private:
  bool failed(Refusal refusal) {
    if (refusal_ == Refusal::none) refusal_ = refusal;
    return false;
  }

  HANDLE handle_ = INVALID_HANDLE_VALUE;
  NativePath name_;
  Refusal refusal_ = Refusal::none;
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
                       const WriteRules& rules, bool& kept) {
  kept = false;
  const bool flushed = rules.flush != FolderFlush::never;
  TemporaryFile file;
  if (!file.create(path)) return last_failure();
  if (!content(TemporaryFileWriter(file))) return file.write_refusal();
  if (const Refusal refusal = file.close_file(flushed); refusal != Refusal::none) return refusal;
  const NativePath target = long_path_form(path);
  if (existing == Existing::replace) {
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && is_not_replaced(attributes, rules)) return Refusal::output_not_a_file;
    if (is_one_of(target, inputs)) return Refusal::output_replaces_input;
  }
  if (file.move_to(target, existing, flushed)) return Refusal::none;
  const DWORD error = GetLastError();
  kept = existing == Existing::keep && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS);
  return kept ? Refusal::none : output_refusal_of(error);
}

}  // namespace

// The folder needs no flush of its own on Windows: MOVEFILE_WRITE_THROUGH
// returns once the new name is on the disk.
Refusal write_file_replacing(const NativePath& path, const FileContent& content, Inputs inputs,
                             const WriteRules& rules) {
  if (const Refusal refusal = check_target(path, inputs, rules); refusal != Refusal::none) {
    return refusal;
  }
  bool kept = false;
  return write_new_file(path, content, Existing::replace, inputs, rules, kept);
}

Refusal write_file_keeping(const NativePath& path, std::span<const ByteSpan> parts, bool& kept,
                           const WriteRules& rules) {
  kept = false;
  if (leads_to_device(path)) return Refusal::output_not_a_file;
  const DWORD attributes = GetFileAttributesW(long_path_form(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (is_not_replaced(attributes, rules)) return Refusal::output_not_a_file;
    kept = true;
    return Refusal::none;
  }
  return write_new_file(path, content_of(parts), Existing::keep, {}, rules, kept);
}

Refusal check_replacing(const NativePath& path, Inputs inputs, const WriteRules& rules) {
  if (const Refusal refusal = check_target(path, inputs, rules); refusal != Refusal::none) {
    return refusal;
  }
  const DWORD folder = GetFileAttributesW(long_path_form(folder_of(path)).c_str());
  if (folder == INVALID_FILE_ATTRIBUTES) return output_refusal_of(GetLastError());
  return (folder & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Refusal::none : Refusal::output_unwritable;
}

bool flush_folder(const NativePath&) { return true; }

}  // namespace naldrix::system
