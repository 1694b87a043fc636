#include "batch/progress.h"

#include <cstdio>
#include <optional>

#include "batch/file_report.h"
#include "system/console/console.h"

namespace naldrix::batch {

namespace {

// The most bytes of files' lines held before they are written.
constexpr std::size_t kHeldLinesMost = 16 * 1024;

std::uint64_t total_size(const std::vector<Design>& designs) {
  std::uint64_t total = 0;
  for (const Design& design : designs) total += design.size;
  return total;
}

}  // namespace

std::string clock_text(std::uint64_t seconds) {
  char text[32];
  const auto hours = seconds / 3600;
  if (hours > 0) {
    std::snprintf(text, sizeof text, "%llu:%02u:%02u", static_cast<unsigned long long>(hours),
                  static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%u:%02u", static_cast<unsigned>(seconds / 60), static_cast<unsigned>(seconds % 60));
  }
  return text;
}

Progress::Progress(const Texts& texts, bool terminal, bool dry_run, const std::vector<Design>& designs)
    : texts_(texts), terminal_(terminal), dry_run_(dry_run), total_(designs.size()),
      total_bytes_(total_size(designs)) {}

void Progress::finished(const Design& design, const DesignResult& result) {
  const std::string line = terminal_ ? std::string() : file_line(texts_, design, result, dry_run_);
  const std::lock_guard lock(mutex_);
  ++done_;
  done_bytes_ += design.size;
  time_left_.add(std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(), done_, done_bytes_);
  refused_ += result.outcome == Outcome::refused ? 1 : 0;
  unreadable_ += result.outcome == Outcome::unreadable ? 1 : 0;
  skipped_ += result.outcome == Outcome::skipped ? 1 : 0;
  held_lines_ += line;
  if (held_lines_.size() >= kHeldLinesMost) write_held_lines();
}

void Progress::tick() {
  const std::lock_guard lock(mutex_);
  if (terminal_) {
    write_status_line();
  } else {
    write_held_lines();
  }
}

void Progress::close() {
  const std::lock_guard lock(mutex_);
  if (!terminal_) return write_held_lines();
  write_status_line();
  system::write_output("\n");
}

void Progress::write_held_lines() {
  if (held_lines_.empty()) return;
  system::write_output(held_lines_);
  held_lines_.clear();
}

std::string Progress::status_line() const {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  std::string line = texts_.plural(Message::batch_progress_done, done_,
                                   {{"done", texts_.number(done_)}, {"total", texts_.number(total_)}});
  const auto add_count = [this, &line](std::size_t count, Message label) {
    line += ", ";
    line += texts_(Message::batch_counted, {{"count", texts_.number(count)}, {"label", texts_.plural(label, count)}});
  };
  add_count(refused_, Message::batch_refused);
  if (unreadable_ > 0) add_count(unreadable_, Message::batch_unreadable);
  if (skipped_ > 0) add_count(skipped_, Message::batch_skipped);
  const double rate = seconds > 0 ? static_cast<double>(done_) / seconds + 0.5 : 0.0;
  line += ", ";
  line += texts_(Message::batch_progress_rate, {{"rate", texts_.number(static_cast<std::uint64_t>(rate))}});
  const std::optional<double> left = done_ < total_ ? time_left_.seconds_left(total_ - done_, total_bytes_ - done_bytes_)
                                                    : std::nullopt;
  if (left) {
    line += ", ";
    line += texts_(Message::batch_progress_left, {{"time", clock_text(static_cast<std::uint64_t>(*left + 0.5))}});
  }
  return line;
}

void Progress::write_status_line() {
  std::string line = status_line();
  const std::size_t length = line.size();
  if (length < shown_length_) line.append(shown_length_ - length, ' ');
  shown_length_ = length;
  system::write_output("\r" + line);
}

}  // namespace naldrix::batch
