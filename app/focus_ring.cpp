#include "app/focus_ring.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>

#include "engine/core/renderer.hpp"

namespace kavrolin {
namespace {

constexpr int kCornerSteps = 8;
constexpr int kPoints = 4 * (kCornerSteps + 1);

// The outline of a rectangle grown by `grow` with corners of radius `radius + grow`, counter-clockwise from
// the bottom-right corner; every call gives the same number of points so that two outlines make a band.
std::array<pw::Vec2, kPoints> roundedOutline(const pw::Rect& box, float radius, float grow) {
  const float r = std::max(0.0f, radius + grow);
  const std::array<pw::Vec2, 4> centres = {
      pw::Vec2{box.getMaxX() - radius, box.getMinY() + radius},
      pw::Vec2{box.getMaxX() - radius, box.getMaxY() - radius},
      pw::Vec2{box.getMinX() + radius, box.getMaxY() - radius},
      pw::Vec2{box.getMinX() + radius, box.getMinY() + radius},
  };
  std::array<pw::Vec2, kPoints> points{};
  int n = 0;
  for (int corner = 0; corner < 4; ++corner) {
    const float start =
        -std::numbers::pi_v<float> / 2.0f + static_cast<float>(corner) * std::numbers::pi_v<float> / 2.0f;
    for (int step = 0; step <= kCornerSteps; ++step) {
      const float angle =
          start + static_cast<float>(step) * (std::numbers::pi_v<float> / 2.0f) / kCornerSteps;
      points[static_cast<size_t>(n++)] = {centres[static_cast<size_t>(corner)].x + r * std::cos(angle),
                                          centres[static_cast<size_t>(corner)].y + r * std::sin(angle)};
    }
  }
  return points;
}

pw::Color4B withAlpha(pw::Color4B colour, float alpha) {
  colour.a = static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * static_cast<float>(colour.a));
  return colour;
}

// A closed band between two outlines, coloured from inner to outer.
void drawBand(pw::Renderer& renderer, const pw::AffineTransform& world, const pw::Rect& box, float radius,
              float innerGrow, float outerGrow, pw::Color4B inner, pw::Color4B outer) {
  const auto in = roundedOutline(box, radius, innerGrow);
  const auto out = roundedOutline(box, radius, outerGrow);
  // On the stack: the ring is drawn every frame while keys steer.
  std::array<pw::Vertex, size_t{2} * kPoints> vertices{};
  for (size_t i = 0; i < static_cast<size_t>(kPoints); ++i) {
    vertices[2 * i] = {world.apply(in[i]), {0.0f, 0.0f}, inner};
    vertices[2 * i + 1] = {world.apply(out[i]), {0.0f, 0.0f}, outer};
  }
  std::array<uint16_t, size_t{6} * kPoints> indices{};
  for (int i = 0; i < kPoints; ++i) {
    const auto a = static_cast<uint16_t>(2 * i);
    const auto b = static_cast<uint16_t>(2 * ((i + 1) % kPoints));
    const std::array<uint16_t, 6> two = {a, static_cast<uint16_t>(a + 1), b,
                                         b, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(b + 1)};
    std::copy(two.begin(), two.end(), indices.begin() + std::ptrdiff_t{6} * i);
  }
  renderer.drawTriangles(nullptr, vertices, indices, pw::BlendMode::Alpha);
}

}  // namespace

pw::RefPtr<FocusRing> FocusRing::create() {
  pw::RefPtr<FocusRing> ring = pw::makeRef<FocusRing>();
  if (ring && ring->init()) {
    ring->scheduleUpdate();
    return ring;
  }
  return nullptr;
}

void FocusRing::surround(const pw::Rect& box) { _box = box; }

pw::Rect FocusRing::keepInside(const pw::Rect& box, const pw::Rect& bounds) {
  // One axis at a time: the box's span cut to the room the ring leaves, or, where the room is smaller than
  // a small ring, a small span centred in it.
  const auto fit = [](float low, float high, float roomLow, float roomHigh) {
    constexpr float kSmallest = 8.0f;
    if (roomHigh - roomLow < kSmallest) {
      const float mid = (roomLow + roomHigh) / 2.0f;
      return std::pair{mid - kSmallest / 2.0f, mid + kSmallest / 2.0f};
    }
    low = std::clamp(low, roomLow, roomHigh - kSmallest);
    high = std::clamp(high, low + kSmallest, roomHigh);
    return std::pair{low, high};
  };
  const auto [x0, x1] =
      fit(box.getMinX(), box.getMaxX(), bounds.getMinX() + kReach, bounds.getMaxX() - kReach);
  const auto [y0, y1] =
      fit(box.getMinY(), box.getMaxY(), bounds.getMinY() + kReach, bounds.getMaxY() - kReach);
  return {x0, y0, x1 - x0, y1 - y0};
}

void FocusRing::update(float dt) {
  _time = std::fmod(_time + dt, 1000.0f);
  if (_onUpdate) {
    _onUpdate();
  }
}

void FocusRing::draw(pw::Renderer& renderer, const pw::AffineTransform& world) {
  if (_box.size.width <= 0.0f || _box.size.height <= 0.0f) {
    return;
  }
  // The frame stands a little off the box; its corners follow the box's size so small icons get round rings.
  const pw::Rect frame{_box.origin.x - kGap, _box.origin.y - kGap, _box.size.width + 2 * kGap,
                       _box.size.height + 2 * kGap};
  const float radius = std::min({28.0f, frame.size.width / 2.0f, frame.size.height / 2.0f});
  const float breath = 0.75f + 0.25f * std::sin(_time * 2.0f * std::numbers::pi_v<float> / 1.2f);
  const float opacity = static_cast<float>(getDisplayedOpacity()) / 255.0f;
  const float glowEnd = kOutlineWidth + kGlowWidth * (0.8f + 0.2f * breath);
  drawBand(renderer, world, frame, radius, kOutlineWidth, glowEnd, withAlpha(kGlow, opacity * breath),
           withAlpha(kGlow, 0.0f));
  drawBand(renderer, world, frame, radius, kOutlineWidth - 2.0f, kOutlineWidth + 3.0f,
           withAlpha(kGlow, opacity), withAlpha(kGlow, opacity));
  drawBand(renderer, world, frame, radius, -kOutlineWidth / 2.0f, kOutlineWidth - 2.0f,
           withAlpha(kOutline, opacity), withAlpha(kOutline, opacity));
  // A thin light line inside keeps the dark outline readable on dark pictures.
  drawBand(renderer, world, frame, radius, -kOutlineWidth / 2.0f - 3.0f, -kOutlineWidth / 2.0f,
           withAlpha(kGlow, opacity * 0.9f), withAlpha(kGlow, opacity * 0.9f));
}

}  // namespace kavrolin
