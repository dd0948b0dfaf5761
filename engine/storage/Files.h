#pragma once
// The per-application writable folder and plain file operations on it.
// Every failure is logged and answered with false / nullopt / an empty list, never thrown.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::files {

// SDL_GetPrefPath("Pastelia", "Pastelia") (with its trailing separator removed), or
// "./profile" when SDL cannot name one. The folder is created.
std::string DefaultProfileDir();
// The folder the app keeps its profile in: `overrideDir` (the --profile flag) when not empty,
// else DefaultProfileDir(). The folder is created; an empty string when it cannot be.
std::string ResolveProfileDir(const std::string& overrideDir);

// "a" + "b" -> "a/b"; an empty side gives the other; an absolute `b` stays as it is.
std::string JoinPath(std::string_view a, std::string_view b);

bool Exists(const std::string& path);
bool IsFolder(const std::string& path);
// Creates the folder and any missing parents; true when it exists afterwards.
bool CreateFolder(const std::string& path);

// The whole file; nullopt (logged unless `quietIfMissing` and the file is simply absent).
std::optional<std::string> ReadFile(const std::string& path, bool quietIfMissing = false);

// Replaces `path` so that after a crash at any moment it holds either the old or the new
// bytes, never a mix or nothing: a temporary file in the same folder, fsync, rename over
// the target, fsync of the folder. On failure the old file is untouched, the temporary
// file is removed, and false is returned with a log line.
bool WriteFileAtomic(const std::string& path, std::string_view bytes);

// What a WriteFileAtomic cut short by a killed process leaves in `folder`: its hidden
// temporary files (".<name>.tmp-<pid>-<n>") of any process but this one are removed. Only for
// folders no other process writes in (a locked profile). Returns how many were removed.
int RemoveStaleTemporaries(const std::string& folder);

// A write past the process's file-size limit (ulimit -f) raises SIGXFSZ, which kills the
// process without a word. Ignored, the write fails with EFBIG and is handled like a full disk.
// Process-wide: the program calls it once at start-up.
void IgnoreFileSizeSignal();

// Removes a file; true when it is gone afterwards (a missing file counts as removed).
bool DeleteFile(const std::string& path);

// Names (not paths) of the entries of a folder, sorted, without "." and "..".
std::vector<std::string> ListFolder(const std::string& path);

// Tests make one step of the next WriteFileAtomic calls fail as a real error would.
enum class AtomicStep { None, Open, Write, Sync, Rename };
void FailAtomicStepForTesting(AtomicStep step);

}  // namespace engine::files
