// A PEC or PES file's design as the machine will sew it: the same version
// choice and turn as the conversion's.

#include "naldrix.h"
#include "naldrix_drawing.h"
#include "pec/pec_image.h"
#include "pec/pes_embedded_image.h"
#include "pec/quarter_turn.h"
#include "pes/pes_version.h"

namespace naldrix {

Refusal read_sewn_design(ByteSpan design_file, Memory& memory, SewnDesign& design) {
  design = SewnDesign{};
  const PecBytes bytes(design_file);
  if (has_pes_magic(bytes)) {
    const auto embedded = pes_embedded_pec_image(bytes);
    if (!embedded || !PecView::of(*embedded)) return Refusal::too_short;
    design.pec_image = *embedded;
    design.from_pes = true;
    return Refusal::none;
  }
  if (!has_pec_magic(bytes)) return design_file.size() < kPecMagicLength ? Refusal::too_short : Refusal::not_pec;
  const auto image = PecView::of(design_file);
  if (!image) return Refusal::too_short;
  design.pec_image = design_file;
  const auto version = choose_pes_version(image->width_01mm(), image->height_01mm());
  if (!version || !needs_quarter_turn(*version, image->width_01mm(), image->height_01mm())) return Refusal::none;
  TurnedImage turned;
  if (const Refusal refusal = rotate_quarter_turns(*image, quarter_turns_of(*version), memory, turned);
      refusal != Refusal::none) {
    return refusal;
  }
  design.turned_image = std::move(turned.bytes);
  design.pec_image = design.turned_image.bytes();
  design.turned = true;
  return Refusal::none;
}

}  // namespace naldrix
