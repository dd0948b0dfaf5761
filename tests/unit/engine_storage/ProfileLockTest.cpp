/*
 * Checks that a profile directory has one holder at a time, within one process and across two, and
 * that a refusal names the directory and the holder's process id. The first holder goes away by
 * resetting its handle in one test and by SIGKILL in the other.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"
#include "engine/storage/ProfileLock.h"

namespace engine {
namespace {

using testsupport::TempDir;

TEST(ProfileLock, ASecondHolderIsRefusedWithTheProfileNamedUntilTheFirstLetsGo) {
  TempDir dir;
  std::string why;
  auto first = ProfileLock::Acquire(dir.path(), &why);
  ASSERT_NE(first, nullptr) << why;
  auto second = ProfileLock::Acquire(dir.path(), &why);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(why.find(dir.path()), std::string::npos) << why;
  EXPECT_NE(why.find(std::to_string(getpid())), std::string::npos) << "names the holder: " << why;

  TempDir other;
  EXPECT_NE(ProfileLock::Acquire(other.path(), &why), nullptr) << "another profile is free";
  first.reset();
  EXPECT_NE(ProfileLock::Acquire(dir.path(), &why), nullptr) << why;
}

TEST(ProfileLock, AKilledHolderNeverLeavesAStaleLock) {
  TempDir dir;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    std::string why;
    auto lock = ProfileLock::Acquire(dir.path(), &why);
    const char ok = lock ? 'y' : 'n';
    if (write(fds[1], &ok, 1) != 1) _exit(2);
    for (;;) pause();
  }
  // With the parent's write end closed, read returns 0 instead of blocking if the child dies
  // before it reports.
  close(fds[1]);
  char ok = 0;
  ASSERT_EQ(read(fds[0], &ok, 1), 1);
  close(fds[0]);
  ASSERT_EQ(ok, 'y');

  std::string why;
  EXPECT_EQ(ProfileLock::Acquire(dir.path(), &why), nullptr);
  EXPECT_NE(why.find(dir.path()), std::string::npos) << why;
  EXPECT_NE(why.find(std::to_string(child)), std::string::npos) << why;

  kill(child, SIGKILL);
  // Waiting for the child makes sure it is gone, with its descriptors closed, before the lock is
  // tried again.
  waitpid(child, nullptr, 0);
  auto lock = ProfileLock::Acquire(dir.path(), &why);
  EXPECT_NE(lock, nullptr) << why;
}

}  // namespace
}  // namespace engine
