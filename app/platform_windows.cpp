// The Windows file-open dialog and message box.

#include <windows.h>
#include <commdlg.h>

#include <cstddef>

#include "app/platform.h"

namespace naldrix::platform {

namespace {

// One filter pair, description and pattern, each zero-terminated; the
// literal's own terminator is the extra zero byte that ends the list.
constexpr char kPecFilter[] = "Brother, Babylock, Bernina (*.PEC)\0*.PEC\0";

constexpr DWORD kDialogFlags =
    OFN_EXPLORER | OFN_NOTESTFILECREATE | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
static_assert(kDialogFlags == 0x91804);

constexpr UINT kMessageStyle = MB_OK | MB_ICONINFORMATION;
static_assert(kMessageStyle == 0x40);

// lStructSize names the record as it was before the three trailing fields
// (pvReserved, dwReserved, FlagsEx) were added: 76 bytes in a 32-bit
// program, more in a 64-bit one, where 76 would make the dialog fail.
constexpr std::size_t kDialogRecordSize = offsetof(OPENFILENAMEA, pvReserved);
static_assert(kDialogRecordSize == offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR));
static_assert(sizeof(void*) != 4 || kDialogRecordSize == 76);

}  // namespace

bool choose_pec_file(std::span<char> path) {
  OPENFILENAMEA dialog;
  dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  dialog.hwndOwner = nullptr;
  dialog.hInstance = nullptr;  // no dialog template
  dialog.lpstrFilter = kPecFilter;
  dialog.lpstrCustomFilter = nullptr;
  dialog.nMaxCustFilter = 0;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path.data();  // holds "*.PEC" on entry
  dialog.nMaxFile = static_cast<DWORD>(path.size());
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
  return GetOpenFileNameA(&dialog) != 0;
}

void show_message(const char* caption, const char* message) {
  MessageBoxA(nullptr, message, caption, kMessageStyle);
}

}  // namespace naldrix::platform
