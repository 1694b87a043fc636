// The conversion: PEC bytes in, the PES file's parts out. Each decision is
// made once, from the header; then the embedded section is made (its walks
// find where the stream ends), then the head, then the parts are checked
// against each other and put together.

#include <algorithm>
#include <atomic>
#include <new>
#include <optional>

#include "naldrix.h"
#include "naldrix_names.h"
#include "pec/checked_size.h"
#include "pec/pec_image.h"
#include "pes/cembone_section.h"
#include "pes/csewseg_body.h"
#include "pes/embedded_pec_section.h"
#include "pes/output_buffer.h"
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

// Room of the head's buffer before it must grow: the CSewSeg body takes
// four bytes for each stitch record of two bytes or more, and a few for
// each block. Where that does not fit a size, no memory holds the head:
// the room asked for is then the most there is.
std::size_t initial_head_capacity(const PecView& image) {
  const std::size_t stream_end = std::min(image.thumbnail_start(), image.size());
  const std::size_t stream = stream_end > kStitchStreamStart ? stream_end - kStitchStreamStart : 0;
  return (CheckedSize(stream) * 2 + stream / 8 + 4096).value().value_or(SIZE_MAX);
}

// The block through which a head passed to a FileSink goes: the sink gets
// pieces of about this size. It holds the longest block of the body (a jump
// block of 65,535 points) twice over.
constexpr std::size_t kPassedHeadCapacity = 512 * 1024;

// Which steps of a HalvedConversion have been taken, in one word that both
// halves may mark at the same time from two threads. A half is begun once
// and made once; a step out of order is marked and taken no further, so
// that finish refuses the conversion and reads nothing that a half wrote.
class ConversionSteps {
 public:
  enum Step : unsigned {
    kEmbeddedBegun = 1u << 0,  // its image begun
    kEmbeddedMade = 1u << 1,   // its thumbnails made: the whole section
    kHeadBegun = 1u << 2,
    kHeadMade = 1u << 3,
    kFinished = 1u << 4,
    kOutOfOrder = 1u << 5,
    kImageMade = 1u << 6,
    kThumbnailsBegun = 1u << 7,
    kImagePutBegun = 1u << 8,
    kImagePutMade = 1u << 9,
  };

  // True when the half may be made now: not begun before and not after
  // finish. Else the step is marked out of order in the same exchange, so
  // that no finish can see the half begun and miss that mark.
  bool begin(Step begun) {
    const unsigned too_late = begun | kFinished;
    unsigned seen = steps_.load(std::memory_order_relaxed);
    while (!steps_.compare_exchange_weak(seen, seen | ((seen & too_late) != 0 ? kOutOfOrder : begun),
                                         std::memory_order_relaxed)) {
    }
    return (seen & too_late) == 0;
  }

  // True, the step marked begun, where it was not begun before and finish
  // has not been called: for a step that may be left out, and that nothing
  // but finish waits for.
  bool begin_once(Step begun) {
    unsigned seen = steps_.load(std::memory_order_relaxed);
    while ((seen & (begun | kFinished)) == 0 &&
           !steps_.compare_exchange_weak(seen, seen | begun, std::memory_order_relaxed)) {
    }
    return (seen & (begun | kFinished)) == 0;
  }

  // The half's work is done: finish may read what it wrote.
  void made(Step made) { steps_.fetch_or(made, std::memory_order_release); }
  // Marks the conversion out of order, so that finish refuses it.
  void out_of_order() { steps_.fetch_or(kOutOfOrder, std::memory_order_relaxed); }
  // True when all of `steps` are made: what they wrote may be read.
  bool were_made(unsigned steps) const { return (steps_.load(std::memory_order_acquire) & steps) == steps; }

  // Marks finish; true when it is the first and both halves were made once,
  // each before it, and an image being put has been put.
  bool finish_in_order() {
    const unsigned seen = steps_.fetch_or(kFinished, std::memory_order_acquire);
    const bool put_unfinished = (seen & kImagePutBegun) != 0 && (seen & kImagePutMade) == 0;
    return (seen & (kFinished | kOutOfOrder)) == 0 && (seen & kEmbeddedMade) != 0 && (seen & kHeadMade) != 0 &&
           !put_unfinished;
  }

 private:
  std::atomic<unsigned> steps_{0};
};

// What a FileSink has not had of the file once the head is whole: the
// head's last piece and its first bytes, then the embedded section's parts
// (the image unless it was put before). The head ends at an offset that
// fits the u32 of the section offset (make_head) and the parts after it are
// in memory, so that their offsets fit 64 bits.
Refusal put_rest_of_file(OutputBuffer& head, const EmbeddedSectionParts& parts, bool image_put, FileSink& sink) {
  if (!head.put_rest()) return head.refused_by_sink() ? Refusal::output_unwritable : Refusal::out_of_memory;
  std::uint64_t offset = head.length();
  if (!image_put && !sink.put(offset, parts.image)) return Refusal::output_unwritable;
  offset += parts.image.size();
  for (const ByteSpan part : {parts.thumbnails, ByteSpan(parts.trailer)}) {
    if (!sink.put(offset, part)) return Refusal::output_unwritable;
    offset += part.size();
  }
  return Refusal::none;
}

}  // namespace

struct HalvedConversion::State {
  State(ByteSpan pec, std::string_view design_name, Memory& memory)
      : pec(pec), design_name(design_name), memory(memory) {
    if (pec.size() >= kPecMagicLength && !has_pec_magic(PecBytes(pec))) {
      header_refusal = Refusal::not_pec;
      return;
    }
    image = PecView::of(pec);
    if (!image) {
      header_refusal = Refusal::too_short;
      return;
    }
    header_refusal = decide_version(*image, header_facts);
  }

  bool refused() const { return header_refusal != Refusal::none || !image; }

  void make_embedded_image();
  void make_thumbnails();
  void make_head();
  void put_embedded_image();

  ByteSpan pec;
  std::string_view design_name;
  Memory& memory;
  // What the header decides, never changed after: a step out of order may
  // read it while a half runs.
  Refusal header_refusal = Refusal::none;
  ConversionFacts header_facts;
  std::optional<PecView> image;
  ConversionSteps steps;

  Refusal embedded_refusal = Refusal::none;
  EmbeddedSection section;

  Refusal head_refusal = Refusal::none;
  FileSink* sink = nullptr;  // where the head and then the whole file go, if anywhere
  std::optional<OutputBuffer> head;
  bool image_put = false;  // the embedded image is in the sink
  Refusal image_put_refusal = Refusal::none;
  CSewSegWalk body;

  Conversion conversion;  // the whole, put together by the one finish in order
};

// The turned image (for a turned design) and the thumbnails take one walk
// over the stream each; the first walk over the input finds where its
// stream ends.
void HalvedConversion::State::make_embedded_image() {
  embedded_refusal = naldrix::make_embedded_image(*image, header_facts.version, header_facts.turned, memory, section);
}

void HalvedConversion::State::make_thumbnails() {
  if (embedded_refusal == Refusal::none) embedded_refusal = draw_embedded_thumbnails(memory, section);
}

// The image where it follows the head, when both are made and the sink
// should have it; else finish puts it.
void HalvedConversion::State::put_embedded_image() {
  if (sink == nullptr || embedded_refusal != Refusal::none || head_refusal != Refusal::none || !head->ok()) return;
  ByteSpan embedded_image;
  if (embedded_image_part(section, embedded_image) != Refusal::none) return;
  image_put = sink->put(head->length(), embedded_image);
  if (!image_put) image_put_refusal = Refusal::output_unwritable;
}

// The version header, CEmbOne and the CSewSeg body, whose walk reads no
// further than where the file's thumbnails begin. The embedded section will
// follow the head.
void HalvedConversion::State::make_head() {
  const ConversionFacts& facts = header_facts;
  const std::size_t capacity = initial_head_capacity(*image);
  OutputBuffer& buffer = sink == nullptr ? head.emplace(memory, capacity)
                                         : head.emplace(memory, std::min(capacity, kPassedHeadCapacity), *sink);
  const DistinctColors distinct_colors =
      facts.version == PesVersion::v55 ? collect_distinct_colors(*image) : DistinctColors{};
  write_version_header(
      {facts.version, facts.hoop, facts.turned, design_name.substr(0, DesignName::kMaxLength), distinct_colors}, buffer);
  const std::size_t block_count_position =
      write_cembone_section(facts.version, facts.turned, facts.width_01mm, facts.height_01mm, buffer);
  // The section offset and the block count, patched last, lie before here.
  buffer.hold_start();
  const PecBytes stream_bytes(pec.first(std::min(image->thumbnail_start(), image->size())));
  head_refusal =
      write_csewseg_body(*image, stream_bytes, facts.version, distinct_colors, block_count_position, buffer, body);
  if (head_refusal != Refusal::none) return;
  // The embedded section begins where the head ends: its offset is a u32.
  const auto section_offset = checked_narrow<std::uint32_t>(buffer.offset());
  if (!section_offset) {
    head_refusal = Refusal::count_too_large;
    return;
  }
  patch_u32(buffer, kPecSectionOffsetField, *section_offset);
}

HalvedConversion::HalvedConversion(ByteSpan pec, std::string_view design_name, Memory& memory)
    : memory_(memory), state_(static_cast<State*>(memory.resize(nullptr, sizeof(State)))) {
  if (state_ != nullptr) new (state_) State(pec, design_name, memory);
}

HalvedConversion::~HalvedConversion() {
  if (state_ == nullptr) return;
  state_->~State();
  memory_.resize(state_, 0);
}

// A half called a second time or after finish makes nothing: it touches no
// more than the marks, so that it cannot spoil the other half or a file
// already given out.
void HalvedConversion::make_embedded_section() {
  make_embedded_image();
  make_thumbnails();
}

void HalvedConversion::make_embedded_image() {
  if (state_ == nullptr || !state_->steps.begin(ConversionSteps::kEmbeddedBegun)) return;
  if (!state_->refused()) state_->make_embedded_image();
  state_->steps.made(ConversionSteps::kImageMade);
}

// The thumbnails are drawn of the image: before it is made they are out of
// order.
void HalvedConversion::make_thumbnails() {
  if (state_ == nullptr || !state_->steps.begin(ConversionSteps::kThumbnailsBegun)) return;
  if (!state_->steps.were_made(ConversionSteps::kImageMade)) {
    state_->steps.out_of_order();
    return;
  }
  if (!state_->refused()) state_->make_thumbnails();
  state_->steps.made(ConversionSteps::kEmbeddedMade);
}

// Only the first call puts, and only once the head and the image are made;
// it touches nothing after finish.
void HalvedConversion::put_embedded_image() {
  if (state_ == nullptr || !state_->steps.begin_once(ConversionSteps::kImagePutBegun)) return;
  const unsigned needed = ConversionSteps::kHeadMade | ConversionSteps::kImageMade;
  if (state_->steps.were_made(needed) && !state_->refused()) state_->put_embedded_image();
  state_->steps.made(ConversionSteps::kImagePutMade);
}

void HalvedConversion::make_head() {
  if (state_ == nullptr || !state_->steps.begin(ConversionSteps::kHeadBegun)) return;
  if (!state_->refused()) state_->make_head();
  state_->steps.made(ConversionSteps::kHeadMade);
}

void HalvedConversion::make_head(FileSink& sink) {
  if (state_ == nullptr || !state_->steps.begin(ConversionSteps::kHeadBegun)) return;
  state_->sink = &sink;
  if (!state_->refused()) state_->make_head();
  state_->steps.made(ConversionSteps::kHeadMade);
}

// The checks that need both halves, in the order of one walk after the
// other, and the parts put together.
Refusal HalvedConversion::put_together() {
  State& state = *state_;
  if (state.refused()) return state.header_refusal;
  if (state.embedded_refusal != Refusal::none) return state.embedded_refusal;
  const EmbeddedSection& section = state.section;
  if (const Refusal refusal = check_thumbnail_start(*state.image, section.input_stream_end);
      refusal != Refusal::none) {
    return refusal;
  }
  // Only the CSewSeg walk, which takes a lone 0xFE for a color change
  // (pec/stitch_cursor.h), can step over the end mark at which the other
  // readers stop: its body holds the stream up to that end mark and no
  // further.
  if (state.head_refusal == Refusal::no_end_mark) return Refusal::end_mark_inside_color_change;
  if (state.head_refusal != Refusal::none) return state.head_refusal;
  if (state.body.stream_end.after() > section.input_stream_end.after()) {
    return Refusal::end_mark_inside_color_change;
  }
  EmbeddedSectionParts parts;
  if (const Refusal refusal = embedded_section_parts(section, state.body.color_table_count, parts);
      refusal != Refusal::none) {
    return refusal;
  }
  if (state.sink != nullptr) {
    if (state.image_put_refusal != Refusal::none) return state.image_put_refusal;
    if (const Refusal refusal = put_rest_of_file(*state.head, parts, state.image_put, *state.sink);
        refusal != Refusal::none) {
      return refusal;
    }
  }

  ConversionFacts& facts = state.conversion.facts;
  facts.color_blocks = state.body.color_table_count;
  facts.stitch_count = section.input_stitches;
  facts.measured_width_01mm = state.body.bounds.width();
  facts.measured_height_01mm = state.body.bounds.height();
  if (state.sink != nullptr) return Refusal::none;
  OwnedBytes head_bytes = state.head->take_bytes();
  if (head_bytes.empty()) return Refusal::out_of_memory;
  PesFileAssembly::assemble(std::move(head_bytes), state.section, parts, state.conversion.file);
  return Refusal::none;
}

// Only the first finish, after both halves made once, reads what they
// wrote; any other gives a conversion of its own with the header's facts
// and no file, and leaves a file given out before as it was.
Conversion HalvedConversion::finish() {
  if (state_ == nullptr) {
    Conversion conversion;
    conversion.refusal = Refusal::out_of_memory;
    return conversion;
  }
  if (!state_->steps.finish_in_order()) {
    Conversion conversion;
    conversion.refusal = Refusal::out_of_order;
    conversion.facts = state_->header_facts;
    return conversion;
  }
  state_->conversion.facts = state_->header_facts;
  state_->conversion.refusal = put_together();
  return std::move(state_->conversion);
}

Conversion convert_pec_bytes(ByteSpan pec, std::string_view design_name, Memory& memory) {
  HalvedConversion conversion(pec, design_name, memory);
  conversion.make_embedded_section();
  conversion.make_head();
  return conversion.finish();
}

}  // namespace naldrix
