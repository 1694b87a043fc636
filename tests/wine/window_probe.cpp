// A test tool for the Windows program under Wine: describes the top-level
// window with the given title, as another program on the desktop sees it.
//
//   window_probe.exe TITLE
//
// Prints "owner none" or "owner other", then one line per child window,
// depth first: "child CLASS VISIBLE TEXT" (VISIBLE is 1 or 0; TEXT as the
// window answers WM_GETTEXT, in UTF-8). Exit code 0 when the window was
// found, 1 otherwise.

#include <windows.h>

#include <cstdio>
#include <string>

#include "utf8_text.h"

namespace {

constexpr UINT kAnswerTimeoutMs = 2000;

BOOL CALLBACK print_child(HWND child, LPARAM) {
  wchar_t class_name[64] = {};
  GetClassNameW(child, class_name, 64);
  wchar_t text[1100] = {};
  DWORD_PTR length = 0;
  // Text of a control in another process only comes by message.
  if (!SendMessageTimeoutW(child, WM_GETTEXT, 1100, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                           kAnswerTimeoutMs, &length)) {
    text[0] = L'\0';
  }
  std::printf("child %s %d %s\n", utf8_of(class_name).c_str(), IsWindowVisible(child) ? 1 : 0, utf8_of(text).c_str());
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_probe TITLE\n");
    return 2;
  }
  HWND window = FindWindowW(nullptr, argv[1]);
  if (window == nullptr) return 1;
  std::printf("owner %s\n", GetWindow(window, GW_OWNER) == nullptr ? "none" : "other");
  EnumChildWindows(window, print_child, 0);
  return 0;
}
