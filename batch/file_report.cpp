#include "batch/file_report.h"

#include "batch/machine_hoop.h"
#include "batch/prose.h"
#include "system/console/console.h"

namespace naldrix::batch {

namespace {

// Lines after the first begin this much further in than the first.
constexpr std::size_t kContinuationIndent = 4;

}  // namespace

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

std::string file_line(const Texts& texts, const Design& design, const DesignResult& result, bool dry_run,
                      std::string_view indent, std::size_t width) {
  const bool shows_output = result.outcome != Outcome::not_started && result.outcome != Outcome::skipped &&
                            concerns_output(result.refusal);
  std::string lead(indent);
  lead += outcome_label(texts, result.outcome, dry_run);
  const bool warned = written_with_warning(result);
  if (warned) lead += texts.with_warning;
  lead += ": ";
  lead += system::display_text(shows_output ? design.output : design.input);
  if (result.outcome == Outcome::skipped) {
    // Two paths and no prose: one line, whatever its length.
    lead += ": ";
    lead += design.yield == Yield::same_file ? texts.same_file_as : texts.same_pes_file_as;
    lead += ' ';
    lead += system::display_text(design.yields_to);
  }
  if (warned) {
    lead += ':';
    return laid_out(lead, texts.size_warning_text(result.facts), indent.size() + kContinuationIndent, width);
  }
  if (result.refusal == Refusal::none) return lead + '\n';
  lead += ':';
  return laid_out(lead, texts.reason_text(result.refusal), indent.size() + kContinuationIndent, width);
}

std::string larger_hoop_line(const Texts& texts, const Design& design, const DesignResult& result, bool dry_run,
                             std::string_view indent, std::size_t width) {
  std::string lead(indent);
  lead += outcome_label(texts, result.outcome, dry_run);
  lead += texts.for_larger_hoop;
  lead += ": ";
  lead += system::display_text(design.output);
  lead += ':';
  return laid_out(lead, std::string(texts.needs_hoop) + ' ' + hoop_text(result.facts.hoop),
                  indent.size() + kContinuationIndent, width);
}

}  // namespace naldrix::batch
