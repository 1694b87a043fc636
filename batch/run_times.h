#pragma once

// How long each step of a run took, for its developers: with the
// environment variable NALDRIX_BATCH_TIMES set, the program writes them to
// the error output at its end, so that the part of a run that does not
// spread over the processors (the search, the summary) can be told from
// the conversions that do (bench/batch_scaling.sh).

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace naldrix::batch {

class RunTimes {
 public:
  // True where the environment asks for the times.
  static bool wanted();

  // The step that ended now, since the one before (or the start).
  void step_done(std::string_view step);

  // "naldrix-batch times: search 0.0123 s, conversion 0.1500 s, ...\n".
  std::string text() const;

 private:
  struct Step {
    std::string_view name;
    double seconds;
  };

  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
  std::vector<Step> steps_;
};

}  // namespace naldrix::batch
