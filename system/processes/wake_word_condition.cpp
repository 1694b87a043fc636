#include "system/processes/wake_word.h"

namespace naldrix::system {

// The lock is taken between a change and the wake-up, so that a thread that
// saw the old word is waiting by then and is woken.
void WakeWord::wake_all() {
  const std::lock_guard lock(mutex_);
  changed_.notify_all();
}

void WakeWord::wait_while(std::uint32_t value) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return word_.load(std::memory_order_acquire) != value; });
}

}  // namespace naldrix::system
