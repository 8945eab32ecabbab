#pragma once
// The drawing interface the scene graph draws through. engine/render
// implements it on SDL; tests may record calls instead. Every coordinate is
// in design units (y up); the implementation maps them to the frame.

#include <cstdint>
#include <span>

#include "engine/core/types.hpp"

namespace pw {

class Texture;  // Defined by the render backend.

struct Vertex {
  Vec2 position;  // Design coordinates.
  Vec2 uv;        // Normalised texture coordinates, (0,0) = top-left texel.
  Color4B color;  // Multiplies the texel (non-premultiplied alpha).
};

enum class BlendMode { Alpha, Additive };

class Renderer {
 public:
  virtual ~Renderer() = default;

  /// Draws one quad given as bottom-left, bottom-right, top-left, top-right;
  /// a null texture draws the vertex colours as a solid (or gradient) fill.
  virtual void drawQuad(const Texture* texture, const Vertex (&quad)[4], BlendMode blend) = 0;

  /// Draws indexed triangles (meshes); a null texture fills with vertex colours.
  virtual void drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                             std::span<const uint16_t> indices, BlendMode blend) = 0;

  /// Limits drawing to a design-space rectangle (nested clips intersect).
  virtual void pushClip(const Rect& designRect) = 0;
  /// Undoes the matching pushClip.
  virtual void popClip() = 0;
};

}  // namespace pw
