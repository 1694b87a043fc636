#include "tests/support/large_design.h"

#include <algorithm>
#include <stdexcept>

namespace naldrix::testing {

namespace {

// A small generator with a fixed algorithm (splitmix64), so that a seed
// gives the same design with every standard library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // A number from lo to hi, both included.
  int between(int lo, int hi) {
    return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  bool one_in(int n) { return next() % static_cast<std::uint64_t>(n) == 0; }

 private:
  std::uint64_t state_;
};

// Sixteen directions as integer vectors of length about 1000.
constexpr int kDirections[16][2] = {
    {1000, 0},   {924, 383},   {707, 707},   {383, 924},   {0, 1000},  {-383, 924},
    {-707, 707}, {-924, 383},  {-1000, 0},   {-924, -383}, {-707, -707}, {-383, -924},
    {0, -1000},  {383, -924},  {707, -707},  {924, -383}};

// A travel is split into records of at most this much in x and y.
constexpr int kLongestTravelRecord = 2000;
// Objects (a fill area, a run, a satin column) take from 40 to 360 records.
constexpr int kShortestObject = 40;
constexpr std::size_t kLongestObject = 360;

// Writes the stream: keeps the needle's position inside the box and counts
// the records against the shape's budget.
class DesignWriter {
 public:
  DesignWriter(const LargeDesignShape& shape, DesignBox box, PecBuilder& builder)
      : box_(box), builder_(builder), budget_(shape.stitches), random_(shape.seed) {}

  bool exhausted() const { return written_ >= budget_; }
  std::size_t written() const { return written_; }
  Random& random() { return random_; }

  // A stitch to (x, y), moved into the box; false once the budget is spent.
  bool stitch_to(int x, int y) {
    if (exhausted()) return false;
    x = std::clamp(x, 0, int{box_.width_01mm});
    y = std::clamp(y, 0, int{box_.height_01mm});
    builder_.stitch(x - x_, y - y_);
    x_ = x;
    y_ = y;
    ++written_;
    return true;
  }

  // A trim and, for a far point, jumps after it.
  void travel_to(int x, int y) {
    bool first = true;
    while (!exhausted() && (x != x_ || y != y_)) {
      const int dx = std::clamp(x - x_, -kLongestTravelRecord, kLongestTravelRecord);
      const int dy = std::clamp(y - y_, -kLongestTravelRecord, kLongestTravelRecord);
      if (first) {
        builder_.trim(dx, dy);
      } else {
        builder_.jump(dx, dy);
      }
      first = false;
      x_ += dx;
      y_ += dy;
      ++written_;
    }
  }

  // Rows of stitches back and forth, 0.4 mm apart.
  void fill_area(std::size_t records) {
    const int width = random_.between(150, 600);
    const int length = random_.between(25, 40);
    const int left = x_;
    const std::size_t end = written_ + records;
    int direction = 1;
    while (written_ < end) {
      const int row_end = left + direction * width;
      while (written_ < end && (direction > 0 ? x_ < row_end : x_ > row_end)) {
        const int step = std::min(length, std::abs(row_end - x_)) + random_.between(-2, 2);
        const int before = x_;
        if (!stitch_to(x_ + direction * std::max(step, 1), y_ + random_.between(-1, 1))) return;
        if (x_ == before) break;  // at the edge of the box
      }
      if (!stitch_to(x_, y_ + 4)) return;
      direction = -direction;
    }
  }

  // Running stitches of 1.5 to 3 mm that wander and turn away from the edges.
  void run_stitches(std::size_t records) {
    int heading = random_.between(0, 15);
    for (std::size_t i = 0; i < records; ++i) {
      if (random_.one_in(8)) heading = (heading + random_.between(-1, 1) + 16) % 16;
      const int length = random_.between(15, 30);
      int x = x_ + kDirections[heading][0] * length / 1000;
      int y = y_ + kDirections[heading][1] * length / 1000;
      if (x < 0 || x > box_.width_01mm || y < 0 || y > box_.height_01mm) {
        heading = (heading + 8) % 16;
        x = x_ + kDirections[heading][0] * length / 1000;
        y = y_ + kDirections[heading][1] * length / 1000;
      }
      if (!stitch_to(x, y)) return;
    }
  }

  // A zigzag column 3 to 9 mm wide: its wider stitches take long forms.
  void satin_column(std::size_t records) {
    const int heading = random_.between(0, 15);
    const int across = (heading + 4) % 16;
    const int width = random_.between(30, 90);
    int side = 1;
    for (std::size_t i = 0; i < records; ++i) {
      const int x = x_ + (kDirections[heading][0] * 4 + side * kDirections[across][0] * width) / 1000;
      const int y = y_ + (kDirections[heading][1] * 4 + side * kDirections[across][1] * width) / 1000;
      if (!stitch_to(x, y)) return;
      side = -side;
    }
  }

 private:
  DesignBox box_;
  PecBuilder& builder_;
  std::size_t budget_;
  std::size_t written_ = 0;
  Random random_;
  int x_ = 0;
  int y_ = 0;
};

std::vector<std::uint8_t> color_list(std::size_t blocks) {
  std::vector<std::uint8_t> indices;
  for (std::size_t block = 0; block < blocks; ++block) {
    indices.push_back(static_cast<std::uint8_t>(1 + (block * 37) % 64));
  }
  return indices;
}

const char* version_text(PesVersion version) {
  switch (version) {
    case PesVersion::v1:
      return "v1";
    case PesVersion::v4:
      return "v4";
    case PesVersion::v55:
      return "v55";
  }
  return "v?";
}

}  // namespace

DesignBox large_design_box(PesVersion version, bool turned) {
  DesignBox upright{1200, 1700};
  if (version == PesVersion::v4) upright = {1500, 2500};
  if (version == PesVersion::v55) upright = {2900, 1900};
  if (turned) return {upright.height_01mm, upright.width_01mm};
  return upright;
}

Bytes large_design(const LargeDesignShape& shape) {
  if (shape.color_blocks < 1 || shape.color_blocks > 256) throw std::invalid_argument("1 to 256 colors");
  if (shape.stitches < 8 * shape.color_blocks) throw std::invalid_argument("too few stitches");

  const DesignBox box = large_design_box(shape.version, shape.turned);
  PecBuilder builder;
  builder.size(box.width_01mm, box.height_01mm).colors(color_list(shape.color_blocks)).label("large design");
  DesignWriter writer(shape, box, builder);

  // Objects stay shorter than half a color block, so that every block
  // boundary falls between two objects.
  const std::size_t block_share = shape.stitches / shape.color_blocks;
  const int longest = static_cast<int>(std::min(kLongestObject, block_share / 2));
  const int shortest = std::min(kShortestObject, longest);
  std::size_t changes = 0;
  writer.travel_to(writer.random().between(0, box.width_01mm), writer.random().between(0, box.height_01mm));
  while (!writer.exhausted()) {
    const auto records = static_cast<std::size_t>(writer.random().between(shortest, longest));
    switch (writer.random().between(0, 3)) {
      case 0:
      case 1:
        writer.fill_area(records);
        break;
      case 2:
        writer.run_stitches(records);
        break;
      default:
        writer.satin_column(records);
        break;
    }
    // A color change falls between two objects and changes nothing else:
    // the next object starts where this one ended or after a travel.
    if (writer.written() >= (changes + 1) * block_share && changes + 1 < shape.color_blocks &&
        !writer.exhausted()) {
      builder.color_change(static_cast<std::uint8_t>(changes % 2 == 0 ? 2 : 1));
      ++changes;
    }
    const int x = writer.random().between(0, box.width_01mm);
    const int y = writer.random().between(0, box.height_01mm);
    if (writer.random().one_in(2)) writer.travel_to(x, y);
  }
  if (changes + 1 != shape.color_blocks) throw std::logic_error("a color block was not reached");
  return builder.build();
}

Bytes rare_records_design(std::uint16_t width_01mm, std::uint16_t height_01mm, const Bytes& end_mark) {
  PecBuilder builder;
  builder.size(width_01mm, height_01mm).colors({1, 7, 20, 64, 255}).end_mark(end_mark);
  builder.jump(-2048, 2047).stitch(2047, -2048).trim(0, -2048).stitch(-64, 63).stitch(-65, 64);
  builder.raw({0xC0, 0x10, 0x05}).raw({0x05, 0xA0, 0x10});
  builder.trim(0, 0).color_change(2).stitch(3, 3).color_change(1).color_change(2);
  for (int i = 0; i < 2500; ++i) builder.stitch(i % 2 == 0 ? 30 : -30, 1);
  builder.color_change(1).trim(200, -300).jump(-129, 129).stitch(1, 1);
  return builder.build();
}

std::string large_design_name(const LargeDesignShape& shape) {
  return std::string(version_text(shape.version)) + (shape.turned ? "-turned-" : "-upright-") +
         std::to_string(shape.stitches) + "st-" + std::to_string(shape.color_blocks) + "c.pec";
}

std::vector<LargeDesignShape> large_design_matrix() {
  std::vector<LargeDesignShape> shapes;
  for (const PesVersion version : {PesVersion::v1, PesVersion::v4, PesVersion::v55}) {
    for (const bool turned : {false, true}) {
      for (const std::size_t stitches : {200'000, 1'000'000}) {
        for (const std::size_t blocks : {1, 16, 64, 256}) {
          shapes.push_back({version, turned, stitches, blocks, 1});
        }
      }
    }
  }
  return shapes;
}

std::vector<LargeDesignShape> real_sized_design_matrix() {
  std::vector<LargeDesignShape> shapes;
  for (const std::size_t stitches : {2'000, 10'000, 30'000, 60'000, 100'000}) {
    shapes.push_back({PesVersion::v1, false, stitches, 12, 3});
    shapes.push_back({PesVersion::v55, true, stitches, 12, 3});
  }
  return shapes;
}

Bytes memory_hungry_design() {
  constexpr std::size_t kMiB = 1024 * 1024;
  constexpr std::size_t kStream = 12 * kMiB;
  constexpr std::size_t kTail = 32 * kMiB;
  Bytes stream(kStream);
  for (std::size_t i = 0; i < kStream; i += 4) {
    stream[i] = 0x01;  // (1, 0), then (-1, 0)
    stream[i + 2] = 0x7F;
  }
  Bytes design = PecBuilder().size(1800, 1300).raw(stream).thumbnail_count(0).build();
  design.resize(design.size() + kTail, 0xA5);
  return design;
}

}  // namespace naldrix::testing
