#pragma once
// Keeps a second running copy of the game off the same profile folder.
//
// An exclusive flock on <profile>/.lock, held for the life of the object. The kernel drops it
// when the holder exits or is killed, so a crashed game never leaves a lock behind that blocks
// the next start; the file itself stays and is harmless. The holder's pid is written into the
// file only to make the refusal message useful.
#include <memory>
#include <string>

namespace engine {

class ProfileLock {
 public:
  // The lock, or null with `whyNot` set to a message naming the profile folder (and the other
  // holder's pid when known), ready to show to the player.
  static std::unique_ptr<ProfileLock> Acquire(const std::string& profileDir, std::string* whyNot);
  ~ProfileLock();
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

  const std::string& Path() const { return path_; }
  // False in a read-only profile folder without a lock file, where nothing can be written.
  bool Held() const { return fd_ >= 0; }

 private:
  ProfileLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
};

}  // namespace engine
