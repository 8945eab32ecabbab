#pragma once
// Receives the host's report that a file was copied to shared storage.

#include <string>

class CreativeWrapperListener {
 public:
  CreativeWrapperListener() = delete;
  /// Called on the host's thread once the copy has finished; the game takes no action.
  static void onCopyFileToSDSuccess(const std::string& path);
};
