#include "batch/summary.h"

#include "batch/file_report.h"
#include "batch/machine_hoop.h"
#include "batch/prose.h"
#include "system/console/console.h"

namespace naldrix::batch {

namespace {

// The counts end in this column, right-aligned.
constexpr std::size_t kCountColumnEnd = 44;

// "  geschreven        12": a label, in its form for the count, and the
// count, the counts in one column.
void add_count(std::string& text, const Texts& texts, Message label, std::size_t count);
void add_count(std::string& text, const Texts& texts, const std::string& words, std::size_t count) {
  const std::string number = texts.number(count);
  text += "  ";
  text += words;
  const std::size_t used = 2 + columns(words) + columns(number);
  text.append(used < kCountColumnEnd ? kCountColumnEnd - used : 1, ' ');
  text += number;
  text += '\n';
}

void add_count(std::string& text, const Texts& texts, Message label, std::size_t count) {
  add_count(text, texts, texts.plural(label, count), count);
}

// The line of each file whose result `listed` picks.
template <typename Listed>
std::string file_lines(const Texts& texts, const RunReport& report, Listed listed, std::size_t width) {
  std::string lines;
  for (std::size_t i = 0; i < report.results.size(); ++i) {
    if (!listed(report.results[i])) continue;
    lines += file_line(texts, report.collection.designs[i], report.results[i], report.dry_run, "  ", width);
  }
  return lines;
}

// The lines under their heading, after an empty line; nothing without lines.
void add_list(std::string& text, std::string_view heading, const std::string& lines, std::size_t width) {
  if (lines.empty()) return;
  text += '\n';
  text += laid_out({}, heading, 2, width);
  text += lines;
}

void add_file_list(std::string& text, const Texts& texts, const RunReport& report, Outcome outcome,
                   Message heading, std::size_t width) {
  std::string lines =
      file_lines(texts, report, [outcome](const DesignResult& result) { return result.outcome == outcome; }, width);
  if (outcome == Outcome::unreadable) {
    const std::string label = outcome_label(texts, Outcome::unreadable, report.dry_run);
    for (const system::NativePath& folder : report.collection.unreadable_folders) {
      lines += "  ";
      lines += texts(Message::batch_file_line, {{"outcome", label}, {"file", system::display_text(folder)}});
      lines += '\n';
    }
  }
  add_list(text, texts(heading), lines, width);
}

}  // namespace

Tally tally_of(const std::vector<DesignResult>& results, std::optional<HoopSize> machine_hoop) {
  Tally tally;
  for (const DesignResult& result : results) {
    ++tally.by_outcome[static_cast<std::size_t>(result.outcome)];
    if (result.outcome == Outcome::refused) ++tally.by_refusal[static_cast<std::size_t>(result.refusal)];
    if (written_for_larger_hoop(result, machine_hoop)) {
      ++tally.written_for_larger_hoop;
    } else if (written_with_warning(result)) {
      ++tally.written_with_warning;
    }
  }
  return tally;
}

std::string summary_text(const Texts& texts, const RunReport& report, std::size_t width) {
  const Tally tally = tally_of(report.results, report.machine_hoop);
  const bool dry = report.dry_run;
  std::string text = texts(Message::batch_summary_title,
                           {{"designs", texts.plural(Message::batch_designs, report.results.size())}});
  text += '\n';
  // The written designs with a warning and those for a larger hoop are
  // counted apart, so that the counts add up to the designs.
  add_count(text, texts, outcome_message(Outcome::written, dry),
            tally.count(Outcome::written) - tally.written_with_warning - tally.written_for_larger_hoop);
  if (tally.written_with_warning > 0) {
    add_count(text, texts, outcome_label(texts, Outcome::written, dry, true, tally.written_with_warning),
              tally.written_with_warning);
  }
  if (tally.written_for_larger_hoop > 0) {
    add_count(text, texts, larger_hoop_label(texts, dry, tally.written_for_larger_hoop), tally.written_for_larger_hoop);
  }
  add_count(text, texts, outcome_message(Outcome::kept, dry), tally.count(Outcome::kept));
  add_count(text, texts, Message::batch_refused, tally.count(Outcome::refused));
  // "    2 × het bestand is te kort voor een PEC-bestand": how many for each reason.
  for (int reason = 1; reason < kRefusalCount; ++reason) {
    const std::size_t count = tally.by_refusal[static_cast<std::size_t>(reason)];
    if (count == 0) continue;
    const std::string number = texts.number(count);
    const std::string lead = "    " + number + " \xc3\x97";  // U+00D7, one column
    text += laid_out(lead, reason_text(texts, static_cast<Refusal>(reason)), 4 + columns(number) + 3, width);
  }
  add_count(text, texts, Message::batch_unreadable, tally.count(Outcome::unreadable));
  if (tally.count(Outcome::not_started) > 0) add_count(text, texts, Message::batch_not_started, tally.count(Outcome::not_started));
  if (!report.collection.unreadable_folders.empty()) {
    add_count(text, texts, Message::batch_unreadable_folders, report.collection.unreadable_folders.size());
  }
  if (tally.count(Outcome::skipped) > 0) add_count(text, texts, Message::batch_skipped, tally.count(Outcome::skipped));
  if (report.stale_files_removed > 0) {
    add_count(text, texts, dry ? Message::batch_stale_files_to_remove : Message::batch_stale_files_removed,
              report.stale_files_removed);
  }
  if (report.interrupted) text += laid_out({}, texts(Message::batch_interrupted), 2, width);
  for (const system::NativePath& folder : report.full_disks) {
    text += laid_out("  " + texts(Message::batch_disk_full, {{"folder", system::display_text(folder)}}),
                     texts(Message::batch_disk_full_why), 4, width);
  }
  if (report.machine_hoop) {
    std::string lines;
    for (std::size_t i = 0; i < report.results.size(); ++i) {
      if (!written_for_larger_hoop(report.results[i], report.machine_hoop)) continue;
      lines += larger_hoop_line(texts, report.collection.designs[i], report.results[i], dry, "  ", width);
    }
    add_list(text, texts(dry ? Message::batch_larger_hoop_files_dry : Message::batch_larger_hoop_files,
                         {{"hoop", hoop_text(texts, *report.machine_hoop)}}),
             lines, width);
  }
  add_list(text, texts(dry ? Message::batch_warned_files_dry : Message::batch_warned_files),
           file_lines(texts, report, written_with_warning, width), width);
  add_file_list(text, texts, report, Outcome::refused, Message::batch_refused_files, width);
  add_file_list(text, texts, report, Outcome::unreadable, Message::batch_unreadable_files, width);
  add_file_list(text, texts, report, Outcome::skipped, Message::batch_skipped_files, width);
  if (dry) {
    std::string lines;
    for (const system::NativePath& file : report.collection.stale_temporary_files) {
      lines += "  ";
      lines += system::display_text(file);
      lines += '\n';
    }
    add_list(text, texts(Message::batch_stale_files_list), lines, width);
  }
  return text;
}

int exit_status(const RunReport& report) {
  if (report.interrupted || !report.collection.unreadable_folders.empty() || !report.full_disks.empty()) {
    return kExitSomeFailed;
  }
  for (const DesignResult& result : report.results) {
    if (result.outcome != Outcome::written && result.outcome != Outcome::kept) return kExitSomeFailed;
  }
  return kExitAllDone;
}

}  // namespace naldrix::batch
