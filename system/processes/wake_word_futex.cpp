#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

#include "system/processes/wake_word.h"

namespace naldrix::system {

namespace {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
                  std::atomic<std::uint32_t>::is_always_lock_free,
              "the system waits on the word itself");

// The word as the system knows it: its address.
std::uint32_t* address_of(std::atomic<std::uint32_t>& word) { return reinterpret_cast<std::uint32_t*>(&word); }

}  // namespace

void WakeWord::wake_all() { syscall(SYS_futex, address_of(word_), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0); }

void WakeWord::wait_while(std::uint32_t value) {
  // Returns at once where the word is not `value` any more (EAGAIN), or
  // when interrupted: the caller looks again either way.
  syscall(SYS_futex, address_of(word_), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}

}  // namespace naldrix::system
