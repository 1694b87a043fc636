#include "tests/support/flower_design.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace naldrix::testing {

namespace {

struct Point {
  int x;
  int y;
};

using Path = std::vector<Point>;

constexpr double kPi = std::numbers::pi;

// r = R cos(5 t) traced twice around: five petals, running stitches.
Path petals(Point centre, double radius) {
  Path path;
  constexpr int kSteps = 200;
  for (int i = 0; i <= kSteps; ++i) {
    const double t = kPi * i / kSteps;
    const double r = radius * std::cos(5 * t);
    path.push_back({centre.x + static_cast<int>(std::lround(r * std::cos(t))),
                    centre.y + static_cast<int>(std::lround(r * std::sin(t)))});
  }
  return path;
}

// A spiral from the rim to the centre: a filled disc.
Path heart(Point centre, double radius) {
  Path path;
  constexpr double kTurns = 9;
  constexpr int kSteps = 300;
  for (int i = 0; i <= kSteps; ++i) {
    const double f = static_cast<double>(i) / kSteps;
    const double r = radius * (1 - f);
    const double t = 2 * kPi * kTurns * f;
    path.push_back({centre.x + static_cast<int>(std::lround(r * std::cos(t))),
                    centre.y + static_cast<int>(std::lround(r * std::sin(t)))});
  }
  return path;
}

// The stem down from the flower, a leaf on the way, and back up once.
Path stem(Point top, int length) {
  Path path;
  for (int y = 0; y <= length; y += 22) path.push_back({top.x + static_cast<int>(std::lround(18 * std::sin(y / 90.0))), top.y + y});
  const Point joint = path[path.size() * 2 / 3];
  for (int i = 0; i <= 40; ++i) {
    const double t = kPi * i / 40;
    path.push_back({joint.x + static_cast<int>(std::lround(120 * t / kPi * 1.6)),
                    joint.y - static_cast<int>(std::lround(70 * std::sin(t)))});
  }
  for (int i = 40; i >= 0; --i) {
    const double t = kPi * i / 40;
    path.push_back({joint.x + static_cast<int>(std::lround(120 * t / kPi * 1.6)),
                    joint.y - static_cast<int>(std::lround(20 * std::sin(t)))});
  }
  return path;
}

}  // namespace

Bytes flower_design() {
  const Point centre = {380, 380};
  const std::vector<Path> parts = {petals(centre, 370), heart(centre, 70), stem({380, 450}, 500)};

  int width = 0;
  int height = 0;
  for (const Path& part : parts) {
    for (const Point& p : part) {
      width = std::max(width, p.x);
      height = std::max(height, p.y);
    }
  }

  PecBuilder builder;
  builder.size(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height))
      .colors({5, 13, 37})  // red, yellow, leaf green
      .label("flower");
  Point at = {0, 0};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) builder.color_change(i % 2 == 1 ? 2 : 1);
    const Path& part = parts[i];
    builder.jump(part[0].x - at.x, part[0].y - at.y);
    at = part[0];
    for (const Point& p : part) {
      if (p.x == at.x && p.y == at.y) continue;
      builder.stitch(p.x - at.x, p.y - at.y);
      at = p;
    }
  }
  return builder.build();
}

}  // namespace naldrix::testing
