#include <cstring>

#include "naldrix.h"
#include "naldrix_drawing.h"
#include "pec/pec_image.h"
#include "pec/pes_embedded_image.h"

namespace naldrix {

Refusal pec_file_of_pes(ByteSpan pes, Memory& memory, OwnedBytes& pec_file) {
  const auto image = pes_embedded_pec_image(PecBytes(pes));
  if (!image || image->size() < kMinimumPecSize) return Refusal::too_short;
  pec_file = OwnedBytes::allocate(memory, image->size());
  if (pec_file.empty()) return Refusal::out_of_memory;
  std::memcpy(pec_file.data(), kPecMagic, kPecMagicLength);
  std::memcpy(pec_file.data() + kPecMagicLength, image->data() + kPecMagicLength, image->size() - kPecMagicLength);
  return Refusal::none;
}

}  // namespace naldrix
