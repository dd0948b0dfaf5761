/*
 * File and folder helpers over POSIX calls, which report failure through return values and mostly
 * log the reason. The central path is the atomic write: bytes go to a temporary file beside the
 * target, are synced, and are then renamed over it, so a reader sees either the old content or the
 * new. Temporary names carry the writer's process id, which the stale-file sweep parses back to
 * decide what it may delete. A process-wide step setting can make a chosen stage of the write
 * fail.
 */
#include "engine/storage/Files.h"

#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "engine/core/Log.h"

namespace engine::files {
namespace {

std::atomic<AtomicStep> g_failStep{AtomicStep::None};

// Sets errno as a real I/O error would, so the caller's failure path logs a meaningful reason. The
// setting is not cleared here, so the step keeps failing until another value is stored.
bool Injected(AtomicStep step) {
  if (g_failStep.load() != step) return false;
  errno = EIO;
  return true;
}

// "a/b.txt" gives "a", "/b.txt" gives "/", and a bare "b.txt" gives ".", so the result can always
// be opened as a folder.
std::string ParentOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// write() may accept only part of the bytes, so the loop continues from where it stopped; a signal
// interruption is simply retried.
bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Syncing a file does not cover its directory entry, so a rename needs the folder itself flushed
// to survive power loss.
bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

void FailAtomicStepForTesting(AtomicStep step) { g_failStep = step; }

std::string DefaultProfileDir() {
  std::string dir;
  if (char* pref = SDL_GetPrefPath("Pastelia", "Pastelia")) {
    dir = pref;
    SDL_free(pref);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  } else {
    log::Warn("files: SDL_GetPrefPath failed ({}); using ./profile", SDL_GetError());
    dir = "profile";
  }
  CreateFolder(dir);
  return dir;
}

// An empty result means the override folder could not be created; there is no fallback to the
// default in that case.
std::string ResolveProfileDir(const std::string& overrideDir) {
  if (overrideDir.empty()) return DefaultProfileDir();
  if (!CreateFolder(overrideDir)) return {};
  return overrideDir;
}

std::string JoinPath(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  // An absolute second part replaces the first: "a" with "/b" gives "/b", while "a" or "a/" with
  // "b" gives "a/b".
  if (b.front() == '/') return std::string(b);
  std::string out(a);
  if (out.back() != '/') out += '/';
  out += b;
  return out;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolder(const std::string& path) {
  if (path.empty()) return false;
  if (IsFolder(path)) return true;
  // Walk the prefixes so "a/b/c" makes a, a/b, a/b/c.
  for (size_t pos = path.find('/', 1);; pos = path.find('/', pos + 1)) {
    const std::string prefix = pos == std::string::npos ? path : path.substr(0, pos);
    // The search starts at 1, so a leading slash never yields an empty prefix. EEXIST is accepted
    // because parents usually exist already, and also covers another process making the folder
    // meanwhile.
    if (!prefix.empty() && ::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
      log::Error("files: cannot create folder {}: {}", prefix, std::strerror(errno));
      return false;
    }
    if (pos == std::string::npos) break;
  }
  // EEXIST is also what mkdir reports when a plain file has the name, so the final path is checked
  // again.
  if (!IsFolder(path)) {
    log::Error("files: {} exists and is not a folder", path);
    return false;
  }
  return true;
}

std::optional<std::string> ReadFile(const std::string& path, bool quietIfMissing) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (!(quietIfMissing && errno == ENOENT)) log::Warn("files: cannot read {}: {}", path, std::strerror(errno));
    return std::nullopt;
  }
  std::string out;
  struct stat st {};
  // The size is only a hint for reserving memory; the loop reads until end of file, so a file that
  // grows or reports size 0 is still read whole. An empty file gives an empty string, not nullopt.
  if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  char buf[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      log::Warn("files: error reading {}: {}", path, std::strerror(errno));
      ::close(fd);
      return std::nullopt;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  const std::string folder = ParentOf(path);
  // Without a slash, npos + 1 wraps to 0 and the whole path is the name. A path ending in a slash
  // leaves it empty.
  const std::string name = path.substr(path.find_last_of('/') + 1);
  if (name.empty()) {
    log::Error("files: cannot write {}: no file name", path);
    return false;
  }
  // The same folder keeps both names on one file system, which rename() requires. The process id
  // and counter keep concurrent writers apart: "d/save" may become "d/.save.tmp-1234-0".
  const std::string tmp =
      JoinPath(folder, "." + name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));

  const char* failed = nullptr;
  // O_EXCL refuses an existing file, so a valid descriptor means this call created the temporary
  // and may delete it.
  int fd = Injected(AtomicStep::Open) ? -1 : ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    failed = "create temporary file";
  } else {
    // The data is synced before the rename; otherwise a crash could leave the final name pointing
    // at content that never reached the disk.
    if (Injected(AtomicStep::Write) || !WriteAll(fd, bytes)) failed = "write";
    else if (Injected(AtomicStep::Sync) || ::fsync(fd) != 0) failed = "fsync";
    // close() can report a deferred write error (NFS, quota), so it counts too.
    if (::close(fd) != 0 && !failed) failed = "close";
    if (!failed && (Injected(AtomicStep::Rename) || ::rename(tmp.c_str(), path.c_str()) != 0)) failed = "rename";
  }
  if (failed) {
    // Saved first, since unlink and logging may change errno.
    const int err = errno;
    if (fd >= 0) ::unlink(tmp.c_str());
    log::Error("files: writing {} failed at {}: {}; the previous file is kept", path, failed, std::strerror(err));
    return false;
  }
  // The rename is done; a failed folder sync only weakens durability against power loss.
  if (!SyncFolder(folder)) log::Warn("files: fsync of folder {} failed: {}", folder, std::strerror(errno));
  return true;
}

namespace {
// ".<name>.tmp-<pid>-<n>" as WriteFileAtomic names its temporary file; the pid, or -1.
long TemporaryOwner(std::string_view name) {
  // Searches from the right because the target's own name may contain the marker.
  // ".save.tmp-1234-7" has it at 5, leaving "1234-7" and so owner 1234.
  const size_t at = name.rfind(".tmp-");
  if (name.size() < 2 || name[0] != '.' || at == std::string_view::npos || at < 2) return -1;
  const std::string_view tail = name.substr(at + 5);
  const size_t dash = tail.find('-');
  const auto digits = [](std::string_view s) {
    // The length limit of 11 digits keeps stol within a 64-bit long.
    return !s.empty() && s.size() < 12 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (dash == std::string_view::npos || !digits(tail.substr(0, dash)) || !digits(tail.substr(dash + 1))) return -1;
  return std::stol(std::string(tail.substr(0, dash)));
}
}  // namespace

int RemoveStaleTemporaries(const std::string& folder) {
  if (!IsFolder(folder)) return 0;
  int removed = 0;
  for (const std::string& name : ListFolder(folder)) {
    const long owner = TemporaryOwner(name);
    // Files that don't match the naming pattern are left alone, as are this process's own, which
    // another thread may still be writing.
    if (owner < 0 || owner == ::getpid()) continue;
    const std::string path = JoinPath(folder, name);
    struct stat st {};
    // lstat does not follow links, so a symbolic link with a matching name is skipped, as is a
    // folder.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (DeleteFile(path)) ++removed;
  }
  if (removed > 0) log::Info("files: removed {} temporary file(s) in {} left by an interrupted write", removed, folder);
  return removed;
}

// By default this signal ends the process when a write exceeds the file size limit. Ignored,
// write() fails with EFBIG instead and WriteFileAtomic can clean up.
void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

// A file that is already gone counts as deleted.
bool DeleteFile(const std::string& path) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  log::Warn("files: cannot delete {}: {}", path, std::strerror(errno));
  return false;
}

std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(path.c_str());
  if (!dir) {
    log::Warn("files: cannot list folder {}: {}", path, std::strerror(errno));
    return names;
  }
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view n = e->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  ::closedir(dir);
  // readdir gives no particular order, so sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace engine::files
