// Play scripts: never a crash; an accepted script's events come out in tick
// order and end, however long its drags.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/play_script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  kavrolin::PlayScript script = kavrolin::parsePlayScript(text);
  if (!script.ok) {
    if (!script.commands.empty())
      std::abort();
    return 0;
  }
  kavrolin::PlayInputQueue queue(std::move(script.commands));
  // Steps through ticks with events only, so a drag of a day costs its moves, not its ticks.
  uint64_t last = 0;
  for (int taken = 0; taken < 100000; ++taken) {
    const auto input = queue.next(UINT64_MAX);
    if (!input) {
      if (!queue.isDone())
        std::abort();
      break;
    }
    if (input->tick < last)
      std::abort();
    last = input->tick;
  }
  return 0;
}
