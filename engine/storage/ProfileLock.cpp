#include "engine/storage/ProfileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

namespace engine {

std::unique_ptr<ProfileLock> ProfileLock::Acquire(const std::string& profileDir, std::string* whyNot) {
  auto refuse = [&](std::string message) -> std::unique_ptr<ProfileLock> {
    log::Error("profile lock: {}", message);
    if (whyNot) *whyNot = std::move(message);
    return nullptr;
  };
  if (!files::CreateFolder(profileDir)) return refuse(fmt::format("the profile folder {} cannot be created", profileDir));
  std::string path = files::JoinPath(profileDir, ".lock");
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    // A read-only profile: an existing lock file still takes a lock when opened for reading.
    // With none to open, nothing can be written there by anyone either, so the game goes on
    // unlocked (its store runs read-only) rather than refusing to start.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      log::Warn("profile lock: the profile folder is read-only and has no lock file; running without a lock");
      return std::unique_ptr<ProfileLock>(new ProfileLock(-1, std::move(path)));
    }
  }
  if (fd < 0) return refuse(fmt::format("cannot open {}: {}", path, std::strerror(errno)));

  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int err = errno;
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    ::close(fd);
    std::string holder = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
    if (err != EWOULDBLOCK) return refuse(fmt::format("cannot lock {}: {}", path, std::strerror(err)));
    return refuse(fmt::format("the profile {} is in use by another running copy of the game{}", profileDir,
                              holder.empty() ? std::string() : " (process " + holder + ")"));
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
    log::Warn("profile lock: could not record the pid in {}", path);
  return std::unique_ptr<ProfileLock>(new ProfileLock(fd, std::move(path)));
}

ProfileLock::~ProfileLock() {
  // Closing drops the flock; the file stays so a waiting starter never races a re-create.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
