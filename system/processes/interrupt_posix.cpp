#include <signal.h>

#include <atomic>

#include "system/processes/interrupt.h"

namespace naldrix::system {

namespace {

std::atomic<bool> interrupt_caught{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void on_interrupt(int) { interrupt_caught.store(true); }

}  // namespace

void catch_interrupts() {
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  // The handler is taken back after its first call: another interrupt ends the program.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool interrupted() { return interrupt_caught.load(); }

}  // namespace naldrix::system
