// hand_idle_loop: the plainest SDL program showing one picture in a window
// at 60 frames a second, for comparing the game's idle cost with. It draws
// the picture every frame (as a game must be ready to), paced by the
// performance counter, on the software renderer (presenting without GL) or OpenGL.
//   hand_idle_loop PICTURE.png software|opengl SECONDS

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: hand_idle_loop PICTURE.png software|opengl SECONDS\n");
    return 2;
  }
  const bool software = std::strcmp(argv[2], "software") == 0;
  const double seconds = std::atof(argv[3]);
  if (software) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, software ? "software" : "opengl");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    return 1;
  }
  SDL_Surface* picture = IMG_Load(argv[1]);
  if (!picture) {
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("hand_idle_loop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        picture->w, picture->h, software ? 0 : SDL_WINDOW_OPENGL);
  SDL_Renderer* renderer = SDL_CreateRenderer(
      window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) {
    return 1;
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture);
  SDL_FreeSurface(picture);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 start = SDL_GetPerformanceCounter();
  double deadline = static_cast<double>(start);
  for (bool running = true; running;) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) {
        running = false;
      }
    }
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    deadline += frequency / 60.0;
    for (;;) {
      const double left = (deadline - static_cast<double>(SDL_GetPerformanceCounter())) / frequency;
      if (left <= 0) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::duration<double>(left > 0.0015 ? left - 0.0015 : left));
    }
    if ((static_cast<double>(SDL_GetPerformanceCounter() - start)) / frequency > seconds) {
      running = false;
    }
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
