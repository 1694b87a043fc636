#include <windows.h>

#include <string>

#include "system/files.h"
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

  // The name is short, in the target's folder, so that a target whose name
  // is as long as the system allows still has room for it.
  bool create(const NativePath& target) {
    const NativePath folder = folder_of(target);
    if (folder.empty()) return false;
    const std::wstring process = std::to_wstring(GetCurrentProcessId());
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
      const NativePath name = long_path_form(folder + L"naldrix-" + process + L"-" + std::to_wstring(attempt) + L".tmp");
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

  bool close_and_move(const NativePath& target) {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(handle) || !MoveFileExW(name_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return false;
    name_.clear();
    return true;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  NativePath name_;
};

}  // namespace

Refusal write_file_replacing(const NativePath& path, std::span<const ByteSpan> parts) {
  const NativePath target = long_path_form(path);
  if (const Refusal refusal = check_target(target); refusal != Refusal::none) return refusal;
  TemporaryFile file;
  if (!file.create(path)) return Refusal::output_unwritable;
  for (const ByteSpan part : parts) {
    if (!file.write(part)) return Refusal::output_unwritable;
  }
  if (!file.close_and_move(target)) return Refusal::output_unwritable;
  return Refusal::none;
}

}  // namespace naldrix::system
