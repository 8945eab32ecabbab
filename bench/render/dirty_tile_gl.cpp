/*
 * Keeps a copy of the frame in one window-sized texture and brings it to the window through
 * fixed-function OpenGL. create() makes the context, loads the entry points, chooses between
 * copying rectangles and swapping, and sets up state that show() relies on without setting it
 * again. Each show() uploads the changed rectangles, draws from the texture, then copies those
 * rectangles to the window or swaps the whole back buffer. The context must be current on the
 * calling thread throughout.
 */
#include "dirty_tile_gl.hpp"

#include <SDL_opengl.h>
#include <SDL_syswm.h>

#include <cstring>

#include "engine/render/renderer_choice.hpp"

namespace bench {

// Taken from the driver at run time, as SDL's own GL renderer does: nothing
// here links libGL.
struct DirtyTileGl::Functions {
  void(APIENTRY* genTextures)(GLsizei, GLuint*) = nullptr;
  void(APIENTRY* deleteTextures)(GLsizei, const GLuint*) = nullptr;
  void(APIENTRY* bindTexture)(GLenum, GLuint) = nullptr;
  void(APIENTRY* texParameteri)(GLenum, GLenum, GLint) = nullptr;
  void(APIENTRY* texImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                             const void*) = nullptr;
  void(APIENTRY* texSubImage2D)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum,
                                const void*) = nullptr;
  void(APIENTRY* pixelStorei)(GLenum, GLint) = nullptr;
  void(APIENTRY* viewport)(GLint, GLint, GLsizei, GLsizei) = nullptr;
  void(APIENTRY* matrixMode)(GLenum) = nullptr;
  void(APIENTRY* loadIdentity)() = nullptr;
  void(APIENTRY* ortho)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) = nullptr;
  void(APIENTRY* enable)(GLenum) = nullptr;
  void(APIENTRY* disable)(GLenum) = nullptr;
  void(APIENTRY* enableClientState)(GLenum) = nullptr;
  void(APIENTRY* vertexPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
  void(APIENTRY* texCoordPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
  void(APIENTRY* drawArrays)(GLenum, GLint, GLsizei) = nullptr;
  void(APIENTRY* texEnvi)(GLenum, GLenum, GLint) = nullptr;
  const GLubyte*(APIENTRY* getString)(GLenum) = nullptr;
  // These two are optional and left out of loadAll(); show() calls copySubBuffer only when
  // _copySubBuffer is set.
  void (*copySubBuffer)(void*, unsigned long, int, int, int, int) = nullptr;
  const char* (*queryExtensions)(void*, int) = nullptr;

  template <typename F>
  static bool load(F& into, const char* name) {
    into = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    return into != nullptr;
  }

  bool loadAll() {
    return load(genTextures, "glGenTextures") && load(deleteTextures, "glDeleteTextures") &&
           load(bindTexture, "glBindTexture") && load(texParameteri, "glTexParameteri") &&
           load(texImage2D, "glTexImage2D") && load(texSubImage2D, "glTexSubImage2D") &&
           load(pixelStorei, "glPixelStorei") && load(viewport, "glViewport") &&
           load(matrixMode, "glMatrixMode") && load(loadIdentity, "glLoadIdentity") &&
           load(ortho, "glOrtho") && load(enable, "glEnable") && load(disable, "glDisable") &&
           load(enableClientState, "glEnableClientState") && load(vertexPointer, "glVertexPointer") &&
           load(texCoordPointer, "glTexCoordPointer") && load(drawArrays, "glDrawArrays") &&
           load(texEnvi, "glTexEnvi") && load(getString, "glGetString");
  }
};

namespace {

// Matches whole space-separated names, so a longer name that merely starts with word is passed
// over and the search resumes one character on. The word must not be empty.
bool listsWord(const char* list, const char* word) {
  const size_t length = std::strlen(word);
  for (const char* at = std::strstr(list, word); at != nullptr; at = std::strstr(at + 1, word)) {
    if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::unique_ptr<DirtyTileGl> DirtyTileGl::create(SDL_Window* window, int width, int height,
                                                 std::string& why) {
  // Owned from the start, so every early return below also deletes whatever context was made.
  std::unique_ptr<DirtyTileGl> gl(new DirtyTileGl());
  gl->_window = window;
  gl->_width = width;
  gl->_height = height;
  gl->_context = SDL_GL_CreateContext(window);
  if (gl->_context == nullptr) {
    why = std::string("no GL context: ") + SDL_GetError();
    return nullptr;
  }
  gl->_gl = std::make_unique<Functions>();
  Functions& f = *gl->_gl;
  if (!f.loadAll()) {
    why = "a GL 1.1 function is missing";
    return nullptr;
  }
  const auto* renderer = reinterpret_cast<const char*>(f.getString(GL_RENDERER));
  const std::string rendererName = renderer != nullptr ? renderer : "unknown GL";
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL checks this version before filling info; without it SDL_GetWindowWMInfo fails.
  SDL_VERSION(&info.version);
  if (pw::isSoftwareGlDriver(rendererName) && SDL_GetWindowWMInfo(window, &info) &&
      info.subsystem == SDL_SYSWM_X11 && Functions::load(f.queryExtensions, "glXQueryExtensionsString") &&
      Functions::load(f.copySubBuffer, "glXCopySubBufferMESA")) {
    // A lookup can return a pointer even for a function the driver does not support, so the
    // extension list has to name it as well.
    const char* extensions = f.queryExtensions(info.info.x11.display, DefaultScreen(info.info.x11.display));
    if (extensions != nullptr && listsWord(extensions, "GLX_MESA_copy_sub_buffer")) {
      gl->_copySubBuffer = true;
      gl->_display = info.info.x11.display;
      gl->_drawable = info.info.x11.window;
    }
  }
#endif
  // Without swaps there is nothing for vsync to wait on; with them, wait as the game does on a GPU.
  SDL_GL_SetSwapInterval(gl->_copySubBuffer ? 0 : 1);
  gl->_description = rendererName + (gl->_copySubBuffer ? ", each changed rectangle copied to the window"
                                                        : ", whole swap with vsync");

  f.viewport(0, 0, width, height);
  f.matrixMode(GL_PROJECTION);
  f.loadIdentity();
  f.ortho(0, width, height, 0, -1, 1);  // y down, in window pixels
  f.matrixMode(GL_MODELVIEW);
  f.loadIdentity();
  f.disable(GL_BLEND);
  f.disable(GL_DEPTH_TEST);
  f.enable(GL_TEXTURE_2D);
  f.genTextures(1, &gl->_texture);
  f.bindTexture(GL_TEXTURE_2D, gl->_texture);
  // Only level 0 is ever supplied, and the default minifying filter wants mipmaps, which would
  // leave the texture incomplete. Texture and window match in size, so nearest gives one texel for
  // each pixel.
  f.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  f.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // The texel's colour is taken as it is, with no tint from the current vertex colour.
  f.texEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  // XRGB8888 in memory is B, G, R, X: the driver takes it as it is.
  f.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
  f.enableClientState(GL_VERTEX_ARRAY);
  f.enableClientState(GL_TEXTURE_COORD_ARRAY);
  return gl;
}

DirtyTileGl::~DirtyTileGl() {
  if (_context != nullptr) {
    // The texture goes while its context still exists. If loading the functions failed, _texture
    // is still 0, so a null deleteTextures is not called.
    if (_texture != 0 && _gl) {
      _gl->deleteTextures(1, &_texture);
    }
    SDL_GL_DeleteContext(_context);
  }
}

// The texture starts with undefined contents, so the first call must cover the whole window; later
// calls need only what changed.
void DirtyTileGl::show(const SDL_Surface& frame, const std::vector<SDL_Rect>& rects) {
  Functions& f = *_gl;
  // Row length is counted in pixels and pitch in bytes: a pitch of 3200 gives 800. The pitch must
  // therefore be a multiple of 4.
  f.pixelStorei(GL_UNPACK_ROW_LENGTH, frame.pitch / 4);
  _vertices.clear();
  // Adds one vertex as x, y, u, v. In an 800 x 600 window, (400, 150) becomes 400, 150, 0.5, 0.25.
  // The projection has y down, so the frame's first row lands at the top without a flip.
  auto corner = [&](int x, int y) {
    _vertices.insert(_vertices.end(), {static_cast<float>(x), static_cast<float>(y),
                                       static_cast<float>(x) / static_cast<float>(_width),
                                       static_cast<float>(y) / static_cast<float>(_height)});
  };
  for (const SDL_Rect& r : rects) {
    // The skips make GL find the rectangle inside the frame, so frame.pixels is passed as the base
    // address each time. They persist between calls and are set anew for each rectangle.
    f.pixelStorei(GL_UNPACK_SKIP_PIXELS, r.x);
    f.pixelStorei(GL_UNPACK_SKIP_ROWS, r.y);
    f.texSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.w, r.h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, frame.pixels);
    if (_copySubBuffer) {
      corner(r.x, r.y);
      corner(r.x + r.w, r.y);
      corner(r.x + r.w, r.y + r.h);
      corner(r.x, r.y + r.h);
    }
  }
  if (!_copySubBuffer) {
    // After a swap the back buffer holds nothing to keep: it is drawn whole.
    corner(0, 0);
    corner(_width, 0);
    corner(_width, _height);
    corner(0, _height);
  }
  // The pointers are taken only now, as adding vertices may move the vector's storage. Both arrays
  // share it, with the texture coordinates two floats in.
  f.vertexPointer(2, GL_FLOAT, 4 * sizeof(float), _vertices.data());
  f.texCoordPointer(2, GL_FLOAT, 4 * sizeof(float), _vertices.data() + 2);
  // Four floats make a vertex and four vertices a quad: two rectangles give 32 floats, so 8
  // vertices.
  f.drawArrays(GL_QUADS, 0, static_cast<GLsizei>(_vertices.size() / 4));
  if (!_copySubBuffer) {
    SDL_GL_SwapWindow(_window);
    return;
  }
  for (const SDL_Rect& r : rects) {
    // GLX counts y from the bottom of the window: at height 600, a rectangle with y 100 and h 50
    // is copied from y 450.
    f.copySubBuffer(_display, _drawable, r.x, _height - (r.y + r.h), r.w, r.h);
  }
}

}  // namespace bench
