#include "batch/overview_picture.h"
#include "naldrix_drawing.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace naldrix::batch {

namespace {

// A cell of a grid, which is at most kPictureGridCells wide and high.
struct GridPoint {
  std::int16_t x, y;
  bool moves;  // begins a line
  bool operator==(const GridPoint& other) const { return x == other.x && y == other.y; }
};

// Places a stitch on a grid: the design centred in the hoop, `cell` tenths
// of a millimetre a cell. The hoop's corner is (0, 0). The shifts are in 64
// bits: a malformed design's stitches may lie anywhere in 32, and so far
// from the hoop that it is shifted further than 32 bits reach.
struct Placement {
  std::int64_t shift_x, shift_y;
  std::int32_t cell;
  GridPoint at(std::int64_t x, std::int64_t y) const { return {on_grid(x + shift_x), on_grid(y + shift_y), false}; }
  std::int16_t on_grid(std::int64_t value) const {
    const auto within = static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, kPictureGridCells * cell));
    return static_cast<std::int16_t>(within / cell);
  }
};

// The lines drawn so far between two cells, each one way round: a table of
// open addressing, never more than half full.
class LineSet {
 public:
  LineSet() : slots_(64, kEmpty) {}

  void clear() {
    if (count_ > 0) std::fill(slots_.begin(), slots_.end(), kEmpty);
    count_ = 0;
  }

  // True where the line was not there yet.
  bool insert(const GridPoint& from, const GridPoint& to) {
    const std::uint64_t a = key_of(from);
    const std::uint64_t b = key_of(to);
    const std::uint64_t key = std::min(a, b) << 32 | std::max(a, b);
    std::uint64_t& slot = slot_of(key);
    if (slot == key) return false;
    slot = key;
    if (++count_ * 2 > slots_.size()) grow();
    return true;
  }

 private:
  static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};

  static std::uint64_t key_of(const GridPoint& point) {
    return static_cast<std::uint64_t>(static_cast<std::uint16_t>(point.x)) << 16 |
           static_cast<std::uint16_t>(point.y);
  }

  // The key's slot, or the empty one where it would go.
  std::uint64_t& slot_of(std::uint64_t key) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 32) & mask;
    while (slots_[slot] != key && slots_[slot] != kEmpty) slot = (slot + 1) & mask;
    return slots_[slot];
  }

  void grow() {
    std::vector<std::uint64_t> old(slots_.size() * 2, kEmpty);
    old.swap(slots_);
    for (const std::uint64_t key : old) {
      if (key != kEmpty) slot_of(key) = key;
    }
  }

  std::vector<std::uint64_t> slots_;
  std::size_t count_ = 0;
};

// A color block's path as drawn: each point begins a line or ends one.
struct Path {
  std::int32_t color_block;
  std::vector<GridPoint> points;
};

// The paths of a design on one grid, stitch by stitch: a stitch in the cell
// of the one before it adds nothing, nor does a line between two cells that
// the block drew already (as the rows of a fill on a grid coarser than they
// lie apart); the sewn lines as walk_sewn_lines gives them. Past `limit`
// points it stops drawing: the grid is too fine for the budget.
class PathsOnGrid final : public SewnLineVisitor {
 public:
  // The needle starts at the design's origin.
  PathsOnGrid(const Placement& place, std::size_t limit) : place_(place), limit_(limit), at_(place.at(0, 0)) {}

  void stitches(std::span<const SewnStitch> stitches) override {
    for (const SewnStitch& stitch : stitches) {
      if (over()) return;
      const GridPoint to = place_.at(stitch.x, stitch.y);
      if (!started_ || stitch.color_block != block_) begin_block(stitch.color_block);
      at_ = !stitch.sews || to == at_ ? without_line(to, !stitch.sews) : draw_line(to);
    }
  }

  // The paths once every stitch was told: a block that sewed only within
  // one cell gets its dot, and one that drew nothing is left out.
  std::vector<Path> take() {
    end_block();
    std::erase_if(paths_, [](const Path& path) { return path.points.empty(); });
    return std::move(paths_);
  }

  bool over() const { return count_ > limit_; }

 private:
  // A move, or a stitch within the cell: no line. The cell where a block
  // first sews without leaving it is kept for its dot.
  GridPoint without_line(const GridPoint& to, bool moves) {
    if (!moves && !sews_in_cell_) {
      sews_in_cell_ = true;
      dot_ = to;
    }
    return to;
  }

  GridPoint draw_line(const GridPoint& to) {
    if (!lines_.insert(at_, to)) return to;
    std::vector<GridPoint>& points = paths_.back().points;
    if (points.empty() || points.back() != at_) {
      points.push_back({at_.x, at_.y, true});
      ++count_;
    }
    points.push_back({to.x, to.y, false});
    ++count_;
    return to;
  }

  void begin_block(std::int32_t block) {
    if (started_) end_block();
    started_ = true;
    block_ = block;
    lines_.clear();
    paths_.push_back({block, {}});
  }

  void end_block() {
    if (!started_) return;
    Path& path = paths_.back();
    if (path.points.empty() && sews_in_cell_ && !over()) {
      path.points = {{dot_.x, dot_.y, true}, {dot_.x, dot_.y, false}};
      count_ += 2;
    }
    sews_in_cell_ = false;
  }

  const Placement place_;
  const std::size_t limit_;
  std::vector<Path> paths_;
  LineSet lines_;
  GridPoint at_;  // where the needle is
  GridPoint dot_{0, 0, true};
  std::int32_t block_ = 0;
  bool started_ = false;
  bool sews_in_cell_ = false;
  std::size_t count_ = 0;
};

// At most about `limit` points of a path, and never fewer than its first
// line: the points inside each line thinned to every n-th (its ends kept),
// then, where there are still too many, every n-th line kept.
void thin_out(std::vector<GridPoint>& points, std::size_t limit) {
  if (points.size() <= limit) return;
  std::size_t lines = 0;
  for (const GridPoint& point : points) lines += point.moves ? 1 : 0;
  const std::size_t inner = points.size() - 2 * lines;  // the points neither begin nor end a line
  const std::size_t inner_room = limit > 2 * lines ? limit - 2 * lines : 0;
  const std::size_t inner_step = inner_room == 0 ? points.size() : (inner + inner_room - 1) / inner_room;
  const std::size_t line_step = 2 * lines > limit ? (2 * lines + limit - 1) / limit : 1;
  std::size_t kept = 0;
  std::size_t line = 0;
  std::size_t in_line = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i].moves) {
      ++line;
      in_line = 0;
    }
    const bool ends_line = i + 1 == points.size() || points[i + 1].moves;
    const bool keeps_line = (line - 1) % line_step == 0;
    const bool keeps_point = points[i].moves || ends_line || in_line % inner_step == 0;
    ++in_line;
    if (keeps_line && keeps_point) points[kept++] = points[i];
  }
  points.resize(kept);
}

std::size_t point_count(const std::vector<Path>& paths) {
  std::size_t count = 0;
  for (const Path& path : paths) count += path.points.size();
  return count;
}

void append_number(std::string& text, std::int32_t value) {
  char digits[16];
  const int length = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
  text.append(digits, static_cast<std::size_t>(length));
}

// The path data: "M" before each point that begins a line, and the points
// after it as line-to pairs.
std::string path_data(const std::vector<GridPoint>& points) {
  std::string data;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i].moves) {
      data += 'M';
    } else {
      data += i > 0 && !points[i - 1].moves ? ' ' : 'L';
    }
    append_number(data, points[i].x);
    data += ' ';
    append_number(data, points[i].y);
  }
  return data;
}

}  // namespace

std::string thread_color_text(int pec_color_index) {
  const auto thread = thread_color_of(pec_color_index);
  if (!thread) return std::string(kUnknownThreadColor);
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", thread->red, thread->green, thread->blue);
  return text;
}

std::string overview_picture(ByteSpan pec_image, HoopSize hoop) {
  // Centred by the bounds of its sewn lines, as every picture of it is.
  const SewnLineBounds bounds = sewn_line_bounds(pec_image).value_or(SewnLineBounds{});
  const std::int32_t hoop_width = hoop.width_mm * 10;
  const std::int32_t hoop_height = hoop.height_mm * 10;
  const std::int32_t finest_cell =
      std::max<std::int32_t>(1, (std::max(hoop_width, hoop_height) + kPictureGridCells - 1) / kPictureGridCells);
  const std::int64_t shift_x = hoop_width / 2 - (bounds.min_x + bounds.max_x) / 2;
  const std::int64_t shift_y = hoop_height / 2 - (bounds.min_y + bounds.max_y) / 2;

  // The finest grid on which the lines fit the budget, sought from the
  // coarsest, which a large design takes: its finer grids are given up as
  // soon as they hold too many points, so that a picture never holds many
  // more than the budget, however many stitches the design has.
  int shift = 0;
  while ((kPictureGridCells >> (shift + 1)) >= kCoarsestPictureGridCells) ++shift;
  PathsOnGrid coarsest(Placement{shift_x, shift_y, finest_cell << shift}, ~std::size_t{0});
  walk_sewn_lines(pec_image, coarsest);
  std::vector<Path> paths = coarsest.take();
  while (shift > 0 && point_count(paths) <= kPicturePoints) {
    PathsOnGrid finer(Placement{shift_x, shift_y, finest_cell << (shift - 1)}, kPicturePoints);
    walk_sewn_lines(pec_image, finer);
    if (finer.over()) break;
    paths = finer.take();
    --shift;
  }
  const std::size_t total = point_count(paths);
  if (total > kPicturePoints) {
    for (Path& path : paths) {
      thin_out(path.points, std::max<std::size_t>(2, path.points.size() * kPicturePoints / total));
    }
  }

  const std::int32_t cell = finest_cell << shift;
  const std::int32_t width = hoop_width / cell;
  const std::int32_t height = hoop_height / cell;
  const std::int32_t margin = std::max(1, 4 >> shift);
  std::string svg = "<svg class=\"picture\" viewBox=\"";
  append_number(svg, -margin);
  svg += ' ';
  append_number(svg, -margin);
  svg += ' ';
  append_number(svg, width + 2 * margin);
  svg += ' ';
  append_number(svg, height + 2 * margin);
  // On a coarser grid a line is most of a cell wide, so that a fill stays whole.
  svg += shift == 0 ? "\" stroke-width=\"1.6" : "\" stroke-width=\".8";
  svg += "\" role=\"img\"><rect class=\"hoop\" x=\"0\" y=\"0\" width=\"";
  append_number(svg, width);
  svg += "\" height=\"";
  append_number(svg, height);
  svg += "\" rx=\"";
  append_number(svg, std::min(width, height) / 12);
  svg += "\"/>";
  for (const Path& path : paths) {
    svg += "<path stroke=\"";
    svg += thread_color_text(design_color_index(pec_image, static_cast<std::size_t>(path.color_block)));
    svg += "\" d=\"";
    svg += path_data(path.points);
    svg += "\"/>";
  }
  svg += "</svg>";
  return svg;
}

}  // namespace naldrix::batch
