#include "render/picture_lines.h"

#include <cmath>
#include <limits>

#include "naldrix_drawing.h"

namespace naldrix {

// Gathers the runs as the walk hands out the stitches.
class PictureLineReader final : public SewnLineVisitor {
 public:
  // Room at once for a point for each two bytes of the image, as many as
  // its stitches can be (a block of memory this large lies in large pages
  // and is touched only as far as it is used), so that the points are not
  // copied as they grow.
  PictureLineReader(PictureLines& lines, const PicturePlacement& place, std::size_t image_size, Memory& memory)
      : lines_(lines), place_(place), memory_(memory) {
    lines_.points_ = OwnedBytes::allocate(memory_, (image_size / 2 + 1) * sizeof(PicturePoint));
    lines_.runs_ = OwnedBytes::allocate(memory_, 0);
    if (lines_.points_.empty()) refusal_ = Refusal::out_of_memory;
  }

  void stitches(std::span<const SewnStitch> stitches) override {
    for (const SewnStitch& stitch : stitches) {
      if (refusal_ != Refusal::none) return;
      const PicturePoint to{static_cast<float>(place_.x(stitch.x)), static_cast<float>(place_.y(stitch.y))};
      if (!stitch.sews) {
        in_run_ = false;
      } else {
        if (!in_run_ || stitch.color_block != block_) begin_run(stitch.color_block);
        add_point(to);
        add_reach(at_, to);
      }
      at_ = to;
    }
  }

  Refusal refusal() const { return refusal_; }

 private:
  // A run from where the needle is.
  void begin_run(std::int32_t block) {
    if (!grow(lines_.runs_, lines_.run_count_, sizeof(PictureRun))) return;
    current_ = lines_.run_count_++;
    run() = PictureRun{static_cast<std::uint32_t>(lines_.point_count_), 0, block, at_.y, at_.y};
    in_run_ = true;
    block_ = block;
    add_point(at_);
  }

  PictureRun& run() { return reinterpret_cast<PictureRun*>(lines_.runs_.data())[current_]; }

  void add_point(const PicturePoint& point) {
    if (refusal_ != Refusal::none) return;
    if (lines_.point_count_ >= std::numeric_limits<std::uint32_t>::max()) {
      refusal_ = Refusal::count_too_large;
      return;
    }
    if (!grow(lines_.points_, lines_.point_count_, sizeof(PicturePoint))) return;
    reinterpret_cast<PicturePoint*>(lines_.points_.data())[lines_.point_count_++] = point;
    PictureRun& current = run();
    ++current.count;
    current.top = std::min(current.top, point.y);
    current.bottom = std::max(current.bottom, point.y);
  }

  // The pixels of the box along the line that its reach covers.
  void add_reach(const PicturePoint& from, const PicturePoint& to) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    lines_.reach_pixels_ += static_cast<std::uint64_t>((std::sqrt(dx * dx + dy * dy) + reach_twice_) * reach_twice_) + 1;
  }

  // Room for one more item of `size` bytes after `count` of them.
  bool grow(OwnedBytes& block, std::size_t count, std::size_t size) {
    if ((count + 1) * size <= block.size()) return true;
    if (block.resize(std::max<std::size_t>(4096, block.size() * 2))) return true;
    refusal_ = Refusal::out_of_memory;
    return false;
  }

  PictureLines& lines_;
  const PicturePlacement& place_;
  Memory& memory_;
  Refusal refusal_ = Refusal::none;
  PicturePoint at_{static_cast<float>(place_.x(0)), static_cast<float>(place_.y(0))};
  const float reach_twice_ = static_cast<float>(2 * place_.reach());
  std::size_t current_ = 0;  // the run that the points go to
  std::int32_t block_ = 0;
  bool in_run_ = false;
};

Refusal PictureLines::read(ByteSpan pec_image, const PicturePlacement& place, Memory& memory) {
  *this = PictureLines();
  PictureLineReader reader(*this, place, pec_image.size(), memory);
  if (!walk_sewn_lines(pec_image, reader)) return Refusal::no_end_mark;
  return reader.refusal();
}

}  // namespace naldrix
