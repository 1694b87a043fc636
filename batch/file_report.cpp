#include "batch/file_report.h"

#include "batch/prose.h"
#include "system/console/console.h"

namespace naldrix::batch {

namespace {

// Lines after the first begin this much further in than the first.
constexpr std::size_t kContinuationIndent = 4;

}  // namespace

Message outcome_message(Outcome outcome, bool dry_run) {
  switch (outcome) {
    case Outcome::written: return dry_run ? Message::batch_would_write : Message::batch_written;
    case Outcome::kept: return dry_run ? Message::batch_would_keep : Message::batch_kept;
    case Outcome::refused: return Message::batch_refused;
    case Outcome::unreadable: return Message::batch_unreadable;
    case Outcome::not_started: return Message::batch_not_started;
    case Outcome::skipped: return Message::batch_skipped;
  }
  return Message::batch_not_started;
}

std::string outcome_label(const Texts& texts, Outcome outcome, bool dry_run, bool warned, std::uint64_t count) {
  std::string words = texts.plural(outcome_message(outcome, dry_run), count);
  return warned ? texts(Message::batch_with_warning, {{"outcome", words}}) : words;
}

std::string larger_hoop_label(const Texts& texts, bool dry_run, std::uint64_t count) {
  return texts(Message::batch_for_larger_hoop, {{"outcome", outcome_label(texts, Outcome::written, dry_run, false, count)}});
}

std::string file_line(const Texts& texts, const Design& design, const DesignResult& result, bool dry_run,
                      std::string_view indent, std::size_t width) {
  const bool shows_output = result.outcome != Outcome::not_started && result.outcome != Outcome::skipped &&
                            concerns_output(result.refusal);
  const bool warned = written_with_warning(result);
  const std::string outcome = outcome_label(texts, result.outcome, dry_run, warned);
  const std::string file = system::display_text(shows_output ? design.output : design.input);
  const bool why = warned || result.refusal != Refusal::none || result.outcome == Outcome::skipped;
  std::string lead(indent);
  lead += texts(why ? Message::batch_file_line_why : Message::batch_file_line, {{"outcome", outcome}, {"file", file}});
  if (result.outcome == Outcome::skipped) {
    // Two paths and no prose: one line, whatever its length.
    lead += ' ';
    lead += texts(design.yield == Yield::same_file ? Message::batch_same_file_as : Message::batch_same_pes_file_as,
                  {{"file", system::display_text(design.yields_to)}});
    return lead + '\n';
  }
  if (warned) return laid_out(lead, size_warning_text(texts, result.facts), indent.size() + kContinuationIndent, width);
  if (result.refusal == Refusal::none) return lead + '\n';
  return laid_out(lead, reason_text(texts, result.refusal, result.facts), indent.size() + kContinuationIndent, width);
}

std::string larger_hoop_line(const Texts& texts, const Design& design, const DesignResult& result, bool dry_run,
                             std::string_view indent, std::size_t width) {
  std::string lead(indent);
  lead += texts(Message::batch_file_line_why,
                {{"outcome", larger_hoop_label(texts, dry_run)}, {"file", system::display_text(design.output)}});
  return laid_out(lead, texts(Message::batch_needs_hoop, {{"hoop", hoop_text(texts, result.facts.hoop)}}),
                  indent.size() + kContinuationIndent, width);
}

}  // namespace naldrix::batch
