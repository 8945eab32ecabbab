#pragma once
// One running game per data folder: an exclusive lock (flock) on a file in
// the writable folder, held for the life of the object. Two games on one
// folder would write over each other's progress. The file is opened without
// following links: a link in its place is replaced by a file of our own.

#include <string>

namespace pw {

class InstanceLock {
 public:
  enum class Status {
    Held,           // this process holds the lock
    HeldElsewhere,  // another running process holds it
    Unavailable     // the lock file cannot be made (read-only folder...)
  };

  /// The lock file's name inside the writable folder.
  static constexpr const char* kFileName = "kavrolin.lock";

  /// Tries once, without waiting, to take the lock on the file at path
  /// (created when missing); one log line unless it is Held.
  explicit InstanceLock(const std::string& path);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  [[nodiscard]] Status getStatus() const { return _status; }

  /// When the lock file has gone from its name (its folder was removed and
  /// made again), makes it again and takes the lock on it; true when this
  /// process holds the lock on the file at its name afterwards.
  bool reclaim();

 private:
  std::string _path;
  int _fd = -1;
  Status _status = Status::Unavailable;
};

}  // namespace pw
