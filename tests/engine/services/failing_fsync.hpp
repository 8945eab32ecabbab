#pragma once
// Makes fsync() fail in this test program, as on a disk that reports an I/O
// error when its data is flushed. The program's own fsync stands in front of
// the C library's (file_call_seam.cpp) and passes every call on while no
// failure is asked for.

namespace pw::test {

/// While alive, every fsync() of the process fails with EIO and is counted.
class FailingFsync {
 public:
  FailingFsync();
  ~FailingFsync();
  FailingFsync(const FailingFsync&) = delete;
  FailingFsync& operator=(const FailingFsync&) = delete;

  /// The calls that failed so far.
  [[nodiscard]] int getFailures() const;
};

}  // namespace pw::test
