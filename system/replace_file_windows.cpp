#include <windows.h>

#include <string>

#include "system/files.h"
#include "system/temporary_name.h"
#include "system/windows_path.h"

namespace naldrix::system {

namespace {

// Tries a few names beside the target until one can be created.
constexpr int kTemporaryNameAttempts = 100;
// WriteFile writes at most this many bytes at once.
constexpr DWORD kLargestWrite = 1u << 30;

// A target that exists and carries the read-only attribute is kept.
Refusal check_target(const NativePath& target) {
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Refusal::none;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Refusal::output_unwritable;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return Refusal::output_protected;
  return Refusal::none;
}

// The new file, named beside the target; deleted unless moved over it.
class TemporaryFile {
 public:
  ~TemporaryFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    if (!name_.empty()) DeleteFileW(name_.c_str());
  }

  bool create(const NativePath& target) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
      const NativePath name = long_path_form(temporary_name(target, GetCurrentProcessId(), attempt));
      handle_ = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle_ != INVALID_HANDLE_VALUE) {
        name_ = name;
        return true;
      }
      if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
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

  // Closes the file and moves it to the target; with `replace` false the
  // move fails where the target is there (GetLastError tells).
  bool close_and_move(const NativePath& target, bool replace) {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(handle)) return false;
    if (!MoveFileExW(name_.c_str(), target.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0)) return false;
    name_.clear();
    return true;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  NativePath name_;
};

// Writes the new file beside the target and moves it there: over what is
// there when `replace`, else only where the name is free (`kept` tells).
Refusal write_new_file(const NativePath& path, std::span<const ByteSpan> parts, bool replace, bool& kept) {
  kept = false;
  TemporaryFile file;
  if (!file.create(path)) return Refusal::output_unwritable;
  for (const ByteSpan part : parts) {
    if (!file.write(part)) return Refusal::output_unwritable;
  }
  if (file.close_and_move(long_path_form(path), replace)) return Refusal::none;
  const DWORD error = GetLastError();
  kept = !replace && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS);
  return kept ? Refusal::none : Refusal::output_unwritable;
}

}  // namespace

Refusal write_file_replacing(const NativePath& path, std::span<const ByteSpan> parts) {
  if (const Refusal refusal = check_target(long_path_form(path)); refusal != Refusal::none) return refusal;
  bool kept = false;
  return write_new_file(path, parts, true, kept);
}

Refusal write_file_keeping(const NativePath& path, std::span<const ByteSpan> parts, bool& kept) {
  kept = false;
  const DWORD attributes = GetFileAttributesW(long_path_form(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Refusal::output_unwritable;
    kept = true;
    return Refusal::none;
  }
  return write_new_file(path, parts, false, kept);
}

}  // namespace naldrix::system
