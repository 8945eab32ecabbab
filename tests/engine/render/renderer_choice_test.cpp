/*
 * Checks how a renderer is picked from an optional forced kind and the driver's GL_RENDERER
 * string. A forced kind wins over the string; otherwise a software driver or an empty string leads
 * to Software and a GPU to OpenGL. Names for the forced kind are parsed strictly.
 */
#include "engine/render/renderer_choice.hpp"

#include <gtest/gtest.h>

namespace {

using pw::RendererKind;

// GL_RENDERER strings as the drivers report them.
TEST(RendererChoice, SoftwareGlDriversAreRecognised) {
  // The AMD string also contains "LLVM 15.0.6", as llvmpipe's does, so LLVM alone must not count
  // as a sign of software.
  const struct {
    const char* glRenderer;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa X11 (swrast)", true},
      {"Software Rasterizer", true},
      {"GDI Generic", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"NVIDIA GeForce GTX 1050/PCIe/SSE2", false},
      {"Apple M1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.glRenderer);
    EXPECT_EQ(pw::isSoftwareGlDriver(c.glRenderer), c.software);
  }
}

TEST(RendererChoice, AForcedRendererWinsAndEveryChoiceSaysWhy) {
  const struct {
    std::optional<RendererKind> forced;
    const char* glRenderer;
    RendererKind chosen;
    const char* reasonHas;
  } cases[] = {
      {std::nullopt, "llvmpipe (LLVM 15.0.6, 256 bits)", RendererKind::Software, "llvmpipe"},
      {std::nullopt, "NVIDIA GeForce GTX 1050/PCIe/SSE2", RendererKind::OpenGL, "GPU"},
      {std::nullopt, "", RendererKind::Software, "no OpenGL"},
      {RendererKind::OpenGL, "llvmpipe", RendererKind::OpenGL, "forced to opengl"},
      {RendererKind::Software, "NVIDIA GeForce", RendererKind::Software, "forced to software"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.glRenderer);
    const pw::RendererChoice choice = pw::chooseRenderer(c.forced, c.glRenderer);
    EXPECT_EQ(choice.kind, c.chosen);
    // Looks for a telling part of the reason, so the rest of its wording can change freely.
    EXPECT_NE(choice.reason.find(c.reasonHas), std::string::npos) << choice.reason;
  }
}

TEST(RendererChoice, OnlyTheTwoNamesAreAccepted) {
  EXPECT_EQ(pw::parseRendererKind("software"), RendererKind::Software);
  EXPECT_EQ(pw::parseRendererKind("opengl"), RendererKind::OpenGL);
  // Matching is exact: other capitals, short forms and a trailing space are all refused.
  for (const char* bad : {"", "OpenGL", "gl", "direct3d", "software "}) {
    EXPECT_FALSE(pw::parseRendererKind(bad)) << bad;
  }
}

}  // namespace
