#include "batch/texts.h"

#include "system/locale/preferred_languages.h"

namespace naldrix::batch {

namespace {

// The message of each reason: one for every line of the table, so that a
// reason added there without a message does not build.
Message reason_message(Refusal refusal) {
  switch (refusal) {
#define NALDRIX_RESULT_CODE(name, value)
#define NALDRIX_REFUSAL(name, number, code, output) \
  case Refusal::name:                               \
    return Message::refusal_##name;
#include "naldrix_refusals.def"
#undef NALDRIX_REFUSAL
#undef NALDRIX_RESULT_CODE
  }
  return Message::refusal_none;
}

}  // namespace

const Texts& users_texts() {
  const std::vector<std::string> languages = system::preferred_languages();
  return Texts::in(texts::language_of(languages));
}

std::string_view reason_text(const Texts& texts, Refusal refusal) { return texts(reason_message(refusal)); }

std::string reason_text(const Texts& texts, Refusal refusal, const ConversionFacts& facts) {
  if (refusal == Refusal::larger_than_every_hoop) {
    return texts(Message::refusal_larger_than_every_hoop_size,
                 {{"size", size_text(texts, facts.width_01mm, facts.height_01mm)}});
  }
  return std::string(reason_text(texts, refusal));
}

std::string_view overview_reason_text(const Texts& texts, Refusal refusal) {
  switch (refusal) {
    case Refusal::output_replaces_input: return texts(Message::batch_overview_replaces_input);
    case Refusal::output_unwritable: return texts(Message::batch_overview_unwritable);
    case Refusal::output_protected: return texts(Message::batch_overview_protected);
    case Refusal::output_not_a_file: return texts(Message::batch_overview_not_a_file);
    default: return reason_text(texts, refusal);
  }
}

std::string size_text(const Texts& texts, std::uint32_t width_01mm, std::uint32_t height_01mm) {
  return texts(Message::size_in_mm, {{"width", texts.tenths(width_01mm)}, {"height", texts.tenths(height_01mm)}});
}

std::string hoop_text(const Texts& texts, const HoopSize& hoop) {
  return texts(Message::size_in_mm, {{"width", texts.number(hoop.width_mm)}, {"height", texts.number(hoop.height_mm)}});
}

std::string size_warning_text(const Texts& texts, const ConversionFacts& facts) {
  std::string stitches =
      texts(Message::size_warning_stitches,
            {{"measured", size_text(texts, facts.sewn_measured_width_01mm(), facts.sewn_measured_height_01mm())},
             {"declared", size_text(texts, facts.sewn_width_01mm(), facts.sewn_height_01mm())}});
  std::string warning =
      facts.leaves_hoop()
          ? texts(Message::batch_size_warning_hoop,
                  {{"stitches", stitches}, {"hoop", texts(Message::size_warning_hoop, {{"hoop", hoop_text(texts, facts.hoop)}})}})
          : stitches;
  // The machine's previews are drawn in the size the header names: of none,
  // nothing.
  const bool bare = facts.width_01mm == 0 && facts.height_01mm == 0;
  return texts(Message::batch_size_warning_previews,
               {{"warning", warning},
                {"previews", texts(bare ? Message::size_warning_previews_bare : Message::size_warning_previews_squeezed)}});
}

}  // namespace naldrix::batch
