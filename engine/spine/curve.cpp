#include "engine/spine/curve.hpp"

#include <cmath>

namespace pw::spine {

Curve Curve::stepped() {
  Curve curve;
  curve._type = Type::Stepped;
  return curve;
}

Curve Curve::bezier(float cx1, float cy1, float cx2, float cy2) {
  Curve curve;
  curve._type = Type::Bezier;
  // Forward differencing of B(t) = 3(1-t)^2 t c1 + 3(1-t) t^2 c2 + t^3 in steps of 1/10;
  // doubles keep the ninth point within float rounding of the exact cubic.
  static constexpr double h = 0.1;
  const auto firstDifferences = [](double c1, double c2, double& d1, double& d2, double& d3) {
    // B(t) = a t^3 + b t^2 + c t with a = 1 + 3c1 - 3c2, b = 3c2 - 6c1, c = 3c1.
    const double a = 1.0 + 3.0 * c1 - 3.0 * c2;
    const double b = 3.0 * c2 - 6.0 * c1;
    const double c = 3.0 * c1;
    d1 = a * h * h * h + b * h * h + c * h;
    d2 = 6.0 * a * h * h * h + 2.0 * b * h * h;
    d3 = 6.0 * a * h * h * h;
  };
  double dx1 = 0, dx2 = 0, dx3 = 0, dy1 = 0, dy2 = 0, dy3 = 0;
  firstDifferences(cx1, cx2, dx1, dx2, dx3);
  firstDifferences(cy1, cy2, dy1, dy2, dy3);
  double x = dx1;
  double y = dy1;
  for (int i = 0; i < kSamples; ++i) {
    curve._points[2 * static_cast<size_t>(i)] = static_cast<float>(x);
    curve._points[2 * static_cast<size_t>(i) + 1] = static_cast<float>(y);
    dx1 += dx2;
    dx2 += dx3;
    dy1 += dy2;
    dy2 += dy3;
    x += dx1;
    y += dy1;
  }
  return curve;
}

float Curve::apply(float p) const {
  switch (_type) {
    case Type::Linear:
      return p;
    case Type::Stepped:
      return 0.0f;
    case Type::Bezier:
      break;
  }
  float prevX = 0.0f;
  float prevY = 0.0f;
  for (int i = 0; i < kSamples; ++i) {
    const float x = _points[2 * static_cast<size_t>(i)];
    const float y = _points[2 * static_cast<size_t>(i) + 1];
    if (x >= p) {
      if (x <= prevX) {
        return y;  // A vertical piece: any y on it is right.
      }
      return prevY + (y - prevY) * (p - prevX) / (x - prevX);
    }
    prevX = x;
    prevY = y;
  }
  if (prevX >= 1.0f) {
    return prevY;
  }
  return prevY + (1.0f - prevY) * (p - prevX) / (1.0f - prevX);
}

float wrap180(float degrees) { return degrees - 360.0f * std::ceil(degrees / 360.0f - 0.5f); }

}  // namespace pw::spine
