#include "engine/render/sdl_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/render/plain_copy.hpp"
#include "engine/render/rotation_cache.hpp"
#include "engine/render/software_triangles.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/upright_copy.hpp"

namespace pw {
namespace {

SDL_BlendMode toSdl(BlendMode blend) {
  return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

bool sameColor(const SDL_Color& a, const SDL_Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool nearly(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

// Where an upright copy of src lands when it is on whole pixels at its own size (every pixel written).
std::optional<SDL_Rect> onWholePixels(const SDL_FRect& dst, const SDL_Rect& src) {
  if (dst.w != static_cast<float>(src.w) || dst.h != static_cast<float>(src.h) ||
      std::floor(dst.x) != dst.x || std::floor(dst.y) != dst.y || std::fabs(dst.x) > 1e7f ||
      std::fabs(dst.y) > 1e7f) {
    return std::nullopt;
  }
  return SDL_Rect{static_cast<int>(dst.x), static_cast<int>(dst.y), src.w, src.h};
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : _renderer(renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) == 0) {
    _software = std::strcmp(info.name, "software") == 0;
  }
  if (_software) {
    _turns = std::make_unique<RotationCache>(renderer);
  }
  int width = 1;
  int height = 1;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  setView(Rect{Vec2{0, 0}, Size{static_cast<float>(width), static_cast<float>(height)}}, width, height);
  _region = SDL_Rect{0, 0, width, height};
  _clip = _region;
}

SdlRenderer::~SdlRenderer() {
  _turns.reset();
  for (const GradientEntry& entry : _gradients) {
    SDL_DestroyTexture(entry.texture);
  }
  Texture::releaseDeviceTextures(_renderer);
}

void SdlRenderer::setView(const Rect& view, int outputWidth, int outputHeight) {
  _view = view;
  _outputHeight = std::max(outputHeight, 1);
  const float viewWidth = std::max(view.size.width, 1.0f);
  const float viewHeight = std::max(view.size.height, 1.0f);
  _scale =
      std::min(static_cast<float>(outputWidth) / viewWidth, static_cast<float>(outputHeight) / viewHeight);
  const int width = static_cast<int>(std::lround(viewWidth * _scale));
  const int height = static_cast<int>(std::lround(viewHeight * _scale));
  _viewport = SDL_Rect{(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

Vec2 SdlRenderer::convertToDesign(float pixelX, float pixelY) const {
  return Vec2{_view.origin.x + (pixelX - static_cast<float>(_viewport.x)) / _scale,
              _view.origin.y + (static_cast<float>(_viewport.y + _viewport.h) - pixelY) / _scale};
}

SDL_Rect SdlRenderer::getOutputRect() const {
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(_renderer, &outputWidth, &outputHeight);
  return SDL_Rect{0, 0, outputWidth, outputHeight};
}

void SdlRenderer::beginFrame(const Color4B& clearColor) { beginFrame(clearColor, getOutputRect()); }

void SdlRenderer::beginFrame(const Color4B& clearColor, const SDL_Rect& firstRegion) {
  _stats = {};
  if (_turns) {
    _turns->beginFrame();
  }
  _clearColor = clearColor;
  const SDL_Rect output = getOutputRect();
  _banded = _viewport.x > 0 || _viewport.y > 0 || _viewport.w < output.w || _viewport.h < output.h;
  _clearPending = false;
  beginRegion(firstRegion);
}

void SdlRenderer::beginRegion(const SDL_Rect& region) {
  flush();
  clearNow();  // a region left with nothing drawn in it is still cleared
  _clips.clear();
  _region = region;
  _clips.push_back(_viewport);
  applyClip();
  // Cleared just before the first drawing, which may cover the view whole.
  _clearPending = true;
  _viewCovered = false;
}

void SdlRenderer::clearNow() {
  if (!_clearPending) {
    return;
  }
  _clearPending = false;
  // The clip may be a nested one by now; the whole region is cleared.
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  if (_banded) {
    SDL_RenderSetClipRect(_renderer, &_region);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(_renderer, &_region);
  }
  SDL_Rect view{0, 0, 0, 0};
  if (!_viewCovered && SDL_IntersectRect(&_viewport, &_region, &view)) {
    SDL_RenderSetClipRect(_renderer, &view);
    SDL_SetRenderDrawColor(_renderer, _clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    SDL_RenderFillRect(_renderer, &view);
  }
  applyClip();
}

// A frame whose first drawing is an opaque picture copied over part of the
// view (the ride's road, in two tiles) clears only the rest: what the copy
// writes over needs no clearing first.
void SdlRenderer::clearAround(const SDL_Rect& covered) {
  SDL_Rect view{0, 0, 0, 0};
  SDL_Rect cut{0, 0, 0, 0};
  SDL_Rect written{0, 0, 0, 0};
  if (!_clearPending || _banded || _viewCovered || !SDL_IntersectRect(&_viewport, &_region, &view) ||
      !SDL_IntersectRect(&covered, &_clip, &cut) || !SDL_IntersectRect(&cut, &view, &written)) {
    clearNow();
    return;
  }
  _clearPending = false;
  const int viewRight = view.x + view.w;
  const int viewBottom = view.y + view.h;
  const int right = written.x + written.w;
  const int bottom = written.y + written.h;
  const SDL_Rect around[4] = {
      {view.x, view.y, view.w, written.y - view.y},
      {view.x, bottom, view.w, viewBottom - bottom},
      {view.x, written.y, written.x - view.x, written.h},
      {right, written.y, viewRight - right, written.h},
  };
  SDL_Rect rects[4];
  int count = 0;
  for (const SDL_Rect& rect : around) {
    if (rect.w > 0 && rect.h > 0) {
      rects[count++] = rect;
    }
  }
  if (count > 0) {
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_RenderSetClipRect(_renderer, &view);
    SDL_SetRenderDrawColor(_renderer, _clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    SDL_RenderFillRects(_renderer, rects, count);
  }
  applyClip();
}

bool SdlRenderer::coversView(const SDL_FRect& rect) const {
  return _clips.size() == 1 && rect.x <= static_cast<float>(_clip.x) &&
         rect.y <= static_cast<float>(_clip.y) && rect.x + rect.w >= static_cast<float>(_clip.x + _clip.w) &&
         rect.y + rect.h >= static_cast<float>(_clip.y + _clip.h);
}

void SdlRenderer::endFrame() {
  clearNow();
  flush();
  SDL_RenderSetClipRect(_renderer, nullptr);
}

bool SdlRenderer::useCopies() const {
  if (_path == QuadPath::Auto) {
    return _software;
  }
  return _path == QuadPath::Copy;
}

void SdlRenderer::drawQuad(const Texture* texture, const Vertex (&quad)[4], BlendMode blend) {
  if (clipIsEmpty()) {
    return;
  }
  ++_stats.quads;
  PixelVertex p[4];
  for (int i = 0; i < 4; ++i) {
    const SDL_FPoint at = toPixel(quad[i].position);
    p[i].x = at.x;
    p[i].y = at.y;
    p[i].u = quad[i].uv.x;
    p[i].v = quad[i].uv.y;
    p[i].color = SDL_Color{quad[i].color.r, quad[i].color.g, quad[i].color.b, quad[i].color.a};
  }
  if (p[0].color.a == 0 && p[1].color.a == 0 && p[2].color.a == 0 && p[3].color.a == 0) {
    return;
  }
  // Quads wholly outside the clip (scrolled-away map parts) cost SDL nothing.
  {
    const SDL_Rect& clip = _clip;
    const float minX = std::min({p[0].x, p[1].x, p[2].x, p[3].x});
    const float maxX = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
    const float minY = std::min({p[0].y, p[1].y, p[2].y, p[3].y});
    const float maxY = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    if (maxX <= static_cast<float>(clip.x) || minX >= static_cast<float>(clip.x + clip.w) ||
        maxY <= static_cast<float>(clip.y) || minY >= static_cast<float>(clip.y + clip.h)) {
      return;
    }
  }

  SDL_Texture* device = nullptr;
  if (texture) {
    device = const_cast<Texture*>(texture)->getDeviceTexture(_renderer);
    if (!device) {
      return;
    }
  }
  if (useCopies()) {
    if (device) {
      const SDL_FPoint corners[4] = {{p[0].x, p[0].y}, {p[1].x, p[1].y}, {p[2].x, p[2].y}, {p[3].x, p[3].y}};
      if (const std::optional<UprightCopy> copy =
              findUprightCopy(texture, corners, quad, getMostScaledCopyPixels())) {
        drawUprightCopy(device, texture, *copy, p[0].color, blend);
        return;
      }
    }
    if (device ? drawAsCopy(device, texture, p, blend)
               : (drawAsFill(p, blend) || drawGradientAsCopy(p, blend))) {
      return;
    }
    addToBatch(device, p, blend, false, false);
    return;
  }
  // A picture at its own size goes on whole pixels, as a blit would put it:
  // crisp, and a slow drift changes the frame only when it crosses a pixel.
  const SDL_FPoint corners[4] = {{p[0].x, p[0].y}, {p[1].x, p[1].y}, {p[2].x, p[2].y}, {p[3].x, p[3].y}};
  const bool plain = device && isPlainCopy(texture, corners, quad);
  if (plain) {
    const float dx = std::round(p[2].x) - p[2].x;
    const float dy = std::round(p[2].y) - p[2].y;
    for (PixelVertex& corner : p) {
      corner.x += dx;
      corner.y += dy;
    }
  } else if (const std::optional<UprightCopy> scaled =
                 device ? findScaledUpright(texture, corners, quad) : std::nullopt) {
    // An upright picture at another size goes on whole pixels too: its
    // pixels then follow its rounded edges alone, and a pulse that rounds to
    // the size of the frame before shows the same pixels (and is not drawn again).
    if (scaled->dst.w <= 0 || scaled->dst.h <= 0) {
      return;
    }
    const auto left = static_cast<float>(scaled->dst.x);
    const auto right = static_cast<float>(scaled->dst.x + scaled->dst.w);
    const auto top = static_cast<float>(scaled->dst.y);
    const auto bottom = static_cast<float>(scaled->dst.y + scaled->dst.h);
    p[0].x = left;
    p[0].y = bottom;
    p[1].x = right;
    p[1].y = bottom;
    p[2].x = left;
    p[2].y = top;
    p[3].x = right;
    p[3].y = top;
  }
  // Where GL is drawn by the CPU every blended pixel reads the one below:
  // a quad that writes opaque pixels over the whole of itself is drawn
  // without blending (the same pixels), and one covering the view saves
  // the clear under it.
  const bool opaque = coversItsPixels(texture, p, blend, plain);
  if (opaque && _clearPending && isUpright(p) && coversView(boundsOf(p))) {
    _viewCovered = true;
    _stats.clearSkipped = true;
  }
  // A plain copy puts each texel on one pixel: sampling the nearest texel
  // gives the same pixels as filtering, and costs a CPU driver a quarter.
  addToBatch(device, p, blend, opaque, plain);
}

void SdlRenderer::setScaleMode(SDL_Texture* device, SDL_ScaleMode mode) {
  SDL_ScaleMode now = SDL_ScaleModeLinear;
  if (SDL_GetTextureScaleMode(device, &now) != 0 || now == mode) {
    return;
  }
  // SDL 2.26 sets a texture's filter in GL at once, not in its queue of
  // commands: what is queued must be drawn first, with the filter it had.
  // (Setting it also binds the texture behind SDL's back; the next command
  // draws this same texture, which puts SDL's idea of the binding right.)
  SDL_RenderFlush(_renderer);
  SDL_SetTextureScaleMode(device, mode);
}

bool SdlRenderer::isUpright(const PixelVertex (&p)[4]) {
  constexpr float kPixelTolerance = 0.01f;
  return nearly(p[0].y, p[1].y, kPixelTolerance) && nearly(p[2].y, p[3].y, kPixelTolerance) &&
         nearly(p[0].x, p[2].x, kPixelTolerance) && nearly(p[1].x, p[3].x, kPixelTolerance);
}

SDL_FRect SdlRenderer::boundsOf(const PixelVertex (&p)[4]) {
  const float minX = std::min({p[0].x, p[1].x, p[2].x, p[3].x});
  const float maxX = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
  const float minY = std::min({p[0].y, p[1].y, p[2].y, p[3].y});
  const float maxY = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
  return SDL_FRect{minX, minY, maxX - minX, maxY - minY};
}

bool SdlRenderer::coversItsPixels(const Texture* texture, const PixelVertex (&p)[4], BlendMode blend,
                                  bool plainCopy) {
  if (blend != BlendMode::Alpha) {
    return false;
  }
  for (const PixelVertex& corner : p) {
    if (corner.color.a != 255) {
      return false;
    }
  }
  if (!texture || texture->isOpaque()) {
    return true;  // a filled colour, or a picture whose every texel (and so every filtered sample) is opaque
  }
  // Part of a picture: a filtered sample near its edge may reach a
  // transparent neighbour, unless each pixel lands on one texel (a plain
  // copy). Looking at the texels costs once per rectangle: big ones only.
  constexpr int64_t kBigPicture = int64_t{256} * 256;
  if (!plainCopy) {
    return false;
  }
  const float texW = static_cast<float>(texture->getPixelsWide());
  const float texH = static_cast<float>(texture->getPixelsHigh());
  const float minU = std::min({p[0].u, p[1].u, p[2].u, p[3].u});
  const float maxU = std::max({p[0].u, p[1].u, p[2].u, p[3].u});
  const float minV = std::min({p[0].v, p[1].v, p[2].v, p[3].v});
  const float maxV = std::max({p[0].v, p[1].v, p[2].v, p[3].v});
  const SDL_Rect src{static_cast<int>(std::lround(minU * texW)), static_cast<int>(std::lround(minV * texH)),
                     static_cast<int>(std::lround((maxU - minU) * texW)),
                     static_cast<int>(std::lround((maxV - minV) * texH))};
  return static_cast<int64_t>(src.w) * src.h >= kBigPicture && isRegionOpaque(texture, src);
}

// A quad drawn as one blit when it is a rectangle of the texture mapped by a
// rotation, a scale and maybe a mirror, with one colour.
bool SdlRenderer::drawAsCopy(SDL_Texture* device, const Texture* texture, const PixelVertex (&p)[4],
                             BlendMode blend) {
  if (!sameColor(p[0].color, p[1].color) || !sameColor(p[0].color, p[2].color) ||
      !sameColor(p[0].color, p[3].color)) {
    return false;
  }
  constexpr float kPixelTolerance = 0.01f;
  if (!nearly(p[3].x, p[1].x + p[2].x - p[0].x, kPixelTolerance) ||
      !nearly(p[3].y, p[1].y + p[2].y - p[0].y, kPixelTolerance)) {
    return false;
  }

  const float texW = static_cast<float>(texture->getPixelsWide());
  const float texH = static_cast<float>(texture->getPixelsHigh());
  float tx[4];
  float ty[4];
  for (int i = 0; i < 4; ++i) {
    tx[i] = p[i].u * texW;
    ty[i] = p[i].v * texH;
  }
  // A source beyond the picture (a hand-made frame, a wrapping uv) has no one
  // blit, and its size would not fit the int rectangles below.
  for (int i = 0; i < 4; ++i) {
    if (!(tx[i] >= -kPixelTolerance && tx[i] <= texW + kPixelTolerance && ty[i] >= -kPixelTolerance &&
          ty[i] <= texH + kPixelTolerance)) {
      return false;
    }
  }
  if (!nearly(tx[3], tx[1] + tx[2] - tx[0], kPixelTolerance) ||
      !nearly(ty[3], ty[1] + ty[2] - ty[0], kPixelTolerance)) {
    return false;
  }
  // The texture edges must run along its own axes: one of the two edges is
  // horizontal in the texture and the other vertical.
  const float t1x = tx[1] - tx[0], t1y = ty[1] - ty[0];
  const float t2x = tx[2] - tx[0], t2y = ty[2] - ty[0];
  const bool straight = nearly(t1y, 0, kPixelTolerance) && nearly(t2x, 0, kPixelTolerance);
  const bool turned = nearly(t1x, 0, kPixelTolerance) && nearly(t2y, 0, kPixelTolerance);
  if (!straight && !turned) {
    return false;
  }
  const float det = t1x * t2y - t2x * t1y;
  if (std::fabs(det) < 1e-6f) {
    return false;
  }

  // L maps texture pixels to output pixels: L = [e1 e2] * inverse([t1 t2]).
  const float e1x = p[1].x - p[0].x, e1y = p[1].y - p[0].y;
  const float e2x = p[2].x - p[0].x, e2y = p[2].y - p[0].y;
  const float l00 = (e1x * t2y - e2x * t1y) / det;
  const float l01 = (e2x * t1x - e1x * t2x) / det;
  const float l10 = (e1y * t2y - e2y * t1y) / det;
  const float l11 = (e2y * t1x - e1y * t2x) / det;
  const float sx = std::hypot(l00, l10);
  const float sy = std::hypot(l01, l11);
  if (sx < 1e-6f || sy < 1e-6f) {
    return true;  // collapsed to nothing: nothing to draw
  }
  if (std::fabs(l00 * l01 + l10 * l11) > 1e-3f * sx * sy) {
    return false;  // skewed
  }

  double angle = std::atan2(l10, l00) * 180.0 / M_PI;
  const double snapped = std::round(angle / 90.0) * 90.0;
  if (std::fabs(angle - snapped) < 1e-3) {
    angle = snapped;
  }
  // Float noise in the angle (15.000001°) would make SDL turn the picture a
  // hair differently from the angle the node asked for.
  angle = std::round(angle * 1e4) / 1e4;
  // The texture's y axis after undoing the rotation points down (kept) or up (mirrored).
  const float cosA = l00 / sx, sinA = l10 / sx;
  const bool mirrored = (-sinA * l01 + cosA * l11) < 0;
  // Measured with SDL 2.26: a scaled blit that also blends is slower in the
  // software renderer than its own triangles (a temporary scaled copy is
  // made per call), except for quarter turns, which its triangles misplace.
  const bool scaled = std::fabs(sx - 1.0f) > 0.01f || std::fabs(sy - 1.0f) > 0.01f;
  const bool turnedQuarter = angle == snapped && std::fmod(std::fabs(angle), 180.0) == 90.0;
  if (scaled && !turnedQuarter && _path == QuadPath::Auto) {
    return false;
  }

  const float srcMinX = std::min({tx[0], tx[1], tx[2]}), srcMaxX = std::max({tx[0], tx[1], tx[2]});
  const float srcMinY = std::min({ty[0], ty[1], ty[2]}), srcMaxY = std::max({ty[0], ty[1], ty[2]});
  const SDL_Rect src{static_cast<int>(std::lround(srcMinX)), static_cast<int>(std::lround(srcMinY)),
                     static_cast<int>(std::lround(srcMaxX - srcMinX)),
                     static_cast<int>(std::lround(srcMaxY - srcMinY))};
  if (src.w <= 0 || src.h <= 0) {
    return true;
  }
  float width = sx * (srcMaxX - srcMinX);
  float height = sy * (srcMaxY - srcMinY);
  float centreX = (p[0].x + p[3].x) * 0.5f;
  float centreY = (p[0].y + p[3].y) * 0.5f;
  const bool quarterTurn = std::fmod(std::fabs(angle), 180.0) == 90.0;
  if (angle == snapped) {
    // Upright or a quarter turn: put the edges on whole pixels, so that a
    // quad computed as 6.9999 pixels tall still covers 7 rows.
    const float left = std::round(std::min({p[0].x, p[1].x, p[2].x, p[3].x}));
    const float right = std::round(std::max({p[0].x, p[1].x, p[2].x, p[3].x}));
    const float top = std::round(std::min({p[0].y, p[1].y, p[2].y, p[3].y}));
    const float bottom = std::round(std::max({p[0].y, p[1].y, p[2].y, p[3].y}));
    if (right <= left || bottom <= top) {
      return true;
    }
    width = quarterTurn ? bottom - top : right - left;
    height = quarterTurn ? right - left : bottom - top;
    centreX = (left + right) * 0.5f;
    centreY = (top + bottom) * 0.5f;
  }
  // SDL's software renderer scales and turns through a temporary picture of
  // the whole destination, however little of it shows: a quad far larger
  // than the output goes to the triangles, which draw only what shows.
  // A plain copy (unscaled, upright) makes no such picture: a picture wider
  // than that (the bus trip's 2132-wide town map on a 1024-wide screen) is
  // still one cheap clipped blit, where SDL's triangles sample it wrongly.
  const bool plainCopy = !scaled && angle == 0.0 && !mirrored;
  const float largestBlit = static_cast<float>(std::max({2048, 2 * _viewport.w, 2 * _viewport.h}));
  const float largestCopy = std::max(largestBlit, static_cast<float>(std::max(texW, texH)) + 1.0f);
  const float bound = plainCopy ? largestCopy : largestBlit;
  if (!(width <= bound && height <= bound && std::fabs(centreX) <= largestCopy &&
        std::fabs(centreY) <= largestCopy)) {
    return false;
  }
  // SDL cuts the rectangle to whole pixels; 199.99998 must stay 200 wide.
  auto snap = [](float v) { return std::fabs(v - std::round(v)) < 0.01f ? std::round(v) : v; };
  const SDL_FRect dst{snap(centreX - width * 0.5f), snap(centreY - height * 0.5f), snap(width), snap(height)};

  flush();
  SDL_SetTextureColorMod(device, p[0].color.r, p[0].color.g, p[0].color.b);
  SDL_SetTextureAlphaMod(device, p[0].color.a);
  // An opaque picture drawn upright (or a quarter turn) at full opacity
  // covers its pixels: copying without blending gives the same pixels, faster.
  // Only worth it for big pictures (backgrounds): each change of blend mode
  // makes SDL's software renderer choose its blitter again.
  constexpr int kBigPicture = 256 * 256;
  const bool covers = blend == BlendMode::Alpha && p[0].color.a == 255 && angle == snapped &&
                      static_cast<int64_t>(src.w) * src.h >= kBigPicture && isRegionOpaque(texture, src);
  SDL_SetTextureBlendMode(device, covers ? SDL_BLENDMODE_NONE : toSdl(blend));
  ++_stats.copies;
  if (_clearPending && covers && angle == 0.0 && !mirrored && coversView(dst)) {
    _viewCovered = true;  // every pixel of the view is about to be written
    _stats.clearSkipped = true;
  }
  const std::optional<SDL_Rect> exact =
      covers && angle == 0.0 && !mirrored ? onWholePixels(dst, src) : std::nullopt;
  if (exact) {
    clearAround(*exact);
  } else {
    clearNow();
  }
  if (angle == 0.0 && !mirrored) {
    SDL_RenderCopyF(_renderer, device, &src, &dst);
    return true;
  }
  const SDL_RendererFlip flip = mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
  // The cache copies whole rectangles with the picture's own blending: not
  // for unblended copies, which would also write the transparent corners.
  // A turn cut by the clip or the frame's edge is served too: the kept
  // picture is the whole turn, and its straight copy is cut exactly by the
  // clip, so it shows what the uncut turn shows there. (SDL's own turn of a
  // picture reaching over the frame's left and bottom edges is sampled differently.)
  if (_turns && _turnCaching && !covers) {
    const RotationCache::Stats before = _turns->getStats();
    if (_turns->draw(device, texture->getPixelsId(), src, dst, angle, flip)) {
      ++_stats.cachedTurns;
      if (_turns->getStats().made != before.made) {
        applyClip();  // turning it drew into a texture of its own
      }
      return true;
    }
    if (_turns->getStats().firstSights != before.firstSights) {
      ++_stats.provisionalTurns;
    }
  }
  SDL_RenderCopyExF(_renderer, device, &src, &dst, angle, nullptr, flip);
  return true;
}

int64_t SdlRenderer::getMostScaledCopyPixels() const {
  return useCopies() && _turns ? _turns->getMostScaledPixels() : 0;
}

// On whole pixels, straight or from a kept scaled picture: every pixel it
// writes is the same whatever the clip (upright_copy.hpp).
void SdlRenderer::drawUprightCopy(SDL_Texture* device, const Texture* texture, const UprightCopy& copy,
                                  const SDL_Color& color, BlendMode blend) {
  if (copy.dst.w <= 0 || copy.dst.h <= 0) {
    return;
  }
  flush();
  SDL_SetTextureColorMod(device, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(device, color.a);
  // As in drawAsCopy: a big opaque picture at full opacity is copied without blending.
  constexpr int kBigPicture = 256 * 256;
  const bool covers = blend == BlendMode::Alpha && color.a == 255 &&
                      static_cast<int64_t>(copy.src.w) * copy.src.h >= kBigPicture &&
                      isRegionOpaque(texture, copy.src);
  SDL_SetTextureBlendMode(device, covers ? SDL_BLENDMODE_NONE : toSdl(blend));
  ++_stats.copies;
  const SDL_FRect dst{static_cast<float>(copy.dst.x), static_cast<float>(copy.dst.y),
                      static_cast<float>(copy.dst.w), static_cast<float>(copy.dst.h)};
  if (_clearPending && covers && coversView(dst)) {
    _viewCovered = true;  // every pixel of the view is about to be written
    _stats.clearSkipped = true;
  }
  // At its own size it writes every pixel of dst inside the clip, which the clear then leaves out.
  if (covers && !copy.isScaled()) {
    clearAround(copy.dst);
  } else {
    clearNow();
  }
  if (copy.isScaled() && _turns) {
    const int made = _turns->getStats().scaledMade;
    if (_turns->drawScaled(device, texture->getPixelsId(), copy.src, copy.dst)) {
      ++_stats.scaledCopies;
      if (_turns->getStats().scaledMade != made) {
        applyClip();  // scaling it drew into a texture of its own
      }
      return;
    }
  }
  SDL_RenderCopy(_renderer, device, &copy.src, &copy.dst);
}

// An untextured quad drawn as one filled rectangle when it is axis-aligned and of one colour.
bool SdlRenderer::drawAsFill(const PixelVertex (&p)[4], BlendMode blend) {
  if (!sameColor(p[0].color, p[1].color) || !sameColor(p[0].color, p[2].color) ||
      !sameColor(p[0].color, p[3].color)) {
    return false;
  }
  constexpr float kPixelTolerance = 0.01f;
  const bool straight = nearly(p[0].y, p[1].y, kPixelTolerance) && nearly(p[2].y, p[3].y, kPixelTolerance) &&
                        nearly(p[0].x, p[2].x, kPixelTolerance) && nearly(p[1].x, p[3].x, kPixelTolerance);
  const bool turned = nearly(p[0].x, p[1].x, kPixelTolerance) && nearly(p[2].x, p[3].x, kPixelTolerance) &&
                      nearly(p[0].y, p[2].y, kPixelTolerance) && nearly(p[1].y, p[3].y, kPixelTolerance);
  if (!straight && !turned) {
    return false;
  }
  const float minX = std::min({p[0].x, p[1].x, p[2].x, p[3].x});
  const float maxX = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
  const float minY = std::min({p[0].y, p[1].y, p[2].y, p[3].y});
  const float maxY = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
  flush();
  const bool covers = blend == BlendMode::Alpha && p[0].color.a == 255;
  const SDL_FRect rect{minX, minY, maxX - minX, maxY - minY};
  if (_clearPending && covers && coversView(rect)) {
    _viewCovered = true;
    _stats.clearSkipped = true;
  }
  clearNow();
  SDL_SetRenderDrawBlendMode(_renderer, covers ? SDL_BLENDMODE_NONE : toSdl(blend));
  SDL_SetRenderDrawColor(_renderer, p[0].color.r, p[0].color.g, p[0].color.b, p[0].color.a);
  SDL_RenderFillRectF(_renderer, &rect);
  ++_stats.fills;
  return true;
}

SDL_Vertex SdlRenderer::toPixels(const Vertex& vertex) const {
  return SDL_Vertex{toPixel(vertex.position),
                    SDL_Color{vertex.color.r, vertex.color.g, vertex.color.b, vertex.color.a},
                    SDL_FPoint{vertex.uv.x, vertex.uv.y}};
}

void SdlRenderer::drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                                std::span<const uint16_t> indices, BlendMode blend) {
  if (clipIsEmpty() || vertices.empty() || indices.empty()) {
    return;
  }
  SDL_Texture* device = nullptr;
  if (texture) {
    device = const_cast<Texture*>(texture)->getDeviceTexture(_renderer);
    if (!device) {
      return;
    }
  }
  for (const uint16_t index : indices) {
    if (index >= vertices.size()) {
      return;  // a broken mesh draws nothing rather than garbage
    }
  }
  startBatch(device, blend, false, false);
  const int base = static_cast<int>(_batchVertices.size());
  for (const Vertex& vertex : vertices) {
    _batchVertices.push_back(toPixels(vertex));
  }
  for (const uint16_t index : indices) {
    _batchIndices.push_back(base + index);
  }
}

void SdlRenderer::startBatch(SDL_Texture* device, BlendMode blend, bool opaque, bool nearest) {
  const SDL_BlendMode sdlBlend = opaque ? SDL_BLENDMODE_NONE : toSdl(blend);
  if (!_batchVertices.empty() &&
      (device != _batchTexture || sdlBlend != _batchBlend || nearest != _batchNearest)) {
    flush();
  }
  _batchTexture = device;
  _batchBlend = sdlBlend;
  _batchNearest = nearest;
}

bool SdlRenderer::isRegionOpaque(const Texture* texture, const SDL_Rect& region) {
  if (texture->isOpaque()) {
    return true;
  }
  const RegionKey key{texture->getPixelsId(), region.x, region.y, region.w, region.h};
  if (auto it = _opaqueRegions.find(key); it != _opaqueRegions.end()) {
    return it->second;
  }
  // Bounded: label textures change their pixels, leaving stale keys behind.
  if (_opaqueRegions.size() > 4096) {
    _opaqueRegions.clear();
  }
  const bool opaque = texture->isRegionOpaque(region.x, region.y, region.w, region.h);
  _opaqueRegions.emplace(key, opaque);
  return opaque;
}

bool SdlRenderer::drawGradientAsCopy(const PixelVertex (&p)[4], BlendMode blend) {
  constexpr float kPixelTolerance = 0.01f;
  const bool straight = nearly(p[0].y, p[1].y, kPixelTolerance) && nearly(p[2].y, p[3].y, kPixelTolerance) &&
                        nearly(p[0].x, p[2].x, kPixelTolerance) && nearly(p[1].x, p[3].x, kPixelTolerance);
  if (!straight || nearly(p[0].x, p[1].x, kPixelTolerance) || nearly(p[0].y, p[2].y, kPixelTolerance)) {
    return false;
  }
  const float left = std::round(std::min(p[0].x, p[1].x));
  const float right = std::round(std::max(p[0].x, p[1].x));
  const float top = std::round(std::min(p[0].y, p[2].y));
  const float bottom = std::round(std::max(p[0].y, p[2].y));
  const int width = static_cast<int>(right - left);
  const int height = static_cast<int>(bottom - top);
  if (width <= 0 || height <= 0) {
    return true;
  }
  if (width > 4096 || height > 4096) {
    return false;
  }

  GradientEntry* entry = nullptr;
  for (GradientEntry& candidate : _gradients) {
    if (candidate.width == width && candidate.height == height &&
        sameColor(candidate.colors[0], p[0].color) && sameColor(candidate.colors[1], p[1].color) &&
        sameColor(candidate.colors[2], p[2].color) && sameColor(candidate.colors[3], p[3].color)) {
      entry = &candidate;
    }
  }
  if (!entry) {
    SDL_Texture* texture =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) {
      return false;
    }
    std::vector<Uint32> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    // s runs from corner 0 towards corner 1, t from corner 0 towards corner 2.
    const float spanX = p[1].x - p[0].x;
    const float spanY = p[2].y - p[0].y;
    for (int y = 0; y < height; ++y) {
      const float t = std::clamp((top + static_cast<float>(y) + 0.5f - p[0].y) / spanY, 0.0f, 1.0f);
      for (int x = 0; x < width; ++x) {
        const float s = std::clamp((left + static_cast<float>(x) + 0.5f - p[0].x) / spanX, 0.0f, 1.0f);
        auto channel = [&](auto member) {
          const float bottomValue =
              static_cast<float>(p[0].color.*member) * (1 - s) + static_cast<float>(p[1].color.*member) * s;
          const float topValue =
              static_cast<float>(p[2].color.*member) * (1 - s) + static_cast<float>(p[3].color.*member) * s;
          return static_cast<Uint32>(std::lround(bottomValue * (1 - t) + topValue * t));
        };
        pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
            channel(&SDL_Color::a) << 24 | channel(&SDL_Color::r) << 16 | channel(&SDL_Color::g) << 8 |
            channel(&SDL_Color::b);
      }
    }
    SDL_UpdateTexture(texture, nullptr, pixels.data(), width * 4);
    constexpr size_t kMaxGradients = 4;
    if (_gradients.size() >= kMaxGradients) {
      SDL_DestroyTexture(_gradients.front().texture);
      _gradients.erase(_gradients.begin());
    }
    _gradients.push_back(
        GradientEntry{width, height, {p[0].color, p[1].color, p[2].color, p[3].color}, texture});
    entry = &_gradients.back();
  }
  const bool opaque =
      p[0].color.a == 255 && p[1].color.a == 255 && p[2].color.a == 255 && p[3].color.a == 255;
  flush();
  clearNow();
  SDL_SetTextureBlendMode(entry->texture,
                          opaque && blend == BlendMode::Alpha ? SDL_BLENDMODE_NONE : toSdl(blend));
  const SDL_Rect dst{static_cast<int>(left), static_cast<int>(top), width, height};
  SDL_RenderCopy(_renderer, entry->texture, nullptr, &dst);
  ++_stats.copies;
  return true;
}

namespace {

SDL_Vertex between(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
  const auto mix = [t](float from, float to) { return from + (to - from) * t; };
  const auto mixByte = [t](Uint8 from, Uint8 to) {
    return static_cast<Uint8>(
        std::lround(static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t));
  };
  return SDL_Vertex{SDL_FPoint{mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)},
                    SDL_Color{mixByte(a.color.r, b.color.r), mixByte(a.color.g, b.color.g),
                              mixByte(a.color.b, b.color.b), mixByte(a.color.a, b.color.a)},
                    SDL_FPoint{mix(a.tex_coord.x, b.tex_coord.x), mix(a.tex_coord.y, b.tex_coord.y)}};
}

// Cuts a convex polygon to the side of one line where inside(v) >= 0.
template <typename Inside>
std::vector<SDL_Vertex> cutPolygon(const std::vector<SDL_Vertex>& polygon, Inside inside) {
  std::vector<SDL_Vertex> out;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const SDL_Vertex& a = polygon[i];
    const SDL_Vertex& b = polygon[(i + 1) % polygon.size()];
    const float da = inside(a);
    const float db = inside(b);
    if (da >= 0) {
      out.push_back(a);
    }
    if ((da >= 0) != (db >= 0)) {
      out.push_back(between(a, b, da / (da - db)));
    }
  }
  return out;
}

}  // namespace

void SdlRenderer::addToBatch(SDL_Texture* device, const PixelVertex (&p)[4], BlendMode blend, bool opaque,
                             bool nearest) {
  startBatch(device, blend, opaque, nearest);
  const int base = static_cast<int>(_batchVertices.size());
  // SDL's software triangles fill their whole bounding box, however little of
  // it shows (a 70000 pixel quad took half a minute): a quad reaching far
  // beyond the clip is cut to it first, colours and texels interpolated.
  if (!_clips.empty()) {
    const SDL_Rect& clip = _clips.back();
    const float margin = static_cast<float>(std::max(clip.w, clip.h));
    const float left = static_cast<float>(clip.x) - 1, right = static_cast<float>(clip.x + clip.w) + 1;
    const float top = static_cast<float>(clip.y) - 1, bottom = static_cast<float>(clip.y + clip.h) + 1;
    bool far = false;
    for (const PixelVertex& v : p) {
      far = far ||
            !(v.x >= left - margin && v.x <= right + margin && v.y >= top - margin && v.y <= bottom + margin);
    }
    if (far) {
      // The corners in order around the quad: BL, BR, TR, TL.
      std::vector<SDL_Vertex> polygon;
      for (int index : {0, 1, 3, 2}) {
        const PixelVertex& v = p[index];
        polygon.push_back(SDL_Vertex{SDL_FPoint{v.x, v.y}, v.color, SDL_FPoint{v.u, v.v}});
      }
      polygon = cutPolygon(polygon, [left](const SDL_Vertex& v) { return v.position.x - left; });
      polygon = cutPolygon(polygon, [right](const SDL_Vertex& v) { return right - v.position.x; });
      polygon = cutPolygon(polygon, [top](const SDL_Vertex& v) { return v.position.y - top; });
      polygon = cutPolygon(polygon, [bottom](const SDL_Vertex& v) { return bottom - v.position.y; });
      if (polygon.size() < 3) {
        return;
      }
      for (const SDL_Vertex& v : polygon) {
        _batchVertices.push_back(v);
      }
      for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i) {
        for (int index : {0, i, i + 1}) {
          _batchIndices.push_back(base + index);
        }
      }
      return;
    }
  }
  for (const PixelVertex& v : p) {
    _batchVertices.push_back(SDL_Vertex{SDL_FPoint{v.x, v.y}, v.color, SDL_FPoint{v.u, v.v}});
  }
  // BL, BR, TL, TR: two triangles sharing the BR-TL diagonal.
  for (int index : {0, 1, 2, 2, 1, 3}) {
    _batchIndices.push_back(base + index);
  }
}

void SdlRenderer::flush() {
  if (_batchVertices.empty()) {
    return;
  }
  clearNow();
  if (_batchTexture) {
    SDL_SetTextureBlendMode(_batchTexture, _batchBlend);
    if (!_software) {
      setScaleMode(_batchTexture, _batchNearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
  } else {
    SDL_SetRenderDrawBlendMode(_renderer, _batchBlend);
  }
  int textureWidth = 0;
  int textureHeight = 0;
  if (_software && _batchTexture != nullptr) {
    (void)SDL_QueryTexture(_batchTexture, nullptr, nullptr, &textureWidth, &textureHeight);
  }
  // SDL's software triangles overflow 32 bits on large triangles of large
  // pictures and read outside them (software_triangles.hpp): those go split.
  if (_software && splitForSoftware(_batchVertices, _batchIndices, textureWidth, textureHeight, _safeCalls)) {
    for (const std::vector<SDL_Vertex>& call : _safeCalls) {
      SDL_RenderGeometry(_renderer, _batchTexture, call.data(), static_cast<int>(call.size()), nullptr, 0);
    }
  } else {
    SDL_RenderGeometry(_renderer, _batchTexture, _batchVertices.data(),
                       static_cast<int>(_batchVertices.size()), _batchIndices.data(),
                       static_cast<int>(_batchIndices.size()));
  }
  ++_stats.geometryCalls;
  _batchVertices.clear();
  _batchIndices.clear();
}

SDL_Rect SdlRenderer::toPixelRect(const Rect& rect) const {
  const float left = static_cast<float>(_viewport.x);
  const float bottom = static_cast<float>(_viewport.y + _viewport.h);
  const int x0 = static_cast<int>(std::lround(left + (rect.origin.x - _view.origin.x) * _scale));
  const int x1 =
      static_cast<int>(std::lround(left + (rect.origin.x + rect.size.width - _view.origin.x) * _scale));
  const int y0 =
      static_cast<int>(std::lround(bottom - (rect.origin.y + rect.size.height - _view.origin.y) * _scale));
  const int y1 = static_cast<int>(std::lround(bottom - (rect.origin.y - _view.origin.y) * _scale));
  return SDL_Rect{std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

void SdlRenderer::pushClip(const Rect& rect) {
  flush();
  const SDL_Rect wanted = toPixelRect(rect);
  SDL_Rect clipped{0, 0, 0, 0};
  const SDL_Rect outer = _clips.empty() ? _viewport : _clips.back();
  if (!SDL_IntersectRect(&outer, &wanted, &clipped)) {
    clipped = SDL_Rect{0, 0, 0, 0};
  }
  _clips.push_back(clipped);
  applyClip();
}

void SdlRenderer::popClip() {
  flush();
  if (_clips.size() > 1) {
    _clips.pop_back();
  }
  applyClip();
}

void SdlRenderer::applyClip() {
  if (_clips.empty()) {
    _clip = _region;
    SDL_RenderSetClipRect(_renderer, nullptr);
    return;
  }
  // What a node clips to, cut to the region being redrawn.
  if (!SDL_IntersectRect(&_clips.back(), &_region, &_clip)) {
    _clip = SDL_Rect{0, 0, 0, 0};
  }
  if (_clip.w > 0 && _clip.h > 0) {
    SDL_RenderSetClipRect(_renderer, &_clip);
  }
}

}  // namespace pw
