#include "batch/file_report.h"

#include "system/console.h"

namespace naldrix::batch {

std::string_view outcome_label(const Texts& texts, Outcome outcome, bool dry_run) {
  switch (outcome) {
    case Outcome::written: return dry_run ? texts.would_write : texts.written;
    case Outcome::kept: return dry_run ? texts.would_keep : texts.kept;
    case Outcome::refused: return texts.refused;
    case Outcome::unreadable: return texts.unreadable;
    case Outcome::not_started: return texts.not_started;
    case Outcome::skipped: return texts.skipped;
  }
  return texts.not_started;
}

std::string reason_line(const Texts& texts, Refusal refusal) {
  std::string line(refusal_name(refusal));
  line += " (";
  line += texts.reason_text(refusal);
  line += ')';
  return line;
}

std::string file_line(const Texts& texts, const Design& design, const DesignResult& result, bool dry_run) {
  const bool shows_output = result.outcome != Outcome::not_started && result.outcome != Outcome::skipped &&
                            concerns_output(result.refusal);
  std::string line(outcome_label(texts, result.outcome, dry_run));
  line += ": ";
  line += system::display_text(shows_output ? design.output : design.input);
  if (result.refusal != Refusal::none) {
    line += ": ";
    line += reason_line(texts, result.refusal);
  } else if (result.outcome == Outcome::skipped) {
    line += ": ";
    line += design.yield == Yield::same_file ? texts.same_file_as : texts.same_pes_file_as;
    line += ' ';
    line += system::display_text(design.yields_to);
  }
  return line;
}

}  // namespace naldrix::batch
