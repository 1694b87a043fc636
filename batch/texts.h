#pragma once

// What the batch program says, in the user's language: the messages of the
// catalogs (texts/texts.h), and the texts that it makes of the converter's
// reasons and facts.

#include <cstdint>
#include <string>
#include <string_view>

#include "naldrix.h"
#include "texts/texts.h"

namespace naldrix::batch {

using texts::Message;
using texts::Texts;

// The texts in the first of the user's languages that has a catalog, else
// in Dutch.
const Texts& users_texts();

// Why a file was refused, by the converter's reason, in words: a clause.
std::string_view reason_text(const Texts& texts, Refusal refusal);
// The same where the design's facts say more: the size of a design that
// fits no hoop.
std::string reason_text(const Texts& texts, Refusal refusal, const ConversionFacts& facts);
// Why the overview was not written: the same, where it names the page in
// place of a PES file.
std::string_view overview_reason_text(const Texts& texts, Refusal refusal);

// Why a written design has a warning: its stitches span more than its
// header names, where they leave the hoop that the machine may sew outside
// it, and what the machine's previews, drawn in the size the header names,
// show: bare frames (0 x 0) or the stitches squeezed to their edges.
std::string size_warning_text(const Texts& texts, const ConversionFacts& facts);

// "222,5 × 51,4 mm": a size in 0.1 mm; "130 × 180 mm": a hoop.
std::string size_text(const Texts& texts, std::uint32_t width_01mm, std::uint32_t height_01mm);
std::string hoop_text(const Texts& texts, const HoopSize& hoop);

}  // namespace naldrix::batch
