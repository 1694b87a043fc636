#pragma once

// A word that threads wait on until it changes, which wakes them all at
// once when it does: on Linux the system's own wait on a word (a futex),
// with no lock that the woken threads take in turn; elsewhere a lock and a
// condition. (The C++ library's atomic waits can miss a wake-up in its
// MinGW build.)

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace naldrix::system {

class WakeWord {
 public:
  std::uint32_t value() const { return word_.load(std::memory_order_acquire); }
  void set(std::uint32_t value) { word_.store(value, std::memory_order_release); }
  // Adds `step` (which may wrap, to take away) and returns the word after.
  std::uint32_t add(std::uint32_t step) { return word_.fetch_add(step, std::memory_order_acq_rel) + step; }

  // Wakes every thread that waits on the word; call it after changing it.
  void wake_all();
  // Returns once the word is not `value`, or it may be woken for nothing:
  // a caller looks at the word again.
  void wait_while(std::uint32_t value);

 private:
  std::atomic<std::uint32_t> word_{0};
  // Where the system has no wait on a word.
  std::mutex mutex_;
  std::condition_variable changed_;
};

}  // namespace naldrix::system
