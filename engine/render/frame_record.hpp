#pragma once
// One frame's drawing kept as a list instead of drawn at once, so that it can
// be compared with the frame before and given again to a real renderer, once
// for each part of the output that changed. Its buffers keep their capacity
// from frame to frame: recording a steady frame allocates nothing.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/renderer.hpp"

namespace pw {

class FrameRecord final : public Renderer {
 public:
  enum class Kind : uint8_t { Quad, Triangles, PushClip, PopClip };

  struct Command {
    Kind kind = Kind::Quad;
    BlendMode blend = BlendMode::Alpha;
    const Texture* texture = nullptr;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    Rect clip;  // PushClip only, in design units.
  };

  /// Forgets the last frame (keeping the room it took).
  void clear();

  void drawQuad(const Texture* texture, const Vertex (&quad)[4], BlendMode blend) override;
  void drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                     std::span<const uint16_t> indices, BlendMode blend) override;
  void pushClip(const Rect& designRect) override;
  void popClip() override;

  [[nodiscard]] std::span<const Command> getCommands() const { return _commands; }
  [[nodiscard]] std::span<const Vertex> getVertices(const Command& command) const {
    return std::span<const Vertex>(_vertices).subspan(command.firstVertex, command.vertexCount);
  }
  [[nodiscard]] std::span<const uint16_t> getIndices(const Command& command) const {
    return std::span<const uint16_t>(_indices).subspan(command.firstIndex, command.indexCount);
  }

  /// Gives one recorded command to renderer.
  void replay(const Command& command, Renderer& renderer) const;
  /// Gives the whole frame to renderer, in order.
  void replay(Renderer& renderer) const;

 private:
  std::vector<Command> _commands;
  std::vector<Vertex> _vertices;
  std::vector<uint16_t> _indices;
};

}  // namespace pw
