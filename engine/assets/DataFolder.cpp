/*
 * Turns content paths into file reads under one root folder. Resolve checks a path and joins it to
 * the root, then ReadAll collects the bytes in chunks. The constructor may load a checksum table,
 * which copies of the object share and nothing changes later; ReadBytes compares its result with
 * that table before handing it out. Failures come back as nullopt or false.
 */
#include "engine/assets/DataFolder.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/Crc32.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

#ifdef _WIN32
constexpr char kSep = '\\';
#else
constexpr char kSep = '/';
#endif

bool IsSep(char c) { return c == '/' || c == '\\'; }

bool IsDir(const std::string& p) {
  std::error_code ec;
  return std::filesystem::is_directory(p, ec);
}

// Reads a whole stream; SDL_RWsize may be unknown (-1) for some streams, so read in chunks.
// On failure `why` says what went wrong.
template <typename Buffer>
bool ReadAll(const std::string& path, Buffer& out, std::string& why) {
  // Cleared so that a failed open does not report an error left by an earlier call; if it stays
  // zero, SDL's message is used.
  errno = 0;
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    why = errno ? std::strerror(errno) : SDL_GetError();
    return false;
  }
  const Sint64 size = SDL_RWsize(rw);
  if (size > 0) out.reserve(static_cast<size_t>(size));
  char chunk[64 * 1024];
  for (;;) {
    const size_t n = SDL_RWread(rw, chunk, 1, sizeof chunk);
    if (n == 0) break;
    out.insert(out.end(), chunk, chunk + n);
  }
  SDL_RWclose(rw);
  return true;
}

}  // namespace

// Stripping stops at one character, so "/" stays the root while "data//" becomes "data".
DataFolder::DataFolder(std::string root) : root_(std::move(root)) {
  while (root_.size() > 1 && IsSep(root_.back())) root_.pop_back();
  // One line a file: eight hex digits, a space, the path inside the folder. No list: no checks.
  std::string text, why;
  const std::string list = Join(root_, kChecksums);
  // With an empty root the joined name would point into the working folder, hence the first test.
  // Returning here leaves checksums_ null, and ReadBytes then compares nothing.
  if (root_.empty() || IsDir(list) || !std::filesystem::is_regular_file(list) || !ReadAll(list, text, why)) return;
  auto table = std::make_shared<std::unordered_map<std::string, uint32_t>>();
  size_t from = 0, bad = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(from, end - from);
    from = end + 1;
    if (line.empty() || line[0] == '#') continue;
    char* rest = nullptr;
    const unsigned long crc = std::strtoul(line.c_str(), &rest, 16);
    // The number must end exactly eight characters in: "1a2b3c4d ui/a.png" is stored under
    // "ui/a.png", while "1a2b3c ui/a.png" stops after six and is counted as bad. When a path is
    // listed twice, the later line wins.
    if (rest != line.c_str() + 8 || *rest != ' ' || !IsSafeRelative(rest + 1)) {
      ++bad;
      continue;
    }
    (*table)[rest + 1] = static_cast<uint32_t>(crc);
  }
  if (bad) log::Warn("data folder: {} has {} lines that are not a checksum and a path; those are skipped", list, bad);
  checksums_ = std::move(table);
}

DataFolder DataFolder::Locate(const std::string& commandLineDir) {
  if (!commandLineDir.empty()) {
    if (!IsDir(commandLineDir)) log::Warn("data folder '{}' does not exist", commandLineDir);
    return DataFolder(commandLineDir);
  }
  std::string base;
  if (char* b = SDL_GetBasePath()) {
    base = b;
    SDL_free(b);
  }
  if (!base.empty()) {
    const std::string beside = Join(base, "data");
    if (IsDir(beside)) return DataFolder(beside);
    // Join does not refuse "..", so a program in "/usr/bin/" looks in
    // "/usr/bin/../share/pastelia/data".
    const std::string installed = Join(Join(base, ".."), "share/pastelia/data");
    if (IsDir(installed)) return DataFolder(installed);
  }
  log::Warn("no packaged data folder beside the program ('{}'); using data/ in the working folder", base);
  return DataFolder("data");
}

// Leading separators of `rel` are dropped, so it cannot replace the base: "data" and "/ui/a.png"
// give "data/ui/a.png". The base's own separators are kept as they are.
std::string DataFolder::Join(std::string_view base, std::string_view rel) {
  std::string out(base);
  size_t start = 0;
  while (start < rel.size() && IsSep(rel[start])) ++start;
  if (!out.empty() && !IsSep(out.back()) && start < rel.size()) out += kSep;
  for (size_t i = start; i < rel.size(); ++i) out += IsSep(rel[i]) ? kSep : rel[i];
  return out;
}

bool DataFolder::IsSafeRelative(std::string_view p) {
  if (p.empty() || IsSep(p.front())) return false;
  if (p.size() >= 2 && p[1] == ':') return false;  // a drive letter
  size_t i = 0;
  // Whole components are compared, so "a/../b" is refused and "a..b" passes. After a trailing
  // separator `i` equals the size, which substr accepts and answers with an empty part.
  while (i <= p.size()) {
    size_t j = i;
    while (j < p.size() && !IsSep(p[j])) ++j;
    const std::string_view part = p.substr(i, j - i);
    if (part == "..") return false;
    if (part.find('\0') != std::string_view::npos) return false;
    i = j + 1;
  }
  return true;
}

std::optional<std::string> DataFolder::Resolve(std::string_view relPath) const {
  if (!IsSafeRelative(relPath)) {
    log::Warn("data folder: refused path '{}' (absolute, empty or outside the data folder)", relPath);
    return std::nullopt;
  }
  // Joining to an empty root would yield a path relative to the working folder, so this has to
  // stop first.
  if (!Valid()) {
    log::Warn("data folder: no folder set, cannot read '{}'", relPath);
    return std::nullopt;
  }
  return Join(root_, relPath);
}

bool DataFolder::Exists(std::string_view relPath) const {
  const auto full = Resolve(relPath);
  if (!full) return false;
  if (IsDir(*full)) return false;
  SDL_RWops* rw = SDL_RWFromFile(full->c_str(), "rb");
  if (!rw) return false;
  SDL_RWclose(rw);
  return true;
}

std::optional<std::string> DataFolder::ReadText(std::string_view relPath) const {
  const auto full = Resolve(relPath);
  if (!full) return std::nullopt;
  std::string text;
  // Preset for the folder case, where ReadAll is not run; a failing ReadAll overwrites it.
  std::string why = "it is a folder";
  if (IsDir(*full) || !ReadAll(*full, text, why)) {
    log::Warn("data folder: cannot read '{}': {}", *full, why);
    return std::nullopt;
  }
  return text;
}

std::optional<std::vector<uint8_t>> DataFolder::ReadBytes(std::string_view relPath) const {
  const auto full = Resolve(relPath);
  if (!full) return std::nullopt;
  std::vector<uint8_t> bytes;
  std::string why = "it is a folder";
  if (IsDir(*full) || !ReadAll(*full, bytes, why)) {
    log::Warn("data folder: cannot read '{}': {}", *full, why);
    return std::nullopt;
  }
  if (checksums_) {
    // The lookup uses the path as the caller spelled it; a path not in the table is returned
    // without a comparison.
    const auto it = checksums_->find(std::string(relPath));
    if (it != checksums_->end() && Crc32(bytes.data(), bytes.size()) != it->second) {
      log::Warn("data folder: '{}' is damaged: its bytes do not match the packaged checksum", *full);
      return std::nullopt;
    }
  }
  return bytes;
}

}  // namespace engine
