#include "engine/browser/data_folder_storage.hpp"

#include <emscripten.h>
#include <emscripten/threading.h>

namespace {

// The page's script (web/kavrolin.js) owns the copy: one IndexedDB
// transaction for the whole folder, so a reload sees the folder as it was
// after one save or the next, never half of one.
EM_JS(void, kavrolinPersistDataFolder, (), {
  if (Module["kavrolinPersist"]) {
    Module["kavrolinPersist"]();
  }
});

}  // namespace

namespace pw {

void persistDataFolder() {
  if (emscripten_is_main_runtime_thread()) {
    kavrolinPersistDataFolder();
  } else {
    emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_V, kavrolinPersistDataFolder);
  }
}

}  // namespace pw
