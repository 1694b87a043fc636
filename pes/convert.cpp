#include "pes/convert.h"

#include <algorithm>

#include "pec/pec_image.h"
#include "pec/pec_stitch.h"
#include "pec/stitch_walk.h"
#include "pes/cembone_section.h"
#include "pes/csewseg_body.h"
#include "pes/embedded_pec_section.h"
#include "pes/side_task.h"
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

// A thread of its own pays for designs from this size on; a smaller one is
// converted in less time than it takes to start a thread.
constexpr std::size_t kSideBySideMinimumSize = 64 * 1024;

// The embedded section, made on a thread of its own while the caller writes
// the sections before it.
struct SectionWork {
  const PecView& image;
  PesVersion version;
  bool rotate_flag;
  PreparedPecSection& section;
  ResultCode result = kResultOk;

  // Room of the output buffer that the CSewSeg body is about to fill.
  std::uint8_t* body = nullptr;
  std::size_t body_size = 0;

  static void run(void* context) {
    auto* work = static_cast<SectionWork*>(context);
    // Fresh memory gets its pages when it is first written, which costs the
    // writer as much as the writing itself: this thread has them made
    // ready ahead of the CSewSeg walk on the other. The pages are only
    // faulted in, not written; should the buffer move meanwhile, the hint
    // falls on other memory and changes nothing; so it does when the work
    // runs on the caller's thread after the walk.
    prepare_pages_for_writing(work->body, work->body_size);
    work->result = prepare_embedded_pec_section(work->image, work->version, work->rotate_flag, work->section);
  }
};

}  // namespace

ResultCode build_pes_file(ByteSpan pec, std::string_view input_path, OutputBuffer& head,
                          PesFileParts& file, ConversionFacts* facts, const FileStart* start) {
  const auto image = PecView::of(pec);
  if (!image) return kResultNotConvertible;
  const std::uint16_t width = image->width_01mm();
  const std::uint16_t height = image->height_01mm();
  const auto version = choose_pes_version(width, height);
  if (!version) return kResultNotConvertible;
  if (!has_pec_magic(pec)) return kResultNotConvertible;
  const bool rotate_flag = needs_quarter_turn(*version, width, height);

  // The thumbnails (and for a turned design the turned image) and the
  // CSewSeg body each take one walk over the stream, independent of each
  // other: they are made side by side.
  SectionWork embedded{*image, *version, rotate_flag, file.section};
  const bool beside = pec.size() >= kSideBySideMinimumSize;
  if (beside) {
    // Points of four bytes for records of two to four: at least one and a
    // half times the stream's bytes for most designs, and no page made
    // ready that the body will not fill.
    const std::size_t stream = std::min(image->thumbnail_start(), pec.size());
    const std::size_t expected = stream > kStitchStreamStart ? (stream - kStitchStreamStart) / 2 * 3 : 0;
    embedded.body_size = std::min(expected, head.room());
    embedded.body = head.claim(embedded.body_size);
  }
  SideTask embedded_task(&SectionWork::run, &embedded, beside);

  DistinctColors distinct_colors;
  write_version_header(*version, width, height, input_path, *image, distinct_colors, head);
  const std::size_t block_count_position = write_cembone_section(*version, rotate_flag, width, height, head);
  // The CSewSeg walk reads no further than where the file's thumbnails
  // begin; the stream must end before them.
  ResultCode sewing = kResultNotConvertible;
  CSewSegWalk sewn;
  if (const auto before_thumbnails = PecView::of(pec.first(std::min(image->thumbnail_start(), pec.size())))) {
    sewing = write_csewseg_body(*before_thumbnails, *version, distinct_colors, block_count_position, head, sewn);
  }

  // The head is final once the CSewSeg body is written: it can go to the
  // file while the other thread works, and for an upright design the
  // input's image after it.
  if (start != nullptr && sewing == kResultOk && head.ok() && place_embedded_pec_section(head)) {
    const std::optional<ByteSpan> upright_image = rotate_flag ? std::nullopt : embedded_image_bytes(*image);
    const ByteSpan first_parts[] = {head.bytes(), upright_image.value_or(ByteSpan())};
    start->take(start->context, std::span<const ByteSpan>(first_parts, upright_image ? 2 : 1));
  }

  embedded_task.wait();
  if (embedded.result != kResultOk) return embedded.result;
  // The walk that drew the thumbnails (or, for a turned design, the one
  // that turned it) found where the stream ends.
  const PecStreamEnd& stream_end = file.section.input_stream_end;
  if (!thumbnails_follow_stream(*image, stream_end)) return kResultNotConvertible;
  if (sewing != kResultOk) return sewing;
  // The CSewSeg walk takes a lone 0xFE for a color change and skips the two
  // bytes after it, so it could step over the end mark at which the quarter
  // turn and the thumbnails stop and read what lies behind it as stitches.
  // Its body holds the stream up to that end mark and no further.
  if (sewn.stream_end.offset + sewn.stream_end.length > stream_end.offset + stream_end.length) {
    return kResultNotConvertible;
  }
  if (const ResultCode code = finish_embedded_pec_section(file.section, sewn.color_table_count, head, file.embedded);
      code != kResultOk) {
    return code;
  }
  if (!head.ok()) return kResultFileError;
  if (facts != nullptr) {
    *facts = {.version = *version,
              .turned = rotate_flag,
              .width_01mm = width,
              .height_01mm = height,
              .color_blocks = sewn.color_table_count,
              .hoop = hoop_of(*version, width, height),
              .stitch_count = count_pec_stitches(*image)};
  }
  return kResultOk;
}

ResultCode convert_pec_bytes(ByteSpan pec, std::string_view input_path, OutputBuffer& pes,
                             ConversionFacts* facts) {
  PesFileParts file;
  if (const ResultCode code = build_pes_file(pec, input_path, pes, file, facts); code != kResultOk) return code;
  for (const ByteSpan part : file.parts()) append_bytes(part.data(), 1, part.size(), pes);
  return pes.ok() ? kResultOk : kResultFileError;
}

}  // namespace naldrix
