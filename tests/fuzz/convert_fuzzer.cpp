// The fuzz target over the in-memory converter. Built with clang and
// -fsanitize=fuzzer it is the libFuzzer program; built into the replay
// tests it only provides conversion_fault.

#include "tests/fuzz/convert_fuzzer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pec/pec_image.h"
#include "pec/pec_stitch.h"
#include "pes/convert.h"
#include "pes/embedded_pec_section.h"
#include "pes/version_header.h"
#include "thumbnail/frame_template.h"

namespace naldrix::fuzzing {

namespace {

// The design name of a version 4 header comes from this path.
constexpr char kInputPath[] = "fuzz/design.pec";
constexpr std::size_t kThumbnailOffsetInSection = kThumbnailOffsetField - kPecSectionStart;

std::uint32_t u32_at(ByteSpan bytes, std::size_t offset) {
  return bytes[offset] | (std::uint32_t{bytes[offset + 1]} << 8) | (std::uint32_t{bytes[offset + 2]} << 16) |
         (std::uint32_t{bytes[offset + 3]} << 24);
}

std::size_t u24_at(ByteSpan bytes, std::size_t offset) {
  return bytes[offset] | (std::size_t{bytes[offset + 1]} << 8) | (std::size_t{bytes[offset + 2]} << 16);
}

const char* magic_of(PesVersion version) {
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

const char* layout_fault(ByteSpan pec, ByteSpan pes, const ConversionFacts& facts) {
  if (pes.size() < kPecSectionStart + 4) return "the PES file is shorter than its header";
  if (std::memcmp(pes.data(), magic_of(facts.version), kPecMagicLength) != 0) return "wrong PES magic";
  if (facts.color_blocks < 1 || facts.color_blocks > 256) return "color-table count out of 1..256";

  // The embedded section holds an image's bytes from its offset 8 on: seen
  // from 8 bytes before it, its fields stand at their own offsets.
  const std::size_t section = u32_at(pes, kPecSectionOffsetField);
  if (section < kPecSectionStart || section > pes.size() ||
      pes.size() - section < kStitchStreamStart + 1 - kPecSectionStart) {
    return "the embedded PEC section lies outside the file";
  }
  const ByteSpan image_view = pes.subspan(section - kPecSectionStart);
  const std::size_t thumbnail_start = kThumbnailOffsetBase + u24_at(pes, section + kThumbnailOffsetInSection);
  const std::size_t tail = (facts.color_blocks + 1) * kThumbnailBytes + kTrailerLength;
  if (thumbnail_start > image_view.size() || image_view.size() - thumbnail_start != tail) {
    return "the file's length does not match its section, thumbnails and trailer";
  }
  const ByteSpan embedded = image_view.first(thumbnail_start);
  const auto end = find_stream_end(embedded);
  if (!end || end->offset + end->length > thumbnail_start) {
    return "the embedded stream does not end before its thumbnails";
  }
  if (facts.turned) {
    if (end->offset + end->length != thumbnail_start) return "the turned stream does not end at its thumbnails";
    if (std::memcmp(embedded.data() + kWidthField, pec.data() + kHeightField, 2) != 0 ||
        std::memcmp(embedded.data() + kHeightField, pec.data() + kWidthField, 2) != 0) {
      return "the turned section does not exchange width and height";
    }
  } else if (thumbnail_start > pec.size() ||
             std::memcmp(embedded.data() + kPecSectionStart, pec.data() + kPecSectionStart,
                         thumbnail_start - kPecSectionStart) != 0) {
    return "the embedded section is not the input's PEC section";
  }
  if (pes[pes.size() - kTrailerLength] != pec[kColorCountField]) return "the trailer does not begin with c";
  return nullptr;
}

}  // namespace

const char* conversion_fault(const std::uint8_t* data, std::size_t size) {
  const ByteSpan pec(data, size);
  OutputBuffer pes(initial_output_capacity(size));
  ConversionFacts facts;
  const ResultCode result = convert_pec_bytes(pec, kInputPath, pes, &facts);
  switch (result) {
    case kResultOk:
      return layout_fault(pec, pes.bytes(), facts);
    case kResultFileError:
    case kResultNotConvertible:
      return nullptr;
  }
  return "unknown result code";
}

}  // namespace naldrix::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (const char* fault = naldrix::fuzzing::conversion_fault(data, size)) {
    std::fprintf(stderr, "conversion fault: %s\n", fault);
    std::abort();
  }
  return 0;
}
