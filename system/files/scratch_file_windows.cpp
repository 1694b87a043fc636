#include "system/files/scratch_file.h"

#include <windows.h>

#include "system/files/temporary_file_windows.h"

namespace naldrix::system {

namespace {

// ReadFile and WriteFile move at most this many bytes at once.
constexpr DWORD kLargestPiece = 1u << 30;

HANDLE handle_of(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

OVERLAPPED at_offset(std::uint64_t offset) {
  OVERLAPPED position{};
  position.Offset = static_cast<DWORD>(offset);
  position.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return position;
}

DWORD piece_of(std::size_t left) { return left > kLargestPiece ? kLargestPiece : static_cast<DWORD>(left); }

}  // namespace

ScratchFile::~ScratchFile() {
  if (handle_ != -1) CloseHandle(handle_of(handle_));
}

bool ScratchFile::open(const NativePath& beside) {
  NativePath name;
  const HANDLE handle = create_temporary_file(beside, GENERIC_READ | GENERIC_WRITE,
                                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, name);
  if (handle == INVALID_HANDLE_VALUE) return false;
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  return true;
}

bool ScratchFile::append(ByteSpan bytes, std::uint64_t& offset) {
  offset = size_;
  std::size_t written = 0;
  while (written < bytes.size()) {
    OVERLAPPED position = at_offset(size_ + written);
    DWORD done = 0;
    if (!WriteFile(handle_of(handle_), bytes.data() + written, piece_of(bytes.size() - written), &done, &position) ||
        done == 0) {
      return false;
    }
    written += done;
  }
  size_ += written;
  return true;
}

bool ScratchFile::read(std::uint64_t offset, std::span<std::uint8_t> out) const {
  std::size_t done = 0;
  while (done < out.size()) {
    OVERLAPPED position = at_offset(offset + done);
    DWORD got = 0;
    if (!ReadFile(handle_of(handle_), out.data() + done, piece_of(out.size() - done), &got, &position) || got == 0) {
      return false;
    }
    done += got;
  }
  return true;
}

}  // namespace naldrix::system
