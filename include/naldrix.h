#pragma once

// Naldrix converts one machine-embroidery design from a PEC file into a PES
// file, in memory: PEC bytes in, the PES file's bytes and a result out. This
// header is the conversion: its results and reasons, its memory, the PES
// file it makes; naldrix_names.h has the names the library takes from a
// path, naldrix_drawing.h a design's stitches and threads for drawing it.
// The library reads no file, starts no thread and takes memory only through
// the Memory it is given.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace naldrix {

using ByteSpan = std::span<const std::uint8_t>;

// ---------------------------------------------------------------------------
// Results

// The outcome of a conversion as the program reports it to the user, and
// why a conversion refused (`none` when it did not): the codes, the
// reasons, their fixed numbers and what they mean are in
// naldrix_refusals.def.
enum ResultCode : int {
#define NALDRIX_RESULT_CODE(name, value) name = value,
#define NALDRIX_REFUSAL(name, number, result_code, concerns_output)
#include "naldrix_refusals.def"
#undef NALDRIX_REFUSAL
#undef NALDRIX_RESULT_CODE
};

enum class Refusal : int {
#define NALDRIX_RESULT_CODE(name, value)
#define NALDRIX_REFUSAL(name, number, result_code, concerns_output) name = number,
#include "naldrix_refusals.def"
#undef NALDRIX_REFUSAL
#undef NALDRIX_RESULT_CODE
};

inline constexpr int kRefusalCount = 0
#define NALDRIX_RESULT_CODE(name, value)
#define NALDRIX_REFUSAL(name, number, result_code, concerns_output) +1
#include "naldrix_refusals.def"
#undef NALDRIX_REFUSAL
#undef NALDRIX_RESULT_CODE
    ;

// The result code that the program reports for a refusal.
ResultCode result_code_of(Refusal refusal);

// True when the refusal concerns the output file: the program has then
// formed the output path and shows it, where it shows the input path for
// every other refusal.
bool concerns_output(Refusal refusal);

// ---------------------------------------------------------------------------
// Memory

// Where the library takes memory from. resize(block, size) gives a block of
// `size` bytes in place of `block` (null for a new one), holding the first
// min(old, new) bytes of it; size 0 releases `block` and gives null. Null for
// a size above 0 means no memory: `block` then stays as it was.
class Memory {
 public:
  virtual void* resize(void* block, std::size_t size) = 0;

 protected:
  ~Memory() = default;
};

// A block of bytes taken from a Memory, given back when it goes.
class OwnedBytes {
 public:
  OwnedBytes() = default;
  ~OwnedBytes() { release(); }
  OwnedBytes(OwnedBytes&& other) noexcept
      : memory_(std::exchange(other.memory_, nullptr)),
        data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)) {}
  OwnedBytes& operator=(OwnedBytes&& other) noexcept {
    if (this != &other) {
      release();
      memory_ = std::exchange(other.memory_, nullptr);
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  OwnedBytes(const OwnedBytes&) = delete;
  OwnedBytes& operator=(const OwnedBytes&) = delete;

  // `size` bytes of unspecified content; empty when memory cannot be had
  // (and for size 0).
  static OwnedBytes allocate(Memory& memory, std::size_t size) {
    OwnedBytes block;
    block.memory_ = &memory;
    block.resize(size);
    return block;
  }

  // Changes the size, keeping the first min(old, new) bytes. False, the
  // block unchanged, when memory cannot be had.
  bool resize(std::size_t size) {
    if (memory_ == nullptr) return size == 0;
    void* const moved = memory_->resize(data_, size);
    if (moved == nullptr && size != 0) return false;
    data_ = static_cast<std::uint8_t*>(moved);
    size_ = size;
    return true;
  }

  std::uint8_t* data() { return data_; }
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  ByteSpan bytes() const { return {data_, size_}; }

 private:
  void release() {
    if (memory_ != nullptr && data_ != nullptr) memory_->resize(data_, 0);
    data_ = nullptr;
    size_ = 0;
  }

  Memory* memory_ = nullptr;
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

// ---------------------------------------------------------------------------
// The conversion

// The PES version, which names the hoop family.
enum class PesVersion : int { v1 = 1, v4 = 4, v55 = 55 };

// A hoop's inner size in whole millimetres, upright as the machine holds it.
struct HoopSize {
  std::uint16_t width_mm;
  std::uint16_t height_mm;
  bool operator==(const HoopSize&) const = default;
};

// A hoop that a conversion places a design in, and the PES version that
// names it.
struct Hoop {
  HoopSize size;
  PesVersion version;
};

// Every hoop, smallest first, each holding the ones before it (turned where
// needed): the lines of naldrix_hoops.def.
inline constexpr Hoop kHoops[] = {
#define NALDRIX_HOOP(width_mm, height_mm, version) {{width_mm, height_mm}, PesVersion::version},
#include "naldrix_hoops.def"
#undef NALDRIX_HOOP
};

// What a conversion found out about the design. The size is known once the
// header has been read, also when the conversion then refuses; the rest on
// success only.
struct ConversionFacts {
  std::uint16_t width_01mm = 0;   // the design's size as the PEC header gives it, unturned
  std::uint16_t height_01mm = 0;
  PesVersion version = PesVersion::v1;
  bool turned = false;            // the embedded PEC section is turned a quarter turn
  HoopSize hoop = {100, 100};     // the hoop the design is placed in, upright
  std::size_t color_blocks = 0;   // color-table entries: one thumbnail each
  std::size_t stitch_count = 0;   // stitch records, jumps and trims included
  // The design's size as its stitches span it, unturned: from the least to
  // the greatest x and y that a record reaches (jumps and trims included).
  std::uint32_t measured_width_01mm = 0;
  std::uint32_t measured_height_01mm = 0;

  // The design's size as it is sewn: after the turn.
  std::uint16_t sewn_width_01mm() const { return turned ? height_01mm : width_01mm; }
  std::uint16_t sewn_height_01mm() const { return turned ? width_01mm : height_01mm; }
  std::uint32_t sewn_measured_width_01mm() const { return turned ? measured_height_01mm : measured_width_01mm; }
  std::uint32_t sewn_measured_height_01mm() const { return turned ? measured_width_01mm : measured_height_01mm; }

  // Whether the stitches span more than the header's size by more than
  // kSizeTolerance01mm either way: the hoop was chosen by a size that the
  // design does not keep to.
  static constexpr std::uint32_t kSizeTolerance01mm = 10;
  bool exceeds_header_size() const {
    return measured_width_01mm > width_01mm + kSizeTolerance01mm ||
           measured_height_01mm > height_01mm + kSizeTolerance01mm;
  }
  // Whether the stitches as measured leave the hoop the design is placed in.
  bool leaves_hoop() const {
    return sewn_measured_width_01mm() > 10u * hoop.width_mm || sewn_measured_height_01mm() > 10u * hoop.height_mm;
  }
};

// The PES file, in four parts that follow one another: the head (version
// header, CEmbOne and CSewSeg sections), the embedded PEC image, the
// thumbnails and the trailer. The embedded image lies in the input or in a
// turned copy that the file holds, so the input must outlive the file.
class PesFile {
 public:
  static constexpr std::size_t kTrailerLength = 128;

  std::array<ByteSpan, 4> parts() const {
    return {head_.bytes(), embedded_image_, thumbnails_, ByteSpan(trailer_)};
  }
  std::size_t size() const {
    std::size_t total = 0;
    for (const ByteSpan part : parts()) total += part.size();
    return total;
  }
  // The PEC image that the file embeds, whole: the input, or its turned
  // copy. The embedded section is its bytes from offset 8 on.
  ByteSpan embedded_pec_image() const { return embedded_pec_image_; }

 private:
  friend class PesFileAssembly;

  OwnedBytes head_;
  OwnedBytes turned_image_;  // empty for an upright design
  OwnedBytes pictures_;      // thumbnails: the whole design's, then one per color block
  ByteSpan embedded_pec_image_;
  ByteSpan embedded_image_;
  ByteSpan thumbnails_;
  std::array<std::uint8_t, kTrailerLength> trailer_{};
};

struct Conversion {
  Refusal refusal = Refusal::none;
  ConversionFacts facts;
  PesFile file;  // the PES file when refusal is none (unless it went to a FileSink); else no file

  ResultCode result() const { return result_code_of(refusal); }
};

// Where a conversion puts the PES file while it makes it, for a caller
// that writes a large file piece by piece (HalvedConversion::make_head).
// Each piece is put at its offset in the file, and each byte once: the
// head's pieces in file order as they are made, the rest of the file as
// its parts are known; the head's first bytes (whose fields count what
// follows) come once the conversion has succeeded, after bytes that follow
// them. put is false where the piece cannot be written; the conversion then
// refuses with output_unwritable.
class FileSink {
 public:
  virtual bool put(std::uint64_t offset, ByteSpan piece) = 0;

 protected:
  ~FileSink() = default;
};

// Sizes and offsets of a PEC file are signed 32-bit values on the machines
// that read them: no larger file is taken in.
inline constexpr std::size_t kMaxPecFileSize = 0x7FFFFFFF;

// Converts the PEC file `pec` into a PES file. `design_name` is the name
// that a version 4 header carries, as single-byte text (a DesignName; at
// most its first 255 bytes are written). All memory comes from `memory`;
// `pec` must outlive the result's file.
Conversion convert_pec_bytes(ByteSpan pec, std::string_view design_name, Memory& memory);

// The same conversion in two halves that depend only on the input, for a
// caller that makes them at the same time on two threads, where a design is
// large enough to pay for a thread: the embedded PEC section (the turned
// image and the thumbnails) and the head (version header, CEmbOne and
// CSewSeg). Make each once, in either order or both at once on two
// threads, then finish once. `memory` must then give blocks to both at
// once; `pec` and `design_name` must outlive the halves. convert_pec_bytes
// makes the halves one after the other: the result is the same.
//
// The object guards that order and never reads what a half has not
// finished writing. A half made a second time or after finish makes
// nothing. finish refuses with out_of_order, whatever the design, and
// holds no file when a half was made twice, when a half is missing or
// still being made, and when finish has been called before; a file that an
// earlier finish gave out stays valid. Where the object could take no
// memory for its state, every finish refuses with out_of_memory.
class HalvedConversion {
 public:
  HalvedConversion(ByteSpan pec, std::string_view design_name, Memory& memory);
  ~HalvedConversion();
  HalvedConversion(const HalvedConversion&) = delete;
  HalvedConversion& operator=(const HalvedConversion&) = delete;

  void make_embedded_section();
  // make_embedded_section in its two steps, in this order: the image that
  // the section embeds (the input, or its turned copy), then its
  // thumbnails. The thumbnails made before the image has been made are out
  // of order.
  void make_embedded_image();
  void make_thumbnails();
  void make_head();
  // The head made as make_head makes it, and passed to `sink` in pieces
  // while it is made, through a block of memory used again and again: a
  // large file is then never held whole. finish puts the rest of the file
  // there too, once every check has passed; its conversion then holds no
  // file. Where the conversion refuses, what the sink has had is no PES
  // file and must be thrown away. `sink` must outlive finish.
  void make_head(FileSink& sink);
  // Puts the embedded image into the sink of make_head, where it follows
  // the head, for a caller that writes it while the thumbnails are drawn:
  // once make_head(sink) and make_embedded_image have returned. Called
  // before, it puts nothing, and finish puts the image; only the first call
  // counts, and none after finish.
  void put_embedded_image();
  // The conversion, once both halves are made; once only.
  Conversion finish();

 private:
  struct State;
  Refusal put_together();

  Memory& memory_;
  State* state_;  // in a block of `memory`; null when none could be had
};

// ---------------------------------------------------------------------------
// A PES file on disk

// True when `pes` is a whole PES file as far as its header tells: "#PES"
// and four digits, the PEC section's header and its thumbnails' start
// inside the file, and after that start whole thumbnails (one to 257), or
// whole thumbnails and the trailer that this library writes, which repeats
// the PEC section's color list. A file cut short fails, unless the cut
// falls exactly between two thumbnails of a file without that trailer.
bool is_whole_pes_file(ByteSpan pes);

}  // namespace naldrix
