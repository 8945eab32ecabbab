#pragma once
// The OpenGL side of dirty_tile_loop: one texture the size of the window,
// into which only the changed tiles are copied (glTexSubImage2D); only those
// rectangles are drawn again and handed to the window. Where GL is drawn by
// the CPU (llvmpipe and the like) the back buffer is never swapped, and each
// rectangle goes to the window with glXCopySubBufferMESA, as the game does;
// on a GPU the whole back buffer is drawn and swapped with vsync.

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace bench {

class DirtyTileGl {
 public:
  // Null (with the reason in why) when no GL context can be had.
  static std::unique_ptr<DirtyTileGl> create(SDL_Window* window, int width, int height, std::string& why);
  ~DirtyTileGl();
  DirtyTileGl(const DirtyTileGl&) = delete;
  DirtyTileGl& operator=(const DirtyTileGl&) = delete;

  // Copies the rectangles of frame (XRGB8888, the window's size) into the
  // texture, draws them and shows them.
  void show(const SDL_Surface& frame, const std::vector<SDL_Rect>& rects);

  // "llvmpipe, copy of each rectangle" or "..., whole swap with vsync".
  [[nodiscard]] const std::string& describe() const { return _description; }

 private:
  DirtyTileGl() = default;
  struct Functions;

  SDL_Window* _window = nullptr;
  SDL_GLContext _context = nullptr;
  std::unique_ptr<Functions> _gl;
  int _width = 0;
  int _height = 0;
  unsigned _texture = 0;
  bool _copySubBuffer = false;
  void* _display = nullptr;
  unsigned long _drawable = 0;
  std::vector<float> _vertices;
  std::string _description;
};

}  // namespace bench
