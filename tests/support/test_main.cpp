// Main of every test program: runs headless (SDL's dummy drivers) with a
// private writable folder per process, and knows where the sources and the built asset
// root are, so a test program also works when started by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // ctest runs the cases of one program in parallel processes; each gets its
  // own writable folder so that no two of them share files.
  const std::string dataHome = std::string(KAVROLIN_TEST_DATA_HOME) + "/" + std::to_string(::getpid());
  setenv("XDG_DATA_HOME", dataHome.c_str(), 0);
  setenv("PW_ASSET_ROOT", KAVROLIN_ASSET_ROOT_DIR, 0);
  setenv("KAVROLIN_SOURCE_DIR", KAVROLIN_SOURCE_DIR_PATH, 0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
