#include "tests/support/pes_reader.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace naldrix::testing {

namespace {

class Cursor {
 public:
  explicit Cursor(const Bytes& bytes) : bytes_(bytes) {}

  std::size_t pos() const { return pos_; }
  void seek(std::size_t pos) { pos_ = pos; }
  bool at_end() const { return pos_ == bytes_.size(); }

  std::uint8_t u8() {
    need(1);
    return bytes_[pos_++];
  }
  std::uint16_t u16() {
    need(2);
    const auto v = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  std::uint32_t u32() {
    const std::uint32_t low = u16();
    return low | (std::uint32_t{u16()} << 16);
  }
  float f32() {
    const std::uint32_t bits = u32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  std::string text(std::size_t length) {
    need(length);
    std::string s(bytes_.begin() + static_cast<long>(pos_), bytes_.begin() + static_cast<long>(pos_ + length));
    pos_ += length;
    return s;
  }
  std::string short_string() { return text(u8()); }
  Bytes bytes(std::size_t length) {
    need(length);
    Bytes b(bytes_.begin() + static_cast<long>(pos_), bytes_.begin() + static_cast<long>(pos_ + length));
    pos_ += length;
    return b;
  }
  void expect_u16(std::uint16_t value, const char* what) {
    if (u16() != value) fail(what);
  }
  void expect_bytes(const Bytes& expected, const char* what) {
    if (bytes(expected.size()) != expected) fail(what);
  }
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("PES file: " + what + " near offset " + std::to_string(pos_));
  }

 private:
  void need(std::size_t count) const {
    if (count > bytes_.size() - pos_) fail("ends early");
  }

  const Bytes& bytes_;
  std::size_t pos_ = 0;
};

const Bytes kClosingBytes = {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00};

void expect_u16s(Cursor& in, std::initializer_list<std::uint16_t> values, const char* what) {
  for (const std::uint16_t v : values) in.expect_u16(v, what);
}

void read_header(Cursor& in, PesFile& pes) {
  const std::string magic = in.text(8);
  pes.pec_offset = in.u32();
  if (magic == "#PES0001") {
    pes.version = 1;
    pes.hoop_code = in.u16();
    in.expect_u16(1, "version 1 field");
  } else if (magic == "#PES0040") {
    pes.version = 4;
    in.expect_u16(1, "version 4 field");
    if (in.text(2) != "01") in.fail("version 4 text");
    pes.design_name = in.short_string();
    for (int i = 0; i < 3; ++i) {
      if (!in.short_string().empty()) in.fail("empty string");
    }
    if (in.short_string() != "File by Vorlantics") in.fail("maker text");
    in.expect_u16(0, "version 4 field");
    pes.hoop_width_mm = in.u16();
    pes.hoop_height_mm = in.u16();
    pes.turned_indicator = in.u16();
    expect_u16s(in, {7, 19, 0, 0, 0, 25, 1, 0, 0, 0}, "version 4 fields");
  } else if (magic == "#PES0055") {
    pes.version = 55;
    in.expect_u16(1, "version 55 field");
    if (in.text(2) != "10") in.fail("version 55 text");
    for (int i = 0; i < 5; ++i) {
      if (!in.short_string().empty()) in.fail("empty string");
    }
    in.expect_u16(0, "version 55 field");
    pes.hoop_width_mm = in.u16();
    pes.hoop_height_mm = in.u16();
    expect_u16s(in, {0, 7, 19, 0, 0, 0, 25, 1, 0}, "version 55 fields");
    if (in.u8() != 0) in.fail("version 55 byte");
    const float expected[] = {1, 0, 0, 1, 0, 0};
    for (const float f : expected) {
      if (in.f32() != f) in.fail("version 55 transform");
    }
    expect_u16s(in, {0, 0, 0}, "version 55 fields");
    const std::uint16_t threads = in.u16();
    for (std::uint16_t i = 0; i < threads; ++i) {
      PesThread t;
      t.code = in.short_string();
      t.red = in.u8();
      t.green = in.u8();
      t.blue = in.u8();
      if (in.u8() != 0 || in.u32() != 10) in.fail("thread record fields");
      t.index_text = in.short_string();
      t.type_text = in.short_string();
      if (!in.short_string().empty()) in.fail("thread record end");
      pes.threads.push_back(t);
    }
  } else {
    in.fail("magic " + magic);
  }
  in.expect_bytes(kClosingBytes, "header closing bytes");
  pes.header_length = in.pos();
}

void read_cembone(Cursor& in, PesFile& pes) {
  in.expect_u16(7, "section name length");
  if (in.text(7) != "CEmbOne") in.fail("CEmbOne name");
  for (auto& v : pes.box) v = in.i16();
  for (const auto v : pes.box) {
    if (in.i16() != v) in.fail("second box");
  }
  for (auto& f : pes.transform) f = in.f32();
  if (in.u32() != 1) in.fail("CEmbOne u32 1");
  in.expect_u16(0, "CEmbOne field");
  pes.width = in.u16();
  pes.height = in.u16();
  in.expect_bytes(Bytes(8, 0), "closing record zeros");
  pes.block_count_offset = in.pos();
  pes.block_count = in.u16();
  expect_u16s(in, {0xFFFF, 0}, "closing record");
  in.expect_u16(7, "section name length");
  if (in.text(7) != "CSewSeg") in.fail("CSewSeg name");
}

void read_csewseg(Cursor& in, PesFile& pes) {
  for (;;) {
    PesBlock block;
    block.type = in.u16();
    block.color = in.u16();
    const std::uint16_t count = in.u16();
    if (block.type > 1) in.fail("block type");
    for (std::uint16_t i = 0; i < count; ++i) block.points.push_back({in.i16(), in.i16()});
    pes.blocks.push_back(block);
    if (pes.blocks.size() == pes.block_count) break;
    in.expect_u16(0x8003, "block separator");
  }
  const std::uint16_t entries = in.u16();
  for (std::uint16_t i = 0; i < entries; ++i) pes.color_table.push_back({in.u16(), in.u16()});
  pes.closing_zero_bytes = pes.version == 1 ? 4 : 8;
  in.expect_bytes(Bytes(pes.closing_zero_bytes, 0), "closing fields");
  if (pes.version == 55) {
    for (std::uint16_t i = 0; i < entries; ++i) {
      if (in.u32() != 0) in.fail("color block pair");
      pes.color_block_list.push_back(in.u32());
    }
  }
  if (in.pos() != pes.pec_offset) in.fail("embedded section does not follow the CSewSeg body");
}

void read_embedded(Cursor& in, const Bytes& file, PesFile& pes) {
  // PEC offset o is file offset pec_offset + o - 8.
  const std::size_t base = pes.pec_offset;
  if (file.size() < base + 528 - 8) in.fail("embedded section too short");
  const std::size_t thumbnail_offset = file[base + 522 - 8] | (file[base + 523 - 8] << 8) |
                                       (std::size_t{file[base + 524 - 8]} << 16);
  const std::size_t section_length = 520 + thumbnail_offset - 8;
  pes.pec_section = in.bytes(section_length);
  const std::size_t pictures = pes.color_table.size() + 1;
  for (std::size_t i = 0; i < pictures; ++i) pes.thumbnails.push_back(in.bytes(228));
  pes.trailer = in.bytes(128);
  if (!in.at_end()) in.fail("bytes after the trailer");
}

}  // namespace

PesFile read_pes(const Bytes& file) {
  PesFile pes;
  Cursor in(file);
  read_header(in, pes);
  read_cembone(in, pes);
  read_csewseg(in, pes);
  read_embedded(in, file, pes);
  return pes;
}

PesFile read_pes_header(const Bytes& file) {
  PesFile pes;
  Cursor in(file);
  read_header(in, pes);
  return pes;
}

Bytes embedded_pec_image(const PesFile& pes) {
  const std::string magic = "#PEC0001";
  Bytes image(magic.size() + pes.pec_section.size());
  std::copy(magic.begin(), magic.end(), image.begin());
  std::copy(pes.pec_section.begin(), pes.pec_section.end(), image.begin() + 8);
  return image;
}

std::vector<PecPosition> pec_positions(const Bytes& image) {
  std::vector<PecPosition> positions;
  std::size_t pos = 536;
  int x = 0;
  int y = 0;
  std::size_t block = 0;
  const auto at = [&](std::size_t p) {
    if (p >= image.size()) throw std::runtime_error("PEC stream runs off the image");
    return image[p];
  };
  const auto coordinate = [&](std::size_t& p) {
    const std::uint8_t b = at(p++);
    if (b >= 0x80 && b <= 0xFD) {
      int v = ((b & 0x0F) << 8) | at(p++);
      return v >= 0x800 ? v - 0x1000 : v;
    }
    return (b >= 0x40 && b <= 0x7F) ? b - 128 : int{b};
  };
  for (;;) {
    const std::uint8_t b = at(pos);
    if (b == 0xFF || (b == 0x00 && pos + 1 < image.size() && image[pos + 1] == 0xFF)) break;
    if (b == 0xFE && pos + 1 < image.size() && image[pos + 1] == 0xB0) {
      pos += 3;
      ++block;
      continue;
    }
    x += coordinate(pos);
    y += coordinate(pos);
    positions.push_back({x, y, block});
  }
  return positions;
}

long first_missing_in_order(const std::vector<std::pair<int, int>>& expected,
                            const std::vector<PecPosition>& among) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    while (at < among.size() && std::pair{among[at].x, among[at].y} != expected[i]) ++at;
    if (at == among.size()) return static_cast<long>(i);
    ++at;
  }
  return -1;
}

}  // namespace naldrix::testing
