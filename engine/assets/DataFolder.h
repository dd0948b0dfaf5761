#pragma once
// The packaged, read-only data folder. Every path the game names is relative to it; a path
// that is absolute or climbs out of it ("..") is refused with a log line, so content can never
// reach files outside the package. Reads go through SDL_RWops, which on Android also reaches
// the files packed inside the application.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DataFolder {
 public:
  DataFolder() = default;  // no folder: every read fails
  explicit DataFolder(std::string root);

  // The folder given on the command line (--data DIR) when not empty; else data/ beside the
  // program; else the installed share/pastelia/data/ next to the program's bin/ folder; else
  // data/ in the working folder (logged).
  static DataFolder Locate(const std::string& commandLineDir = {});

  const std::string& Root() const { return root_; }
  bool Valid() const { return !root_.empty(); }

  // The platform's path join ("a" + "b" -> "a/b", no doubled separator).
  static std::string Join(std::string_view base, std::string_view rel);
  // True for a non-empty relative path without ".." components, drive letters or NULs.
  static bool IsSafeRelative(std::string_view relPath);

  // Root joined with the path; nullopt (and a warning) when the path is not safe.
  std::optional<std::string> Resolve(std::string_view relPath) const;
  // Whether the path names a readable file (unsafe paths: false, logged).
  bool Exists(std::string_view relPath) const;
  // The whole file; nullopt with a log line when unsafe, missing or unreadable.
  std::optional<std::string> ReadText(std::string_view relPath) const;
  // Files the folder's checksum list (kChecksums, written when the content is built) names are
  // read only when their CRC-32 matches: a picture format without a checksum of its own
  // (JPEG) would otherwise decode damaged bytes without a word.
  std::optional<std::vector<uint8_t>> ReadBytes(std::string_view relPath) const;
  static constexpr const char* kChecksums = "checksums.txt";

 private:
  std::string root_;
  std::shared_ptr<const std::unordered_map<std::string, uint32_t>> checksums_;  // by relative path
};

}  // namespace engine
