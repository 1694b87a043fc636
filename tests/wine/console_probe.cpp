// A test tool for the Windows program under Wine: starts a command in a
// console of its own, as Explorer does for a double-click or a drop, and
// tells whether it ends by itself or stops and waits for Enter.
//
//   console_probe.exe COMMAND_LINE
//
// Prints "ended CODE" when the command ends by itself. When it still runs
// and has read the console's input (a key that is not Enter, put there at
// its start), so that it waits for a key, prints "waiting", the screen's
// width ("columns N": a longer line goes on in the next row) and its rows up
// to the cursor (UTF-8, "screen " before each); then, once a line
// (or the end) comes on the probe's own standard input, presses Enter in
// the console and prints "ended CODE" when the command has ended. Prints
// "still running" and ends the command when it has neither ended nor read
// within a minute (a bound for a failure only). Exit code 0 unless the
// command could not be started.
//
// The probe makes the console and keeps handles to its input and screen,
// then leaves it before the command runs: the command is the console's only
// process, as after a double-click, and the probe still reads the screen
// and writes keys.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console_keys.h"
#include "console_screen.h"
#include "utf8_text.h"

namespace {

constexpr DWORD kPollMs = 10;
constexpr DWORD kLongestWaitMs = 60000;

struct Console {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE screen = INVALID_HANDLE_VALUE;
};

HANDLE open_console(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     0, nullptr);
}

// The program's path: the command line's first word, quoted or not.
std::wstring program_of(const std::wstring& command_line) {
  if (command_line.starts_with(L'"')) return command_line.substr(1, command_line.find(L'"', 1) - 1);
  return command_line.substr(0, command_line.find(L' '));
}

// A console with a window, made by the probe, which the command is started
// in, suspended; the probe leaves it before the command runs.
bool start_in_new_console(std::wstring command_line, Console& console, PROCESS_INFORMATION& started) {
  FreeConsole();  // the probe's own console, if it has one, is not the command's
  if (!AllocConsole()) return false;
  console.input = open_console(L"CONIN$");
  console.screen = open_console(L"CONOUT$");
  // Explorer titles the console with the program's path.
  SetConsoleTitleW(program_of(command_line).c_str());
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  const bool created = CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                                      nullptr, &startup, &started) != 0;
  FreeConsole();
  if (created) ResumeThread(started.hThread);
  return created && console.input != INVALID_HANDLE_VALUE && console.screen != INVALID_HANDLE_VALUE;
}

int columns_of(HANDLE screen) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  return GetConsoleScreenBufferInfo(screen, &info) ? info.dwSize.X : 0;
}

enum class Outcome { ended, reads_input, still_running };

// Waits until the process ends or its console's input has been read empty.
Outcome wait_for_end_or_read(HANDLE process, HANDLE input) {
  for (DWORD waited_ms = 0; waited_ms < kLongestWaitMs; waited_ms += kPollMs) {
    if (WaitForSingleObject(process, kPollMs) == WAIT_OBJECT_0) return Outcome::ended;
    DWORD events = 0;
    if (GetNumberOfConsoleInputEvents(input, &events) && events == 0) {
      // Read, and still running: it waits for the rest of its line.
      return WaitForSingleObject(process, 0) == WAIT_OBJECT_0 ? Outcome::ended : Outcome::reads_input;
    }
  }
  return Outcome::still_running;
}

void print_end(HANDLE process) {
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  std::printf("ended %lu\n", code);
  std::fflush(stdout);
}

int still_running(HANDLE process) {
  std::printf("still running\n");
  std::fflush(stdout);
  TerminateProcess(process, 1);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: console_probe COMMAND_LINE\n");
    return 2;
  }
  Console console;
  PROCESS_INFORMATION started = {};
  if (!start_in_new_console(argv[1], console, started) || !press_shift(console.input)) {
    std::fprintf(stderr, "cannot start the command in a console: error %lu\n", GetLastError());
    return 1;
  }
  const Outcome outcome = wait_for_end_or_read(started.hProcess, console.input);
  if (outcome == Outcome::still_running) return still_running(started.hProcess);
  if (outcome == Outcome::reads_input) {
    std::printf("waiting\ncolumns %d\n", columns_of(console.screen));
    for (const std::wstring& line : lines_of(console.screen)) std::printf("screen %s\n", utf8_of(line).c_str());
    std::fflush(stdout);
    char go[16];
    std::fgets(go, sizeof go, stdin);  // the test's go-ahead, after its screenshot
    press_enter(console.input);
    if (WaitForSingleObject(started.hProcess, kLongestWaitMs) != WAIT_OBJECT_0) return still_running(started.hProcess);
  }
  print_end(started.hProcess);
  return 0;
}
