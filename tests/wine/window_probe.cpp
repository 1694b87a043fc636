// A test tool for the Windows program under Wine: describes the top-level
// window with the given title, as another program on the desktop sees it,
// or has it paint itself before a screenshot.
//
//   window_probe.exe TITLE
//   window_probe.exe --painted TITLE
//
// Prints "owner none" or "owner other", then one line per child window,
// depth first: "child CLASS VISIBLE TEXT" (VISIBLE is 1 or 0; TEXT as the
// window answers WM_GETTEXT, in UTF-8). With --painted it prints nothing
// and returns once the window and its children have painted what they
// show: WM_PAINT is sent to each, and each has answered. Exit code 0 when
// the window was found, 1 otherwise.

#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>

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
  const bool paint = argc == 3 && std::wstring_view(argv[1]) == L"--painted";
  if (argc != 2 && !paint) {
    std::fprintf(stderr, "usage: window_probe [--painted] TITLE\n");
    return 2;
  }
  HWND window = FindWindowW(nullptr, argv[argc - 1]);
  if (window == nullptr) return 1;
  if (paint) {
    // RDW_UPDATENOW sends WM_PAINT to the window's thread and waits for it.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW);
    return 0;
  }
  std::printf("owner %s\n", GetWindow(window, GW_OWNER) == nullptr ? "none" : "other");
  EnumChildWindows(window, print_child, 0);
  return 0;
}
