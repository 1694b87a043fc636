// The Windows file-open dialog and message box.

#include <windows.h>
#include <commdlg.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "app/platform.h"

namespace naldrix::platform {

namespace {

// One filter pair, description and pattern, each zero-terminated; the
// literal's own terminator is the extra zero byte that ends the list.
constexpr char kPecFilter[] = "Brother, Babylock, Bernina (*.PEC)\0*.PEC\0";
constexpr char kFilterPattern[] = "*.PEC";

constexpr DWORD kDialogFlags =
    OFN_EXPLORER | OFN_NOTESTFILECREATE | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
static_assert(kDialogFlags == 0x91804);

constexpr UINT kMessageStyle = MB_OK | MB_ICONINFORMATION;
static_assert(kMessageStyle == 0x40);

// ANSI code page text as a wide path.
system::NativePath wide_of(const char* text) {
  const int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (size <= 1) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), size);
  wide.resize(static_cast<std::size_t>(size - 1));
  return wide;
}

std::string ansi_of(const system::NativePath& path) {
  const int size = WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, text.data(), size, nullptr, nullptr);
  text.resize(static_cast<std::size_t>(size - 1));
  return text;
}

}  // namespace

std::optional<system::NativePath> choose_pec_file() {
  char path[kDialogPathCapacity] = {};
  std::memcpy(path, kFilterPattern, sizeof kFilterPattern);
  OPENFILENAMEA dialog;
  // lStructSize names the record as it was before the three trailing fields
  // (pvReserved, dwReserved, FlagsEx) were added.
  dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  dialog.hwndOwner = nullptr;
  dialog.hInstance = nullptr;  // no dialog template
  dialog.lpstrFilter = kPecFilter;
  dialog.lpstrCustomFilter = nullptr;
  dialog.nMaxCustFilter = 0;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path;  // holds "*.PEC" on entry
  dialog.nMaxFile = sizeof path;
  dialog.lpstrFileTitle = nullptr;
  dialog.nMaxFileTitle = 0;
  dialog.lpstrInitialDir = nullptr;  // the system's default folder
  dialog.lpstrTitle = kDialogTitle;
  dialog.Flags = kDialogFlags;
  dialog.nFileOffset = 0;
  dialog.nFileExtension = 0;
  dialog.lpstrDefExt = nullptr;  // a typed name gets no extension added
  dialog.lCustData = 0;
  dialog.lpfnHook = nullptr;
  dialog.lpTemplateName = nullptr;
  // The trailing fields lie beyond lStructSize; they are cleared all the same.
  dialog.pvReserved = nullptr;
  dialog.dwReserved = 0;
  dialog.FlagsEx = 0;
  if (GetOpenFileNameA(&dialog) == 0) return std::nullopt;
  return wide_of(path);
}

void show_message(const char* caption, const system::NativePath& message) {
  MessageBoxA(nullptr, ansi_of(message).c_str(), caption, kMessageStyle);
}

}  // namespace naldrix::platform
