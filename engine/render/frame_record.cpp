/*
 * Records drawing calls as a list of commands that can be played back later. Each call appends one
 * Command, and its vertices and indices are copied to the end of two arrays shared by the whole
 * frame. Commands refer to those arrays by offset, not by pointer, so they stay right when an
 * array grows and moves. Replaying walks the list in order and changes nothing here, so one record
 * can be given to a renderer many times. Textures are held as plain pointers and must outlive the
 * last replay.
 */
#include "engine/render/frame_record.hpp"

namespace pw {

void FrameRecord::clear() {
  _commands.clear();
  _vertices.clear();
  _indices.clear();
}

void FrameRecord::drawQuad(const Texture* texture, const Vertex (&quad)[4], BlendMode blend) {
  Command command;
  command.kind = Kind::Quad;
  command.blend = blend;
  command.texture = texture;
  // Read before the insert: with 8 vertices stored, this quad gets 8 and fills 8 to 11.
  command.firstVertex = static_cast<uint32_t>(_vertices.size());
  command.vertexCount = 4;
  _vertices.insert(_vertices.end(), quad, quad + 4);
  _commands.push_back(command);
}

void FrameRecord::drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                                std::span<const uint16_t> indices, BlendMode blend) {
  Command command;
  command.kind = Kind::Triangles;
  command.blend = blend;
  command.texture = texture;
  command.firstVertex = static_cast<uint32_t>(_vertices.size());
  command.vertexCount = static_cast<uint32_t>(vertices.size());
  // The index values are stored unchanged: they count from the command's own first vertex, which
  // is where the span from getVertices() starts.
  command.firstIndex = static_cast<uint32_t>(_indices.size());
  command.indexCount = static_cast<uint32_t>(indices.size());
  _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
  _indices.insert(_indices.end(), indices.begin(), indices.end());
  _commands.push_back(command);
}

void FrameRecord::pushClip(const Rect& designRect) {
  Command command;
  command.kind = Kind::PushClip;
  command.clip = designRect;
  _commands.push_back(command);
}

void FrameRecord::popClip() {
  Command command;
  command.kind = Kind::PopClip;
  _commands.push_back(command);
}

void FrameRecord::replay(const Command& command, Renderer& renderer) const {
  switch (command.kind) {
    case Kind::Quad: {
      Vertex quad[4];
      for (uint32_t i = 0; i < 4; ++i) {
        quad[i] = _vertices[command.firstVertex + i];
      }
      renderer.drawQuad(command.texture, quad, command.blend);
      break;
    }
    case Kind::Triangles:
      renderer.drawTriangles(command.texture, getVertices(command), getIndices(command), command.blend);
      break;
    case Kind::PushClip:
      renderer.pushClip(command.clip);
      break;
    case Kind::PopClip:
      renderer.popClip();
      break;
  }
}

void FrameRecord::replay(Renderer& renderer) const {
  for (const Command& command : _commands) {
    replay(command, renderer);
  }
}

}  // namespace pw
