#include <windows.h>

#include <atomic>

#include "system/processes/interrupt.h"

namespace naldrix::system {

namespace {

std::atomic<bool> interrupt_caught{false};

// Takes the first Ctrl+C or Ctrl+Break; any later one, and a closed
// console, go to the system's handler, which ends the program.
BOOL WINAPI on_console_event(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  return interrupt_caught.exchange(true) ? FALSE : TRUE;
}

}  // namespace

void catch_interrupts() { SetConsoleCtrlHandler(on_console_event, TRUE); }

bool interrupted() { return interrupt_caught.load(); }

}  // namespace naldrix::system
