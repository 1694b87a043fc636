#pragma once

// What the program shows while it works: on a terminal one line that it
// rewrites (done / total, refused, unreadable and skipped so far, as the
// summary counts them, files per second, time left as batch/time_left.h
// reckons it); elsewhere a plain
// line for each file as it is done, written out a few times a second (or
// each 16 KiB), not one by one: the threads then seldom wait for the
// output, and the system is asked once for many lines.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "batch/texts.h"
#include "batch/time_left.h"
#include "batch/work_queue.h"

namespace naldrix::batch {

class Progress final : public WorkObserver {
 public:
  Progress(const Texts& texts, bool terminal, bool dry_run, const std::vector<Design>& designs);

  void finished(const Design& design, const DesignResult& result) override;
  void tick() override;
  // Ends the terminal's line, so that what follows starts on a line of its own.
  void close();

 private:
  std::string status_line() const;
  void write_status_line();
  void write_held_lines();

  const Texts& texts_;
  const bool terminal_;
  const bool dry_run_;
  const std::size_t total_;
  const std::uint64_t total_bytes_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::mutex mutex_;
  std::size_t done_ = 0;
  std::size_t refused_ = 0;
  std::size_t unreadable_ = 0;
  std::size_t skipped_ = 0;
  std::uint64_t done_bytes_ = 0;
  TimeLeft time_left_;
  std::size_t shown_length_ = 0;  // of the terminal line as it was last written
  std::string held_lines_;        // the files' lines not yet written (not on a terminal)
};

// "0:07", "1:02:03": a time in whole seconds.
std::string clock_text(std::uint64_t seconds);

}  // namespace naldrix::batch
