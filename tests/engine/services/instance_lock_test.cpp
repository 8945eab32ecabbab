/*
 * Checks that a lock file admits one process at a time, is released with its object, and reports
 * Unavailable when its folder does not exist.
 */
#include "engine/services/instance_lock.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/services/temp_folder.hpp"

namespace pw {
namespace {

// The status another process gets for the lock file at path.
InstanceLock::Status statusInAnotherProcess(const std::string& path) {
  const pid_t child = fork();
  if (child == 0) {
    const InstanceLock lock(path);
    // The exit code carries the status back to the parent. _exit skips the destructors and exit
    // handlers copied from the parent, and the lock ends with the process.
    _exit(static_cast<int>(lock.getStatus()));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return static_cast<InstanceLock::Status>(WEXITSTATUS(status));
}

TEST(InstanceLock, OneProcessHoldsTheFolderUntilItLetsGo) {
  test::TempFolder temp;
  const std::string path = temp.file(InstanceLock::kFileName);
  {
    const InstanceLock first(path);
    ASSERT_EQ(first.getStatus(), InstanceLock::Status::Held);
    EXPECT_EQ(statusInAnotherProcess(path), InstanceLock::Status::HeldElsewhere);
  }
  EXPECT_EQ(statusInAnotherProcess(path), InstanceLock::Status::Held) << "released with the object";
  EXPECT_EQ(InstanceLock(temp.file("no-such-folder/lock")).getStatus(), InstanceLock::Status::Unavailable);
}

}  // namespace
}  // namespace pw
