#include "pec/pec_image.h"

#include "pec/ascii.h"
#include "pec/checked_size.h"

namespace naldrix {

namespace {

// "#PEC0001" in lower case, as the file's first bytes are compared.
constexpr std::uint8_t kLowerCasePecMagic[kPecMagicLength] = {'#', 'p', 'e', 'c', '0', '0', '0', '1'};

}  // namespace

bool has_pec_magic(const PecBytes& bytes) {
  const auto magic = bytes.span(0, kPecMagicLength);
  if (!magic) return false;
  for (std::size_t i = 0; i < kPecMagicLength; ++i) {
    // Only the file's byte is lowered, since the constant already is.
    if (ascii_lower((*magic)[i]) != kLowerCasePecMagic[i]) return false;
  }
  return true;
}

std::optional<PecView> PecView::of(ByteSpan bytes) {
  if (bytes.size() < kMinimumPecSize) return std::nullopt;
  PecView view(bytes);
  const auto width = view.bytes_.u16(kWidthField);
  const auto height = view.bytes_.u16(kHeightField);
  const auto thumbnail_offset = view.bytes_.u24(kThumbnailOffsetField);
  const auto last_block = view.bytes_.u8(kColorCountField);
  if (!width || !height || !thumbnail_offset || !last_block) return std::nullopt;
  // The count field, then one index for each block: the field's value and one more.
  const auto color_field_count = (CheckedSize(*last_block) + 2).value();
  const auto thumbnail_start = checked_add<std::size_t>(kThumbnailOffsetBase, *thumbnail_offset);
  if (!color_field_count || !thumbnail_start) return std::nullopt;
  const auto color_fields = view.bytes_.span(kColorCountField, *color_field_count);
  if (!color_fields) return std::nullopt;
  view.width_01mm_ = *width;
  view.height_01mm_ = *height;
  view.color_fields_ = *color_fields;
  view.color_list_ = color_fields->subspan(1);
  view.thumbnail_start_ = *thumbnail_start;
  return view;
}

}  // namespace naldrix
