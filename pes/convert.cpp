#include "pes/convert.h"

#include "pec/pec_image.h"
#include "pec/pec_stitch.h"
#include "pec/stitch_walk.h"
#include "pes/cembone_section.h"
#include "pes/csewseg_body.h"
#include "pes/embedded_pec_section.h"
#include "pes/thread_list.h"
#include "pes/version_header.h"

namespace naldrix {

namespace {

// The file's own thumbnails must begin after the whole end mark of its
// stitch stream and inside the file: the embedded section is what lies
// before them.
bool thumbnails_follow_stream(const PecView& image, const PecStreamEnd& end) {
  const std::size_t thumbnail_start = image.thumbnail_start();
  return thumbnail_start >= end.offset + end.length && thumbnail_start <= image.size();
}

}  // namespace

ResultCode convert_pec_bytes(ByteSpan pec, std::string_view input_path, OutputBuffer& pes,
                             ConversionFacts* facts) {
  const auto image = PecView::of(pec);
  if (!image) return kResultNotConvertible;
  const std::uint16_t width = image->width_01mm();
  const std::uint16_t height = image->height_01mm();
  const auto version = choose_pes_version(width, height);
  if (!version) return kResultNotConvertible;
  if (!has_pec_magic(pec)) return kResultNotConvertible;
  const bool rotate_flag = needs_quarter_turn(*version, width, height);

  // The walk that draws the thumbnails (or, for a turned design, the one
  // that turns it) finds where the stream ends.
  PreparedPecSection section;
  if (const ResultCode code = prepare_embedded_pec_section(*image, *version, rotate_flag, section);
      code != kResultOk) {
    return code;
  }
  const PecStreamEnd& stream_end = section.input_stream_end;
  if (!thumbnails_follow_stream(*image, stream_end)) return kResultNotConvertible;
  // The CSewSeg walk takes a lone 0xFE for a color change and skips the two
  // bytes after it, so it could step over the end mark at which the quarter
  // turn and the thumbnails stop and read the file's own thumbnails as
  // stitches. It reads the file up to that end mark and no further.
  const auto sewn_stream = PecView::of(pec.first(stream_end.offset + stream_end.length));

  DistinctColors distinct_colors;
  write_version_header(*version, width, height, input_path, *image, distinct_colors, pes);
  const std::size_t block_count_position = write_cembone_section(*version, rotate_flag, width, height, pes);
  std::size_t color_table_count = 0;
  if (const ResultCode code = write_csewseg_body(*sewn_stream, *version, distinct_colors,
                                                 block_count_position, pes, color_table_count);
      code != kResultOk) {
    return code;
  }
  if (const ResultCode code = write_embedded_pec_section(section, color_table_count, pes);
      code != kResultOk) {
    return code;
  }
  if (!pes.ok()) return kResultFileError;
  if (facts != nullptr) {
    *facts = {.version = *version,
              .turned = rotate_flag,
              .width_01mm = width,
              .height_01mm = height,
              .color_blocks = color_table_count,
              .hoop = hoop_of(*version, width, height),
              .stitch_count = count_pec_stitches(*image)};
  }
  return kResultOk;
}

}  // namespace naldrix
