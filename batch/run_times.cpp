/*
 * Times a run's steps in sequence: each step_done() charges the time since the call before it to
 * the step it names.
 */
#include "batch/run_times.h"

#include <cstdio>
#include <cstdlib>

namespace naldrix::batch {

bool RunTimes::wanted() { return std::getenv("NALDRIX_BATCH_TIMES") != nullptr; }

void RunTimes::step_done(std::string_view step) {
  const auto now = std::chrono::steady_clock::now();
  // The name is kept as a view, so its characters must outlive this object.
  steps_.push_back({step, std::chrono::duration<double>(now - last_).count()});
  last_ = now;
}

std::string RunTimes::text() const {
  std::string text = "naldrix-batch times:";
  for (const Step& step : steps_) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, " %.4f s", step.seconds);
    text += ' ';
    text += step.name;
    text += seconds;
    text += &step == &steps_.back() ? "\n" : ",";
  }
  return text;
}

}  // namespace naldrix::batch
