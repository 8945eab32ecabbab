/*
 * Draws a layer as a single untextured quad, with one colour at all four corners or with a colour
 * worked out per corner. The plain layer takes its colour and alpha from the node's displayed
 * colour and opacity. The gradient keeps its two end colours and alphas apart from the node, and
 * getCornerColors() turns them and the direction into corner colours at each draw, so its setters
 * need no update step.
 */
#include "engine/render/layer_color.hpp"

#include <algorithm>
#include <cmath>

namespace pw {
namespace {

// The order, bottom left, bottom right, top left, top right, must match cornerSigns in
// getCornerColors(), since draw() pairs positions and colours by index.
void fillQuadPositions(Vertex (&quad)[4], const Size& size, const AffineTransform& world) {
  quad[0].position = world.apply(Vec2{0, 0});
  quad[1].position = world.apply(Vec2{size.width, 0});
  quad[2].position = world.apply(Vec2{0, size.height});
  quad[3].position = world.apply(Vec2{size.width, size.height});
}

}  // namespace

LayerColor::LayerColor() = default;

RefPtr<LayerColor> LayerColor::create(const Color4B& color) {
  RefPtr<LayerColor> layer(new LayerColor());
  return layer->initWithColor(color, nullptr) ? layer : nullptr;
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
  RefPtr<LayerColor> layer(new LayerColor());
  const Size size{width, height};
  return layer->initWithColor(color, &size) ? layer : nullptr;
}

// A null size leaves the content size as Layer::init() set it.
bool LayerColor::initWithColor(const Color4B& color, const Size* size) {
  if (!Layer::init()) {
    return false;
  }
  if (size) {
    setContentSize(*size);
  }
  setColor(Color3B{color.r, color.g, color.b});
  setOpacity(color.a);
  return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& world) {
  Vertex quad[4];
  fillQuadPositions(quad, getContentSize(), world);
  const Color4B color{getDisplayedColor(), getDisplayedOpacity()};
  for (Vertex& v : quad) {
    v.color = color;
  }
  renderer.drawQuad(nullptr, quad, _blend);
}

RefPtr<LayerGradient> LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& direction) {
  RefPtr<LayerGradient> layer(new LayerGradient());
  // The base gets alpha 255 because start.a is kept in _startOpacity and multiplied by the node's
  // opacity when drawn; passing it here as well would apply it twice.
  if (!layer->initWithColor(Color4B{start.r, start.g, start.b, 255}, nullptr)) {
    return nullptr;
  }
  layer->_start = Color3B{start.r, start.g, start.b};
  layer->_end = Color3B{end.r, end.g, end.b};
  layer->_startOpacity = start.a;
  layer->_endOpacity = end.a;
  layer->_direction = direction;
  return layer;
}

void LayerGradient::getCornerColors(Color4B (&corners)[4]) const {
  const float length = _direction.length();
  // A zero direction cannot be normalized, so it falls back to straight down.
  Vec2 u = length > 0 ? _direction / length : Vec2{0, -1};
  // Compressed interpolation: the gradient spans the whole layer in any direction.
  const float squeeze = std::sqrt(2.0f) / (std::fabs(u.x) + std::fabs(u.y));
  // After this, the corners furthest along the direction project to exactly root2, and the
  // opposite ones to -root2. For (0, -1) the squeeze is root2 and u becomes (0, -1.414).
  u = u * squeeze;
  const float opacity = static_cast<float>(getDisplayedOpacity()) / 255.0f;
  const float startA = static_cast<float>(_startOpacity) * opacity;
  const float endA = static_cast<float>(_endOpacity) * opacity;
  const Vec2 cornerSigns[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  const float root2 = std::sqrt(2.0f);
  auto mix = [](float e, float s, float f) {
    return static_cast<uint8_t>(std::clamp(std::lround(e + (s - e) * f), 0L, 255L));
  };
  for (int i = 0; i < 4; ++i) {
    // f is the share of the start colour. With u = (0, -1.414), the top corners give (1.414 +
    // 1.414) / 2.828 = 1, all start, and the bottom ones 0, all end. For a diagonal (1, 1), the
    // two corners off the diagonal get 0.5.
    const float f = (root2 - (u.x * cornerSigns[i].x + u.y * cornerSigns[i].y)) / (2.0f * root2);
    corners[i] = Color4B{mix(_end.r, _start.r, f), mix(_end.g, _start.g, f), mix(_end.b, _start.b, f),
                         mix(endA, startA, f)};
  }
}

void LayerGradient::draw(Renderer& renderer, const AffineTransform& world) {
  Vertex quad[4];
  fillQuadPositions(quad, getContentSize(), world);
  Color4B corners[4];
  getCornerColors(corners);
  for (int i = 0; i < 4; ++i) {
    quad[i].color = corners[i];
  }
  renderer.drawQuad(nullptr, quad, BlendMode::Alpha);
}

}  // namespace pw
