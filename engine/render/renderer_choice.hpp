#pragma once
// Which SDL renderer a window gets. A software OpenGL driver (llvmpipe,
// softpipe, swrast) is not a GPU: drawing through it costs several times what
// SDL's own software renderer costs when it presents without GL, so there the
// software renderer is chosen; a real GPU keeps OpenGL. A forced choice (the
// command line, the KAVROLIN_RENDERER setting) wins over the probe.

#include <optional>
#include <string>
#include <string_view>

namespace pw {

enum class RendererKind { Software, OpenGL };

struct RendererChoice {
  RendererKind kind = RendererKind::Software;
  /// One line for the log: why this renderer.
  std::string reason;
};

/// "software" or "opengl" for a forced choice; nullopt (and nothing else) for anything else.
[[nodiscard]] std::optional<RendererKind> parseRendererKind(std::string_view name);
[[nodiscard]] const char* rendererKindName(RendererKind kind);

/// True when a GL_RENDERER string names a driver that draws on the CPU.
[[nodiscard]] bool isSoftwareGlDriver(std::string_view glRenderer);

/// The choice from a forced kind (if any) and the probed GL_RENDERER string
/// (empty: no GL context could be made).
[[nodiscard]] RendererChoice chooseRenderer(std::optional<RendererKind> forced, std::string_view glRenderer);

/// GL_RENDERER of the GL context current on this thread; empty without one.
[[nodiscard]] std::string currentGlRenderer();

/// Makes a hidden GL window and context and reads GL_RENDERER; empty when no
/// GL is available. Needs SDL's video subsystem started.
[[nodiscard]] std::string probeGlRenderer();

/// probeGlRenderer() in a short-lived child process, so the GL driver (tens
/// of megabytes once loaded) never enters this one. Call before SDL_Init.
[[nodiscard]] std::string probeGlRendererInChild();

}  // namespace pw
