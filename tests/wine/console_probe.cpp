// A test tool for the Windows program under Wine: starts a command in a
// console of its own, as Explorer does for a double-click or a drop, and
// tells whether it ends by itself or stops and waits.
//
//   console_probe.exe QUIET_MS COMMAND_LINE
//
// Prints "ended CODE" when the command ends by itself. When it still runs
// but its console's screen has not changed for QUIET_MS milliseconds, prints
// "waiting", the screen's lines up to the cursor (UTF-8, "screen " before
// each) and then, once the command has ended (a key pressed in its window),
// "ended CODE"; or "still running" when it has not ended within a minute,
// and ends it. Exit code 0 unless the command could not be started.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "utf8_text.h"

namespace {

constexpr DWORD kPollMs = 100;
constexpr DWORD kLongestRunMs = 60000;

// The lines of the console of `process`, up to its cursor, without their
// trailing blanks; nothing when it cannot be read.
std::vector<std::wstring> screen_of(DWORD process) {
  std::vector<std::wstring> lines;
  if (!AttachConsole(process)) return lines;
  const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (screen != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(screen, &info)) {
    std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
      DWORD read = 0;
      ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &read);
      std::wstring line = row.substr(0, read);
      line.erase(line.find_last_not_of(L' ') + 1);
      lines.push_back(line);
    }
  }
  if (screen != INVALID_HANDLE_VALUE) CloseHandle(screen);
  FreeConsole();
  return lines;
}

void print_end(HANDLE process) {
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  std::printf("ended %lu\n", code);
  std::fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: console_probe QUIET_MS COMMAND_LINE\n");
    return 2;
  }
  const DWORD quiet_ms = static_cast<DWORD>(_wtoi(argv[1]));
  std::wstring command_line = argv[2];
  // The probe's own console, if it has one, is not the command's.
  FreeConsole();
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr,
                      &startup, &started)) {
    std::fprintf(stderr, "cannot start the command: error %lu\n", GetLastError());
    return 1;
  }
  std::vector<std::wstring> screen;
  DWORD unchanged_ms = 0;
  for (DWORD ran_ms = 0; ran_ms < kLongestRunMs; ran_ms += kPollMs) {
    if (WaitForSingleObject(started.hProcess, kPollMs) == WAIT_OBJECT_0) {
      print_end(started.hProcess);
      return 0;
    }
    std::vector<std::wstring> now = screen_of(started.dwProcessId);
    unchanged_ms = now == screen && !now.empty() ? unchanged_ms + kPollMs : 0;
    screen = std::move(now);
    if (unchanged_ms >= quiet_ms) break;
  }
  if (unchanged_ms >= quiet_ms) {
    std::printf("waiting\n");
    for (const std::wstring& line : screen) std::printf("screen %s\n", utf8_of(line).c_str());
    std::fflush(stdout);
    if (WaitForSingleObject(started.hProcess, kLongestRunMs) == WAIT_OBJECT_0) {
      print_end(started.hProcess);
      return 0;
    }
  }
  std::printf("still running\n");
  TerminateProcess(started.hProcess, 1);
  return 0;
}
