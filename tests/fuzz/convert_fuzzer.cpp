// The fuzz target over the in-memory converter. Built with clang and
// -fsanitize=fuzzer it is the libFuzzer program; built with the replay
// tests it provides conversion_fault to them.

#include "tests/fuzz/convert_fuzzer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "naldrix_names.h"
#include "pec/pec_image.h"
#include "pec/pec_stitch.h"
#include "pec/stitch_walk.h"
#include "pes/cembone_section.h"
#include "pes/csewseg_body.h"
#include "pes/version_header.h"
#include "system/memory/heap_memory.h"
#include "machine_previews/frame_template.h"
#include "machine_previews/thumbnail_renderer.h"
#include "tests/reference/plain_thumbnail.h"
#include "tests/reference/plain_walk.h"
#include "tests/support/file_image_sink.h"

namespace naldrix::fuzzing {

namespace {

// The design name of a version 4 header comes from this path.
constexpr char kInputPath[] = "fuzz/design.pec";
constexpr std::size_t kMaxColorTableEntries = 256;
// Thumbnails are compared with the plain renderer, which walks the stream
// once per picture, up to this many color blocks.
constexpr std::size_t kMaxColorBlocksRedrawn = 16;

// Reads the PES file's fields in order; a read past the end sets `ok` to
// false and gives 0.
class PesReader {
 public:
  PesReader(ByteSpan bytes, std::size_t pos) : bytes_(bytes), pos_(pos) {}
  bool ok() const { return ok_; }
  std::size_t pos() const { return pos_; }
  void skip(std::size_t count) {
    if (!ok_ || count > bytes_.size() - pos_) {
      ok_ = false;
      return;
    }
    pos_ += count;
  }
  std::uint32_t u16() { return little_endian(2); }
  std::uint32_t u32() { return little_endian(4); }

 private:
  std::uint32_t little_endian(std::size_t width) {
    const std::size_t at = pos_;
    skip(width);
    if (!ok_) return 0;
    std::uint32_t value = 0;
    for (std::size_t i = width; i-- > 0;) value = (value << 8) | bytes_[at + i];
    return value;
  }

  ByteSpan bytes_;
  std::size_t pos_;
  bool ok_ = true;
};

std::uint32_t field_at(ByteSpan bytes, std::size_t offset, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = (value << 8) | bytes[offset + i];
  return value;
}

std::string_view magic_of(PesVersion version) {
  switch (version) {
    case PesVersion::v1:
      return "#PES0001";
    case PesVersion::v4:
      return "#PES0040";
    case PesVersion::v55:
      return "#PES0055";
  }
  return "";
}

std::size_t closing_length(PesVersion version, std::size_t color_table_count) {
  switch (version) {
    case PesVersion::v1:
      return 4;
    case PesVersion::v4:
      return 8;
    case PesVersion::v55:
      return 8 + 8 * color_table_count;
  }
  return 0;
}

// The CEmbOne section, then the CSewSeg body: blocks with a separator
// between each two, the first a jump block, as many as the CEmbOne section
// counts; the color table pointing at jump blocks; the closing fields; and
// then, at the offset that the header gives, the embedded PEC section.
const char* sewing_sections_fault(ByteSpan pes, const ConversionFacts& facts, std::size_t section_offset) {
  constexpr std::string_view kCEmbOne("\x07\x00" "CEmbOne", 9);
  constexpr std::string_view kCSewSeg("\x07\x00" "CSewSeg", 9);
  const auto found = std::search(pes.begin(), pes.end(), kCEmbOne.begin(), kCEmbOne.end());
  if (found == pes.end()) return "no CEmbOne section";
  const std::size_t cembone = static_cast<std::size_t>(found - pes.begin());
  const std::size_t body = cembone + kCEmbOneSectionLength;
  if (body > section_offset) return "the CEmbOne section overlaps the embedded section";
  if (std::memcmp(pes.data() + body - kCSewSeg.size(), kCSewSeg.data(), kCSewSeg.size()) != 0) {
    return "the CEmbOne section does not end with the CSewSeg name";
  }
  const std::uint32_t announced_blocks = field_at(pes, cembone + kBlockCountFieldInSection, 2);

  PesReader reader(pes.first(section_offset), body);
  std::uint8_t types[kMaxU16Count];
  std::size_t blocks = 0;
  for (;;) {
    const std::uint32_t type = reader.u16();
    reader.u16();  // color
    const std::uint32_t count = reader.u16();
    reader.skip(4 * std::size_t{count});
    if (!reader.ok()) return "a block runs into the embedded section";
    if (type != kJumpBlockType && type != kStitchBlockType) return "a block of unknown type";
    if (blocks == 0 && type != kJumpBlockType) return "the first block is no jump block";
    if (count == 0) return "a block without points";
    if (type == kStitchBlockType && count > kMaxStitchBlockPoints) return "a stitch block over 1000 points";
    if (blocks > 0 && type == kJumpBlockType && types[blocks - 1] == kJumpBlockType) {
      return "two jump blocks in a row";
    }
    if (blocks == kMaxU16Count) return "more blocks than a u16 counts";
    types[blocks++] = static_cast<std::uint8_t>(type);
    PesReader peek = reader;
    if (peek.u16() != kBlockSeparator) break;  // the color-table count is at most 256
    reader = peek;
  }
  if (types[blocks - 1] != kStitchBlockType) return "the last block is no stitch block";
  if (blocks != announced_blocks) return "the CEmbOne block count does not count the blocks";

  const std::uint32_t entries = reader.u16();
  if (entries != facts.color_blocks || entries == 0 || entries > kMaxColorTableEntries) {
    return "the color-table count is not the number of color blocks";
  }
  std::uint32_t previous = 0;
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::uint32_t block_index = reader.u16();
    reader.u16();  // color
    if (!reader.ok()) return "the color table runs into the embedded section";
    if (block_index >= blocks || types[block_index] != kJumpBlockType) {
      return "a color-table entry does not point at a jump block";
    }
    if ((i == 0 && block_index != 0) || (i > 0 && block_index <= previous)) {
      return "the color-table entries do not follow the blocks";
    }
    previous = block_index;
  }
  reader.skip(closing_length(facts.version, entries));
  if (!reader.ok() || reader.pos() != section_offset) {
    return "the CSewSeg body does not end where the embedded section begins";
  }
  return nullptr;
}

// The thumbnails equal those that the plain renderer draws, one picture at
// a time, from the image that went into the file.
const char* thumbnails_fault(ByteSpan sewn_image, ByteSpan thumbnails, std::size_t color_blocks) {
  if (color_blocks > kMaxColorBlocksRedrawn) return nullptr;
  const auto view = PecView::of(sewn_image);
  if (!view) return "the embedded section is shorter than a PEC header";
  Thumbnail picture;
  for (std::size_t k = 0; k <= color_blocks; ++k) {
    const int color_number = k == 0 ? kWholeDesign : static_cast<int>(k - 1);
    render_thumbnail(picture.data(), kThumbnailFrameTemplate, *view, color_number);
    if (std::memcmp(picture.data(), thumbnails.data() + k * kThumbnailBytes, kThumbnailBytes) != 0) {
      return "a thumbnail differs from the plain renderer's";
    }
  }
  return nullptr;
}

// The embedded section holds an image's bytes from its offset 8 up to its
// thumbnails: seen from 8 bytes before it, its fields stand at their own
// offsets. Its stream ends before the thumbnails (a turned one right at
// them), N + 1 thumbnails and the trailer end the file.
const char* embedded_section_fault(ByteSpan pec, ByteSpan pes, const ConversionFacts& facts,
                                   std::size_t section_offset) {
  if (section_offset < kPecSectionStart || section_offset > pes.size() ||
      pes.size() - section_offset < kStitchStreamStart + 1 - kPecSectionStart) {
    return "the embedded PEC section lies outside the file";
  }
  const ByteSpan image_view = pes.subspan(section_offset - kPecSectionStart);
  const std::size_t thumbnail_start = kThumbnailOffsetBase + field_at(image_view, kThumbnailOffsetField, 3);
  const std::size_t tail = (facts.color_blocks + 1) * kThumbnailBytes + PesFile::kTrailerLength;
  if (thumbnail_start > image_view.size() || image_view.size() - thumbnail_start != tail) {
    return "the file's length does not match its section, thumbnails and trailer";
  }
  const ByteSpan sewn_image = image_view.first(thumbnail_start);
  const auto end = find_stream_end(PecBytes(sewn_image));
  if (!end || end->offset + end->length > thumbnail_start) {
    return "the embedded stream does not end before its thumbnails";
  }
  if (facts.turned) {
    if (end->offset + end->length != thumbnail_start) return "the turned stream does not end at its thumbnails";
    if (std::memcmp(sewn_image.data() + kWidthField, pec.data() + kHeightField, 2) != 0 ||
        std::memcmp(sewn_image.data() + kHeightField, pec.data() + kWidthField, 2) != 0) {
      return "the turned section does not exchange width and height";
    }
  } else if (thumbnail_start > pec.size() ||
             std::memcmp(sewn_image.data() + kPecSectionStart, pec.data() + kPecSectionStart,
                         thumbnail_start - kPecSectionStart) != 0) {
    return "the embedded section is not the input's PEC section";
  }
  if (pes[pes.size() - PesFile::kTrailerLength] != pec[kColorCountField]) return "the trailer does not begin with c";
  return thumbnails_fault(sewn_image, image_view.subspan(thumbnail_start), facts.color_blocks);
}

const char* written_file_fault(ByteSpan pec, ByteSpan pes, const ConversionFacts& facts) {
  const std::string_view magic = magic_of(facts.version);
  if (pes.size() < kPecSectionOffsetField + 4) return "the PES file is shorter than its header";
  if (std::memcmp(pes.data(), magic.data(), magic.size()) != 0) return "wrong PES magic";
  const std::size_t section_offset = field_at(pes, kPecSectionOffsetField, 4);
  if (const char* fault = embedded_section_fault(pec, pes, facts, section_offset)) return fault;
  return sewing_sections_fault(pes, facts, section_offset);
}

// The reasons that a conversion in memory can give, with their codes.
const char* refusal_fault(Refusal refusal) {
  switch (refusal) {
    case Refusal::too_short:
    case Refusal::not_pec:
    case Refusal::larger_than_every_hoop:
    case Refusal::no_end_mark:
    case Refusal::thumbnails_inside_stream:
    case Refusal::thumbnails_past_end:
    case Refusal::more_color_changes_than_announced:
    case Refusal::end_mark_inside_color_change:
    case Refusal::count_too_large:
      return result_code_of(refusal) == kResultNotConvertible ? nullptr : "a refusal of the input is not -6";
    case Refusal::out_of_memory:
      return result_code_of(refusal) == kResultFileError ? nullptr : "running out of memory is not -3";
    default:
      return "a reason that a conversion in memory cannot have";
  }
}

// The same conversion with its file passed to a sink as it is made, as the
// program writes a large design (the image put while the thumbnails are
// still to be drawn): refused alike, or the same bytes, each put once.
const char* passed_file_fault(ByteSpan pec, std::string_view design_name, Refusal refusal,
                              const std::vector<std::uint8_t>& pes) {
  testing::FileImageSink sink;
  HalvedConversion halves(pec, design_name, system::heap_memory());
  halves.make_embedded_image();
  halves.make_head(sink);
  halves.put_embedded_image();
  halves.make_thumbnails();
  const Conversion passed = halves.finish();
  if (passed.refusal != refusal) return "the file passed to a sink as it is made is refused otherwise";
  if (refusal != Refusal::none) return nullptr;
  if (sink.image() != pes || !sink.each_byte_put_once()) return "the file passed to a sink is another file";
  return nullptr;
}

}  // namespace

CheckedConversion check_conversion(const std::uint8_t* data, std::size_t size) {
  const ByteSpan pec(data, size);
  const DesignName design_name = design_name_of_unicode_path(kInputPath);
  const Conversion conversion = convert_pec_bytes(pec, design_name.text(), system::heap_memory());
  std::vector<std::uint8_t> pes;
  for (const ByteSpan part : conversion.file.parts()) pes.insert(pes.end(), part.begin(), part.end());
  if (const char* fault = passed_file_fault(pec, design_name.text(), conversion.refusal, pes)) {
    return {conversion.refusal, fault};
  }
  if (conversion.refusal != Refusal::none) return {conversion.refusal, refusal_fault(conversion.refusal)};
  return {Refusal::none, written_file_fault(pec, pes, conversion.facts)};
}

}  // namespace naldrix::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (const char* fault = naldrix::fuzzing::check_conversion(data, size).fault) {
    std::fprintf(stderr, "conversion fault: %s\n", fault);
    std::abort();
  }
  return 0;
}
