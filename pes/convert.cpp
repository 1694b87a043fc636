// The conversion: PEC bytes in, the PES file's parts out. Each decision is
// made once, from the header; then the embedded section is made (its walks
// find where the stream ends), then the head, then the parts are checked
// against each other and put together.

#include "naldrix.h"
#include "pec/pec_image.h"
#include "pes/cembone_section.h"
#include "pes/csewseg_body.h"
#include "pes/embedded_pec_section.h"
#include "pes/output_buffer.h"
#include "pes/path_names.h"
#include "pes/pes_version.h"
#include "pes/thread_list.h"
#include "pes/version_header.h"

namespace naldrix {

// Fills a PesFile, whose fields are its own.
class PesFileAssembly {
 public:
  static void assemble(OwnedBytes head, EmbeddedSection& section, const EmbeddedSectionParts& parts, PesFile& file) {
    file.head_ = std::move(head);
    file.turned_image_ = std::move(section.turned_image);  // the spans into it stay valid
    file.pictures_ = std::move(section.pictures);
    file.embedded_pec_image_ = section.image;
    file.embedded_image_ = parts.image;
    file.thumbnails_ = parts.thumbnails;
    file.trailer_ = parts.trailer;
  }
};

namespace {

// Room of the head's buffer before it must grow: the CSewSeg body takes
// four bytes for a stitch record of two or more.
std::size_t initial_head_capacity(std::size_t input_size) { return 4 * input_size; }

// The largest file offset that the embedded section's offset field holds.
constexpr std::size_t kMaxSectionOffset = 0xFFFFFFFF;

// What the header decides about the design: the version, the hoop and the
// turn, from its size.
Refusal decide_version(const PecView& image, ConversionFacts& facts) {
  facts.width_01mm = image.width_01mm();
  facts.height_01mm = image.height_01mm();
  const auto version = choose_pes_version(facts.width_01mm, facts.height_01mm);
  if (!version) return Refusal::larger_than_every_hoop;
  facts.version = *version;
  facts.turned = needs_quarter_turn(*version, facts.width_01mm, facts.height_01mm);
  facts.hoop = hoop_of(*version, facts.width_01mm, facts.height_01mm);
  return Refusal::none;
}

// The file's own thumbnails must begin after the whole end mark of its
// stitch stream and inside the file: the embedded section is what lies
// before them.
Refusal check_thumbnail_start(const PecView& image, const PecStreamEnd& stream_end) {
  if (image.thumbnail_start() > image.size()) return Refusal::thumbnails_past_end;
  if (image.thumbnail_start() < stream_end.after()) return Refusal::thumbnails_inside_stream;
  return Refusal::none;
}

Refusal convert(ByteSpan pec, std::string_view design_path, Memory& memory, Conversion& conversion) {
  ConversionFacts& facts = conversion.facts;
  if (pec.size() >= kPecMagicLength && !has_pec_magic(PecBytes(pec))) return Refusal::not_pec;
  const auto header = PecView::of(pec);
  if (!header) return Refusal::too_short;
  const PecView& image = *header;
  if (const Refusal refusal = decide_version(image, facts); refusal != Refusal::none) return refusal;

  // The thumbnails (and for a turned design the turned image) take one walk
  // over the stream, which finds where it ends.
  EmbeddedSection section;
  if (const Refusal refusal = make_embedded_section(image, facts.version, facts.turned, memory, section);
      refusal != Refusal::none) {
    return refusal;
  }
  if (const Refusal refusal = check_thumbnail_start(image, section.input_stream_end); refusal != Refusal::none) {
    return refusal;
  }

  // The head: version header, CEmbOne and the CSewSeg body, whose walk reads
  // no further than where the file's thumbnails begin.
  OutputBuffer head(memory, initial_head_capacity(pec.size()));
  const DistinctColors distinct_colors =
      facts.version == PesVersion::v55 ? collect_distinct_colors(image) : DistinctColors{};
  write_version_header({facts.version, facts.hoop, facts.turned, design_name_of(design_path), distinct_colors}, head);
  const std::size_t block_count_position =
      write_cembone_section(facts.version, facts.turned, facts.width_01mm, facts.height_01mm, head);
  const PecBytes stream_bytes(pec.first(image.thumbnail_start()));
  // The CSewSeg walk takes a lone 0xFE for a color change and skips the two
  // bytes after it, where the quarter turn and the thumbnails read a stitch:
  // only so can it step over the end mark at which they stop, and then run
  // off the bytes or read what lies behind the end mark as stitches. Its
  // body holds the stream up to that end mark and no further.
  CSewSegWalk body;
  if (const Refusal refusal = write_csewseg_body(image, stream_bytes, facts.version, distinct_colors,
                                                 block_count_position, head, body);
      refusal != Refusal::none) {
    return refusal == Refusal::no_end_mark ? Refusal::end_mark_inside_color_change : refusal;
  }
  if (body.stream_end.after() > section.input_stream_end.after()) return Refusal::end_mark_inside_color_change;

  EmbeddedSectionParts parts;
  if (const Refusal refusal = embedded_section_parts(section, body.color_table_count, parts);
      refusal != Refusal::none) {
    return refusal;
  }
  // The embedded section follows the head.
  if (head.offset() > kMaxSectionOffset) return Refusal::count_too_large;
  patch_u32(head, kPecSectionOffsetField, static_cast<std::uint32_t>(head.offset()));
  OwnedBytes head_bytes = head.take_bytes();
  if (head_bytes.empty()) return Refusal::out_of_memory;

  facts.color_blocks = body.color_table_count;
  facts.stitch_count = section.input_stitches;
  PesFileAssembly::assemble(std::move(head_bytes), section, parts, conversion.file);
  return Refusal::none;
}

}  // namespace

Conversion convert_pec_bytes(ByteSpan pec, std::string_view design_path, Memory& memory) {
  Conversion conversion;
  conversion.refusal = convert(pec, design_path, memory, conversion);
  return conversion;
}

}  // namespace naldrix
