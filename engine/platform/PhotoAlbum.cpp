/*
 * Finds the user's pictures folder and writes named pictures into album folders beneath it. The
 * constructor settles the root once, so later changes to the environment do not move an existing
 * object. Save checks both names before it joins any path, then creates the folder, then writes,
 * and returns an empty path when any of these steps fails.
 */
#include "engine/platform/PhotoAlbum.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

namespace engine {
namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// HOME wins over the password database. Trailing slashes are cut so that FromUserDirs can compare
// its value with this one: "/home/u/" becomes "/home/u", while "/" stays.
std::string Home() {
  std::string home = Env("HOME");
  if (home.empty())
    if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir ? pw->pw_dir : "";
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return home;
}

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: "$HOME/..." or an absolute path.
std::string FromUserDirs(const std::string& file, const std::string& home) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_PICTURES_DIR=";
    const size_t at = line.find_first_not_of(" \t");
    // The key must be the first text on the line, so a line commented out with '#' does not match.
    if (at == std::string::npos || line.compare(at, key.size(), key) != 0) continue;
    std::string v = line.substr(at + key.size());
    while (!v.empty() && (v.back() == '\r' || v.back() == ' ' || v.back() == '\t')) v.pop_back();
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // With a home of "/home/u", "$HOME/Pics" becomes "/home/u/Pics"; without a home it cannot be
    // resolved.
    if (v.rfind("$HOME", 0) == 0) {
      if (home.empty()) return {};
      v = home + v.substr(5);
    }
    while (v.size() > 1 && v.back() == '/') v.pop_back();
    // The tool writes $HOME itself to mean "no pictures folder".
    if (v.empty() || v.front() != '/' || v == home) return {};
    return v;
  }
  return {};
}

}  // namespace

std::string PhotoAlbum::PicturesDir() {
  if (std::string env = Env("XDG_PICTURES_DIR"); !env.empty() && env.front() == '/') return env;
  const std::string home = Home();
  std::string config = Env("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME counts as unset. With no home either, the user-dirs file is not
  // looked for.
  if (config.empty() || config.front() != '/') config = home.empty() ? "" : home + "/.config";
  if (!config.empty())
    if (std::string dir = FromUserDirs(config + "/user-dirs.dirs", home); !dir.empty()) return dir;
  return home.empty() ? std::string("Pictures") : home + "/Pictures";
}

bool PhotoAlbum::IsSafeName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
  // Read as unsigned, since UTF-8 bytes from 0x80 up could be negative as plain char and fail the
  // control character test.
  for (const unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
  return true;
}

PhotoAlbum::PhotoAlbum(std::string picturesDir) : root_(picturesDir.empty() ? PicturesDir() : std::move(picturesDir)) {}

std::string PhotoAlbum::Save(std::string_view album, std::string_view name, std::string_view bytes) const {
  if (!IsSafeName(album) || !IsSafeName(name)) {
    log::Error("photo album: refused the name '{}/{}'", album, name);
    return {};
  }
  const std::string folder = files::JoinPath(root_, album);
  if (!files::CreateFolder(folder)) return {};
  std::string path = files::JoinPath(folder, name);
  if (!files::WriteFileAtomic(path, bytes)) return {};
  log::Info("photo album: saved {} ({} bytes)", path, bytes.size());
  return path;
}

}  // namespace engine
