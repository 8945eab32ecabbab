/*
 * Picks the software or the OpenGL renderer and finds out what the OpenGL driver calls itself.
 * Unless a renderer is forced, the choice rests on that name alone: an empty one means that no
 * context could be made, and one known for drawing on the CPU also leads to software. The name is
 * read through a short-lived hidden window. This can run in a child process that sends the name
 * back through a pipe, so a driver that crashes there does not end the game.
 */
#include "engine/render/renderer_choice.hpp"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace pw {
namespace {

std::string lowered(std::string_view text) {
  std::string out(text);
  // The parameter is an unsigned char because tolower is undefined for negative values other than
  // EOF.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

// The match is exact, including case; these are the same names that rendererKindName returns.
std::optional<RendererKind> parseRendererKind(std::string_view name) {
  if (name == "software") {
    return RendererKind::Software;
  }
  if (name == "opengl") {
    return RendererKind::OpenGL;
  }
  return std::nullopt;
}

const char* rendererKindName(RendererKind kind) {
  return kind == RendererKind::OpenGL ? "opengl" : "software";
}

bool isSoftwareGlDriver(std::string_view glRenderer) {
  const std::string name = lowered(glRenderer);
  // Mesa's CPU drivers, and the "Software Rasterizer" of the old swrast and of Apple/Windows fallbacks.
  constexpr std::array<std::string_view, 5> kSoftware{"llvmpipe", "softpipe", "swrast", "software rasterizer",
                                                      "gdi generic"};
  return std::any_of(kSoftware.begin(), kSoftware.end(),
                     [&](std::string_view word) { return name.find(word) != std::string::npos; });
}

RendererChoice chooseRenderer(std::optional<RendererKind> forced, std::string_view glRenderer) {
  // A forced kind wins before the driver's name is looked at, even when that name is empty.
  if (forced) {
    return {*forced, std::string("forced to ") + rendererKindName(*forced)};
  }
  if (glRenderer.empty()) {
    return {RendererKind::Software, "no OpenGL context could be made"};
  }
  if (isSoftwareGlDriver(glRenderer)) {
    return {RendererKind::Software, "OpenGL is drawn on the CPU here (" + std::string(glRenderer) + ")"};
  }
  return {RendererKind::OpenGL, "OpenGL runs on a GPU (" + std::string(glRenderer) + ")"};
}

// A failed pipe or fork, or a child that sends nothing, gives an empty name, which chooseRenderer
// takes as no OpenGL.
std::string probeGlRendererInChild() {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    return {};
  }
  const pid_t child = fork();
  if (child < 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return {};
  }
  if (child == 0) {
    close(pipeEnds[0]);
    std::string name;
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
      name = probeGlRenderer();
    }
    (void)!write(pipeEnds[1], name.data(), name.size());
    _exit(0);  // no clean-up: nothing of the child's must touch what it shares with the parent
  }
  // The parent must give up its own write end, or read would never see the end of the pipe after
  // the child exits.
  close(pipeEnds[1]);
  std::string name;
  char buffer[256];
  pollfd readable{pipeEnds[0], POLLIN, 0};
  // A driver that hangs must not hang the game's start.
  constexpr int kProbeMilliseconds = 5000;
  // The time limit starts anew for each wait. When the child exits, poll reports the closed pipe
  // and read returns 0, which ends the loop.
  while (poll(&readable, 1, kProbeMilliseconds) > 0) {
    const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
    if (got <= 0) {
      break;
    }
    name.append(buffer, static_cast<size_t>(got));
  }
  close(pipeEnds[0]);
  int status = 0;
  // A result of 0 means the child is still running. It is killed and then waited for, so that it
  // does not stay behind as a zombie.
  if (waitpid(child, &status, WNOHANG) == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  return name;
}

std::string currentGlRenderer() {
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  // Needs a current context; a missing function or a null text becomes an empty name.
  const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
  return text ? reinterpret_cast<const char*>(text) : std::string();
}

std::string probeGlRenderer() {
  SDL_Window* window = SDL_CreateWindow("probe", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) {
    return {};
  }
  std::string name;
  // Creating the context also makes it current, which currentGlRenderer relies on. The name is
  // copied into a string before the context that owns the text is deleted.
  if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
    name = currentGlRenderer();
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(window);
  return name;
}

}  // namespace pw
