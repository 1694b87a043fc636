#pragma once

// A small reader of the PES files the converter writes, for tests: it takes
// the file apart section by section and checks that the sections fill the
// file exactly. It throws std::runtime_error on anything it cannot read.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/pec_builder.h"

namespace naldrix::testing {

struct PesThread {
  std::string code;  // "%03d"
  std::uint8_t red, green, blue;
  std::string index_text;
  std::string type_text;
};

struct PesPoint {
  std::int16_t x, y;
  bool operator==(const PesPoint&) const = default;
};

struct PesBlock {
  std::uint16_t type;  // 1 jump, 0 stitch
  std::uint16_t color;
  std::vector<PesPoint> points;
};

struct PesColorEntry {
  std::uint16_t block_index;
  std::uint16_t color;
  bool operator==(const PesColorEntry&) const = default;
};

struct PesFile {
  int version = 0;  // 1, 4 or 55
  std::uint32_t pec_offset = 0;
  std::size_t header_length = 0;
  // Version 1.
  std::uint16_t hoop_code = 0;
  // Versions 4 and 55.
  std::uint16_t hoop_width_mm = 0;
  std::uint16_t hoop_height_mm = 0;
  std::uint16_t turned_indicator = 0;  // version 4
  std::string design_name;             // version 4
  std::vector<PesThread> threads;      // version 55

  // CEmbOne.
  std::array<std::int16_t, 4> box{};  // x1, y1, x2, y2 (both copies equal)
  std::array<float, 6> transform{};
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint16_t block_count = 0;
  std::size_t block_count_offset = 0;

  // CSewSeg body.
  std::vector<PesBlock> blocks;
  std::vector<PesColorEntry> color_table;
  std::size_t closing_zero_bytes = 0;
  std::vector<std::uint32_t> color_block_list;  // version 55: the i of each (0, i) pair

  // Embedded PEC section (file offset 8 on of the PEC image it came from),
  // thumbnails and trailer.
  Bytes pec_section;
  std::vector<Bytes> thumbnails;
  Bytes trailer;
};

PesFile read_pes(const Bytes& file);
// Reads the version header only.
PesFile read_pes_header(const Bytes& file);

// The PEC image that the embedded section was cut from, with a placeholder
// magic: "#PEC0001" followed by the section.
Bytes embedded_pec_image(const PesFile& pes);

// The absolute positions of a PEC image's stitch stream, starting at (0, 0),
// one per stitch record, as every reader of a well-formed stream sees them.
struct PecPosition {
  int x, y;
  std::size_t color_block;
  bool operator==(const PecPosition&) const = default;
};
std::vector<PecPosition> pec_positions(const Bytes& pec_image);

// A turned stream may write one move as several records, so its positions
// hold the expected ones in order with others between. Returns the index of
// the first expected (x, y) not found in order in `among`, or -1.
long first_missing_in_order(const std::vector<std::pair<int, int>>& expected,
                            const std::vector<PecPosition>& among);

}  // namespace naldrix::testing
