#pragma once
// Records the fsync and rename calls the test program makes, so a test can
// tell in which order a file's bytes were flushed and its name made visible:
// the one thing about an atomic write that a killed process cannot show, and
// a power cut would.

#include <string>

namespace pw::test {

/// While alive, every successful fsync and rename of the process is recorded.
class FileCallLog {
 public:
  FileCallLog();
  ~FileCallLog();
  FileCallLog(const FileCallLog&) = delete;
  FileCallLog& operator=(const FileCallLog&) = delete;

  /// Empty when the file now at path came there by a rename, after every one
  /// of its bytes had been flushed; otherwise what went wrong.
  [[nodiscard]] std::string flushedBeforeRenamed(const std::string& path) const;
  /// Whether the folder holding path was flushed after the rename that put
  /// the file there (the rename itself then survives a power cut too).
  [[nodiscard]] bool folderFlushedAfterRename(const std::string& path) const;
};

}  // namespace pw::test
