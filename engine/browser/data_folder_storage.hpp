#pragma once
// In a page the data folder is a folder in memory, read from the browser's
// IndexedDB before the game starts (the page's script does that) and written
// back through after every save, so that progress outlives a reload.

namespace pw {

/// Copies the data folder to IndexedDB soon; saves that come while a copy
/// runs are taken by one more copy after it. Any thread. Does nothing
/// outside a page.
void persistDataFolder();

}  // namespace pw
