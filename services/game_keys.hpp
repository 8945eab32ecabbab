#pragma once
// Every key the game keeps in the key-value store: the settings, the
// progress and the few start-up flags. The store keeps these whatever else an
// edited file brings along.

#include <set>
#include <string>

namespace kavrolin {

/// The names of the keys the game reads and writes.
[[nodiscard]] std::set<std::string> gameStoreKeys();

}  // namespace kavrolin
