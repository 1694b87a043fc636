#include <windows.h>

#include "system/files.h"
#include "system/windows_path.h"

namespace naldrix::system {

namespace {

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// ReadFile reads at most this many bytes at once.
constexpr DWORD kLargestRead = 1u << 30;

}  // namespace

Refusal read_whole_file(const NativePath& path, std::size_t max_size, Memory& memory, OwnedBytes& bytes) {
  const FileHandle file(CreateFileW(long_path_form(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE || GetFileType(file.get()) != FILE_TYPE_DISK) return Refusal::input_unreadable;
  LARGE_INTEGER file_size;
  if (!GetFileSizeEx(file.get(), &file_size)) return Refusal::input_unreadable;
  if (file_size.QuadPart < 0 || static_cast<unsigned long long>(file_size.QuadPart) > max_size) {
    return Refusal::file_too_large;
  }
  const auto size = static_cast<std::size_t>(file_size.QuadPart);
  OwnedBytes block = OwnedBytes::allocate(memory, size);
  if (size > 0 && block.empty()) return Refusal::out_of_memory;
  std::size_t done = 0;
  while (done < size) {
    const DWORD chunk = size - done > kLargestRead ? kLargestRead : static_cast<DWORD>(size - done);
    DWORD got = 0;
    if (!ReadFile(file.get(), block.data() + done, chunk, &got, nullptr) || got == 0) return Refusal::read_incomplete;
    done += got;
  }
  bytes = std::move(block);
  return Refusal::none;
}

}  // namespace naldrix::system
