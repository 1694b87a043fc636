#include "batch/convert_design.h"

#include "batch/overview_picture.h"
#include "file_conversion/convert_file.h"
#include "naldrix_drawing.h"
#include "naldrix_names.h"
#include "system/files/files.h"
#include "system/files/folders.h"
#include "system/memory/heap_memory.h"

namespace naldrix::batch {

namespace {

void refuse(DesignResult& result, Refusal refusal) {
  result.refusal = refusal;
  result.outcome = outcome_of(refusal);
}

// True when a whole PES file is at `path`, a file as `at_path` found: a
// run that keeps existing files leaves it alone, and converts again over
// anything else, such as a file that a power cut left short.
bool holds_whole_pes_file(const system::NativePath& path, system::PathKind at_path) {
  if (at_path != system::PathKind::file) return false;
  OwnedBytes pes;
  system::FileIdentity identity;
  return system::read_whole_file(path, kMaxPecFileSize, system::heap_memory(), pes, identity) == Refusal::none &&
         is_whole_pes_file(pes.bytes());
}

system::PathKind kind_at(const system::NativePath& path) {
  std::uint64_t size = 0;
  system::FileIdentity identity;
  return system::path_kind(path, size, identity);
}

// Writes the PES file as the settings ask: replacing what is at its path,
// or, when keeping, only where its path is free (as `at_output` found it)
// or holds no whole PES file. Never over the input.
void write_pes_file(const Design& design, const PesFile& file, const system::FileIdentity& input,
                    const ConvertSettings& settings, system::PathKind at_output, DesignResult& result) {
  const auto parts = file.parts();
  const system::Inputs inputs(&input, 1);
  bool kept = false;
  const bool keeping = settings.keep_existing && at_output == system::PathKind::missing;
  const system::WriteRules rules{.flush = system::FolderFlush::by_caller,
                                 .seen = keeping ? system::TargetSeen::free : design.output_seen};
  const Refusal refusal = keeping ? system::write_file_keeping(design.output, parts, kept, rules)
                                  : system::write_file_replacing(design.output, parts, inputs, rules);
  if (refusal != Refusal::none) return refuse(result, refusal);
  result.outcome = kept ? Outcome::kept : Outcome::written;
}

// A dry run makes the checks that the write would make before writing.
void judge_pes_file(const Design& design, const system::FileIdentity& input, DesignResult& result) {
  const Refusal refusal = system::check_replacing(design.output, {&input, 1});
  if (refusal != Refusal::none) return refuse(result, refusal);
  result.outcome = Outcome::written;
}

void draw_design(const Conversion& conversion, DesignResult& result) {
  const ByteSpan sewn = conversion.file.embedded_pec_image();
  result.picture = overview_picture(sewn, conversion.facts.hoop);
  for (std::size_t block = 0; block < conversion.facts.color_blocks; ++block) {
    result.thread_indices.push_back(design_color_index(sewn, block));
  }
}

}  // namespace

Outcome outcome_of(Refusal refusal) {
  switch (refusal) {
    case Refusal::none:
      return Outcome::written;
    case Refusal::input_unreadable:
    case Refusal::read_incomplete:
    case Refusal::input_permission_denied:
    case Refusal::input_name_too_long:
    case Refusal::input_changed:
    case Refusal::input_io_error:
      return Outcome::unreadable;
    default:
      return Outcome::refused;
  }
}

DesignResult convert_design(const Design& design, const ConvertSettings& settings) {
  DesignResult result;
  if (design.yield != Yield::none) {
    result.outcome = Outcome::skipped;
    return result;
  }
  // Before anything else: the output of an input named *.pes is itself.
  if (names_pes_file(design.input)) {
    refuse(result, Refusal::output_replaces_input);
    return result;
  }
  // What is no file (a device, a FIFO, a link to nowhere) is never opened.
  if (design.kind != system::PathKind::file) {
    refuse(result, Refusal::input_unreadable);
    return result;
  }
  // What stands at the PES file's path, for a run that keeps existing files.
  const system::PathKind at_output = settings.keep_existing ? kind_at(design.output) : system::PathKind::other;
  const bool keeps = holds_whole_pes_file(design.output, at_output);
  if (keeps && !settings.picture) {
    result.outcome = Outcome::kept;
    return result;
  }
  OwnedBytes pec;
  system::FileIdentity input;
  if (const Refusal refusal = file_conversion::read_pec_file(design.input, pec, input); refusal != Refusal::none) {
    refuse(result, refusal);
    return result;
  }
  const Conversion conversion = file_conversion::convert_read_file(pec.bytes(), design.input);
  result.facts = conversion.facts;
  if (conversion.refusal != Refusal::none) {
    refuse(result, conversion.refusal);
    return result;
  }
  result.converted = true;
  if (settings.picture) draw_design(conversion, result);
  if (keeps) {
    result.outcome = Outcome::kept;
  } else if (settings.dry_run) {
    judge_pes_file(design, input, result);
  } else {
    write_pes_file(design, conversion.file, input, settings, at_output, result);
  }
  return result;
}

}  // namespace naldrix::batch
