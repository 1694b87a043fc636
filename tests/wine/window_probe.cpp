// A test tool for the Windows program under Wine: describes the top-level
// window with the given title, as another program on the desktop sees it.
//
//   window_probe.exe TITLE
//
// Prints "owner none" or "owner other", then one line per child window,
// depth first: "child CLASS VISIBLE TEXT" (VISIBLE is 1 or 0; TEXT as the
// window answers WM_GETTEXT, in the ANSI code page). Exit code 0 when the
// window was found, 1 otherwise.

#include <windows.h>

#include <cstdio>

namespace {

constexpr UINT kAnswerTimeoutMs = 2000;

BOOL CALLBACK print_child(HWND child, LPARAM) {
  char class_name[64] = {};
  GetClassNameA(child, class_name, sizeof class_name);
  char text[1100] = {};
  DWORD_PTR length = 0;
  // Text of a control in another process only comes by message.
  if (!SendMessageTimeoutA(child, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                           SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &length)) {
    text[0] = '\0';
  }
  std::printf("child %s %d %s\n", class_name, IsWindowVisible(child) ? 1 : 0, text);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_probe TITLE\n");
    return 2;
  }
  HWND window = FindWindowA(nullptr, argv[1]);
  if (window == nullptr) return 1;
  std::printf("owner %s\n", GetWindow(window, GW_OWNER) == nullptr ? "none" : "other");
  EnumChildWindows(window, print_child, 0);
  return 0;
}
