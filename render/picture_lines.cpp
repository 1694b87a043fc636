#include "render/picture_lines.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "naldrix_drawing.h"

namespace naldrix {

// Gathers the runs as the walk hands out the stitches: their points where
// the needle goes, in 0.1 mm, placed once the walk has told the bounds; or,
// for a design reaching beyond what 32 bits hold, placed as they come, the
// placement known.
class PictureLineReader final : public SewnLineVisitor {
 public:
  // Room at once for a point for each two bytes of the image, as many as
  // its stitches can be (a block of memory this large lies in large pages
  // and is touched only as far as it is used), so that the points are not
  // copied as they grow.
  PictureLineReader(PictureLines& lines, const PicturePlacement* place, std::size_t image_size, Memory& memory)
      : lines_(lines), place_(place) {
    lines_.points_ = OwnedBytes::allocate(memory, (image_size / 2 + 1) * sizeof(PicturePoint));
    lines_.runs_ = OwnedBytes::allocate(memory, 0);
    if (lines_.points_.empty()) refusal_ = Refusal::out_of_memory;
  }

  void stitches(std::span<const SewnStitch> stitches) override {
    if (place_ == nullptr && take_unplaced(stitches)) return;
    for (const SewnStitch& stitch : stitches) {
      if (refusal_ != Refusal::none) return;
      const Point to = point_of(stitch.x, stitch.y);
      if (!stitch.sews) {
        in_run_ = false;
      } else {
        if (!in_run_ || stitch.color_block != block_) begin_run(stitch.color_block);
        add_point(to);
      }
      at_ = to;
    }
  }

  // The stitches' points in 0.1 mm, room for them made at once: each
  // stitch adds one point, or two where it begins a run. False, having
  // taken none, where the room cannot be had or a count would leave 32
  // bits: the stitches then go one by one.
  bool take_unplaced(std::span<const SewnStitch> stitches) {
    if (refusal_ != Refusal::none) return true;
    const std::size_t most = lines_.point_count_ + 2 * stitches.size();
    if (most >= std::numeric_limits<std::uint32_t>::max() || !room_for(lines_.points_, most, sizeof(DesignPoint))) {
      return false;
    }
    auto* const points = reinterpret_cast<DesignPoint*>(lines_.points_.data());
    std::size_t count = lines_.point_count_;
    std::int64_t least = 0, most_value = 0;
    for (const SewnStitch& stitch : stitches) {
      least = std::min({least, stitch.x, stitch.y});
      most_value = std::max({most_value, stitch.x, stitch.y});
      const DesignPoint to{static_cast<std::int32_t>(stitch.x), static_cast<std::int32_t>(stitch.y)};
      if (stitch.sews) {
        if (!in_run_ || stitch.color_block != block_) {
          lines_.point_count_ = count;
          end_run();
          if (!grow(lines_.runs_, lines_.run_count_, sizeof(PictureRun))) return true;
          current_ = lines_.run_count_++;
          run() = PictureRun{static_cast<std::uint32_t>(count), 0, stitch.color_block, 0, 0};
          in_run_ = true;
          block_ = stitch.color_block;
          points[count++] = at_.design;
        }
        points[count++] = to;
      } else {
        in_run_ = false;
      }
      at_.design = to;
    }
    lines_.point_count_ = count;
    end_run();
    if (least < std::numeric_limits<std::int32_t>::min() || most_value > std::numeric_limits<std::int32_t>::max()) {
      too_wide_ = true;
    }
    return true;
  }

  Refusal refusal() const { return refusal_; }
  // Whether a point lay beyond what 32 bits hold (the points are then of
  // no use unplaced).
  bool too_wide() const { return too_wide_; }

  // The points, read in 0.1 mm, placed by `place`; each run's top and
  // bottom and the pixels that the lines reach, told.
  void place(const PicturePlacement& place) {
    auto* const points = reinterpret_cast<PicturePoint*>(lines_.points_.data());
    const auto* const design = reinterpret_cast<const DesignPoint*>(lines_.points_.data());
    for (std::size_t i = 0; i < lines_.point_count_; ++i) {
      const DesignPoint at = design[i];
      points[i] = {static_cast<float>(place.x(at.x)), static_cast<float>(place.y(at.y))};
    }
    auto* const runs = reinterpret_cast<PictureRun*>(lines_.runs_.data());
    const float reach_twice = static_cast<float>(2 * place.reach());
    for (std::size_t r = 0; r < lines_.run_count_; ++r) {
      PictureRun& run = runs[r];
      const PicturePoint* const p = points + run.first;
      run.top = run.bottom = p[0].y;
      for (std::uint32_t k = 1; k < run.count; ++k) {
        run.top = std::min(run.top, p[k].y);
        run.bottom = std::max(run.bottom, p[k].y);
        lines_.reach_pixels_ += reach_of(p[k - 1], p[k], reach_twice);
      }
    }
  }

 private:
  // A point where the needle goes, in 0.1 mm.
  struct DesignPoint {
    std::int32_t x, y;
  };
  // Where the walk is: the needle's point as it is stored.
  union Point {
    DesignPoint design;
    PicturePoint placed;
  };

  Point point_of(std::int64_t x, std::int64_t y) {
    Point point;
    if (place_ != nullptr) {
      point.placed = {static_cast<float>(place_->x(x)), static_cast<float>(place_->y(y))};
      return point;
    }
    constexpr std::int64_t kMost = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kLeast = std::numeric_limits<std::int32_t>::min();
    if (x > kMost || x < kLeast || y > kMost || y < kLeast) too_wide_ = true;
    point.design = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
    return point;
  }

  // The pixels of the box along a line that its reach covers.
  static std::uint64_t reach_of(const PicturePoint& from, const PicturePoint& to, float reach_twice) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    return static_cast<std::uint64_t>((std::sqrt(dx * dx + dy * dy) + reach_twice) * reach_twice) + 1;
  }

  // The points of the run that the points go to, up to the last taken.
  void end_run() {
    if (lines_.run_count_ > 0) run().count = static_cast<std::uint32_t>(lines_.point_count_ - run().first);
  }

  // Room for `count` items of `size` bytes.
  bool room_for(OwnedBytes& block, std::size_t count, std::size_t size) {
    if (count * size <= block.size()) return true;
    return block.resize(std::max(count * size, block.size() * 2));
  }

  // A run from where the needle is.
  void begin_run(std::int32_t block) {
    if (!grow(lines_.runs_, lines_.run_count_, sizeof(PictureRun))) return;
    current_ = lines_.run_count_++;
    run() = PictureRun{static_cast<std::uint32_t>(lines_.point_count_), 0, block, 0, 0};
    in_run_ = true;
    block_ = block;
    add_point(at_);
  }

  PictureRun& run() { return reinterpret_cast<PictureRun*>(lines_.runs_.data())[current_]; }

  void add_point(const Point& point) {
    if (refusal_ != Refusal::none) return;
    if (lines_.point_count_ >= std::numeric_limits<std::uint32_t>::max()) {
      refusal_ = Refusal::count_too_large;
      return;
    }
    if (!grow(lines_.points_, lines_.point_count_, sizeof(PicturePoint))) return;
    PictureRun& current = run();
    if (place_ != nullptr) {
      reinterpret_cast<PicturePoint*>(lines_.points_.data())[lines_.point_count_++] = point.placed;
      if (current.count == 0) current.top = current.bottom = point.placed.y;
      current.top = std::min(current.top, point.placed.y);
      current.bottom = std::max(current.bottom, point.placed.y);
      if (current.count > 0) lines_.reach_pixels_ += reach_of(at_.placed, point.placed, reach_twice_);
    } else {
      reinterpret_cast<DesignPoint*>(lines_.points_.data())[lines_.point_count_++] = point.design;
    }
    ++current.count;
  }

  // Room for one more item of `size` bytes after `count` of them.
  bool grow(OwnedBytes& block, std::size_t count, std::size_t size) {
    if ((count + 1) * size <= block.size()) return true;
    if (block.resize(std::max<std::size_t>(4096, block.size() * 2))) return true;
    refusal_ = Refusal::out_of_memory;
    return false;
  }

  PictureLines& lines_;
  const PicturePlacement* const place_;
  Refusal refusal_ = Refusal::none;
  bool too_wide_ = false;
  Point at_ = point_of(0, 0);
  const float reach_twice_ = place_ != nullptr ? static_cast<float>(2 * place_->reach()) : 0.0f;
  std::size_t current_ = 0;  // the run that the points go to
  std::int32_t block_ = 0;
  bool in_run_ = false;
};

static_assert(sizeof(PicturePoint) == 2 * sizeof(std::int32_t), "a point placed takes the room of one read");

Refusal PictureLines::read(ByteSpan pec_image, std::uint32_t width, std::uint32_t height, Memory& memory,
                           PicturePlacement& place) {
  *this = PictureLines();
  std::optional<SewnLineBounds> bounds;
  {
    PictureLineReader reader(*this, nullptr, pec_image.size(), memory);
    bounds = walk_sewn_lines(pec_image, reader);
    if (!bounds) return Refusal::no_end_mark;
    if (reader.refusal() != Refusal::none) return reader.refusal();
    place = place_picture(*bounds, width, height);
    if (!reader.too_wide()) {
      reader.place(place);
      return Refusal::none;
    }
  }
  // A design beyond 32 bits is walked again, its points placed as they come.
  *this = PictureLines();
  PictureLineReader reader(*this, &place, pec_image.size(), memory);
  if (!walk_sewn_lines(pec_image, reader)) return Refusal::no_end_mark;
  return reader.refusal();
}

}  // namespace naldrix
