#include "linux_thumbnailer/band_helpers.h"

#include <algorithm>
#include <system_error>

#include "system/processes/thread_placement.h"

namespace naldrix::thumbnailer {

void BandHelpers::start(unsigned count) {
  started_ = true;
  if (count == 0) {
    made_ = kMakingDone;
    return;
  }
  try {
    first_ = std::thread([this, count] { make_and_help(count); });
  } catch (const std::system_error&) {
    made_ = kMakingDone;  // no thread can be had: none helps
    return;
  }
  system::place_beside_caller(first_);
}

// Each helper is moved off the processor of the thread that made it, where
// Linux would queue it first, and waits there until it is given work.
void BandHelpers::make_and_help(unsigned count) {
  made_ = 1;
  made_.notify_all();
  others_.reserve(count - 1);
  for (unsigned index = 2; index <= count && index <= wanted_.load(); ++index) {
    try {
      others_.emplace_back([this, index] { help(index); });
    } catch (const std::system_error&) {
      break;  // no more threads can be had: those made draw the bands
    }
    system::place_beside_caller(others_.back());
    made_ = index;
    made_.notify_all();
  }
  made_ |= kMakingDone;
  made_.notify_all();
  help(1);
  for (std::thread& other : others_) other.join();
}

void BandHelpers::help(unsigned index) {
  go_.wait(0);
  if (index < go_.load()) (*work_)(index);
}

unsigned BandHelpers::run(unsigned wanted, const std::function<void(unsigned)>& work) {
  wanted_ = wanted;
  unsigned made = made_.load();
  while ((made & ~kMakingDone) < wanted && (made & kMakingDone) == 0) {
    made_.wait(made);
    made = made_.load();
  }
  const unsigned working = std::min(wanted, made & ~kMakingDone);
  work_ = &work;
  go_ = working + 1;
  go_.notify_all();
  return working;
}

void BandHelpers::wait() {
  if (!first_.joinable()) return;
  if (go_.load() == 0) {
    wanted_ = 0;
    go_ = 1;  // none works
    go_.notify_all();
  }
  first_.join();
}

}  // namespace naldrix::thumbnailer
