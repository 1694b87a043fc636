#include "batch/convert_design.h"

#include "batch/design_picture.h"
#include "driver/convert_file.h"
#include "system/files.h"
#include "system/folders.h"

namespace naldrix::batch {

namespace {

// True when the run leaves whatever is at the output path alone and the
// design need not be read for it: nothing is written and no picture drawn.
bool keeps_without_reading(const Design& design, const ConvertSettings& settings) {
  if (!settings.keep_existing || settings.picture) return false;
  std::uint64_t size = 0;
  const system::PathKind kind = system::path_kind(design.output, size);
  return kind == system::PathKind::file;
}

void refuse(DesignResult& result, Refusal refusal) {
  result.refusal = refusal;
  result.outcome = outcome_of(refusal);
}

// Writes the PES file as the settings ask: replacing what is at its path,
// or leaving it alone.
void write_pes_file(const Design& design, const PesFile& file, const ConvertSettings& settings,
                    DesignResult& result) {
  const auto parts = file.parts();
  bool kept = false;
  const Refusal refusal = settings.keep_existing ? system::write_file_keeping(design.output, parts, kept)
                                                 : system::write_file_replacing(design.output, parts);
  if (refusal != Refusal::none) return refuse(result, refusal);
  result.outcome = kept ? Outcome::kept : Outcome::written;
}

// A dry run says what the write would do where it can tell without writing.
void judge_pes_file(const Design& design, const ConvertSettings& settings, DesignResult& result) {
  std::uint64_t size = 0;
  const system::PathKind kind = system::path_kind(design.output, size);
  if (kind == system::PathKind::folder) return refuse(result, Refusal::output_unwritable);
  const bool exists = kind != system::PathKind::missing;
  result.outcome = settings.keep_existing && exists ? Outcome::kept : Outcome::written;
}

void draw_design(const Conversion& conversion, DesignResult& result) {
  const ByteSpan sewn = conversion.file.embedded_pec_image();
  result.picture = design_picture(sewn, conversion.facts.hoop);
  for (std::size_t block = 0; block < conversion.facts.color_blocks; ++block) {
    result.thread_indices.push_back(design_color_index(sewn, block));
  }
}

}  // namespace

Outcome outcome_of(Refusal refusal) {
  if (refusal == Refusal::none) return Outcome::written;
  return refusal == Refusal::input_unreadable || refusal == Refusal::read_incomplete ? Outcome::unreadable
                                                                                    : Outcome::refused;
}

DesignResult convert_design(const Design& design, const ConvertSettings& settings) {
  DesignResult result;
  // Before anything else: the output of an input named *.pes is itself.
  if (names_pes_file(design.input)) {
    refuse(result, Refusal::output_replaces_input);
    return result;
  }
  if (keeps_without_reading(design, settings)) {
    result.outcome = Outcome::kept;
    return result;
  }
  OwnedBytes pec;
  if (const Refusal refusal = driver::read_pec_file(design.input, pec); refusal != Refusal::none) {
    refuse(result, refusal);
    return result;
  }
  const Conversion conversion = driver::convert_read_file(pec.bytes(), design.input);
  result.facts = conversion.facts;
  if (conversion.refusal != Refusal::none) {
    refuse(result, conversion.refusal);
    return result;
  }
  result.converted = true;
  if (settings.picture) draw_design(conversion, result);
  if (settings.dry_run) {
    judge_pes_file(design, settings, result);
  } else {
    write_pes_file(design, conversion.file, settings, result);
  }
  return result;
}

}  // namespace naldrix::batch
