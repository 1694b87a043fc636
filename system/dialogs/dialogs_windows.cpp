// The Windows file-open dialog and message box, with wide text: a path
// never passes through the ANSI code page. Their libraries are loaded when
// the dialog mode needs them, so that a conversion from the command line
// starts without them.

#include <windows.h>
#include <commdlg.h>

#include <cstring>
#include <string>

#include "system/dialogs/dialogs.h"
#include "system/processes/system_library_windows.h"

namespace naldrix::system {

namespace {

using windows::system_function;

// One filter pair, description and pattern, each zero-terminated; the
// literal's own terminator is the extra zero that ends the list.
constexpr wchar_t kPecFilter[] = L"Brother, Babylock, Bernina (*.PEC)\0*.PEC\0";
constexpr wchar_t kFilterPattern[] = L"*.PEC";

constexpr DWORD kDialogFlags =
    OFN_EXPLORER | OFN_NOTESTFILECREATE | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
static_assert(kDialogFlags == 0x91804);

constexpr UINT kMessageStyle = MB_OK | MB_ICONINFORMATION;
static_assert(kMessageStyle == 0x40);

using OpenDialogFunction = BOOL(WINAPI*)(OPENFILENAMEW*);
using MessageBoxFunction = int(WINAPI*)(HWND, const wchar_t*, const wchar_t*, UINT);

// The program's own texts (UTF-8) as wide text.
std::wstring wide_of(const char* text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (size <= 1) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), size);
  wide.resize(static_cast<std::size_t>(size - 1));
  return wide;
}

}  // namespace

std::optional<NativePath> choose_pec_file(const char* title) {
  const auto open_dialog = system_function<OpenDialogFunction>(L"comdlg32.dll", "GetOpenFileNameW");
  if (open_dialog == nullptr) return std::nullopt;
  wchar_t path[kDialogPathCapacity] = {};
  std::memcpy(path, kFilterPattern, sizeof kFilterPattern);
  const std::wstring wide_title = wide_of(title);
  OPENFILENAMEW dialog;
  // lStructSize names the record as it was before the three trailing fields
  // (pvReserved, dwReserved, FlagsEx) were added.
  dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
  dialog.hwndOwner = nullptr;
  dialog.hInstance = nullptr;  // no dialog template
  dialog.lpstrFilter = kPecFilter;
  dialog.lpstrCustomFilter = nullptr;
  dialog.nMaxCustFilter = 0;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path;  // holds "*.PEC" on entry
  dialog.nMaxFile = kDialogPathCapacity;
  dialog.lpstrFileTitle = nullptr;
  dialog.nMaxFileTitle = 0;
  dialog.lpstrInitialDir = nullptr;  // the system's default folder
  dialog.lpstrTitle = wide_title.c_str();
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
  if (open_dialog(&dialog) == 0) return std::nullopt;
  return NativePath(path);
}

void show_message(const char* caption, const NativePath& message) {
  const auto message_box = system_function<MessageBoxFunction>(L"user32.dll", "MessageBoxW");
  if (message_box == nullptr) return;
  message_box(nullptr, message.c_str(), wide_of(caption).c_str(), kMessageStyle);
}

}  // namespace naldrix::system
