#pragma once
// The device photo album, desktop form: pictures saved as files under the user's pictures
// folder, <pictures>/<album>/<name>.
//
// The pictures folder is $XDG_PICTURES_DIR, else XDG_PICTURES_DIR from
// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config/user-dirs.dirs), else ~/Pictures.
// Album and file names are single path components: no '/', '\', control characters, and
// not "" / "." / ".." — so nothing can be written outside the album folder.
#include <string>
#include <string_view>

namespace engine {

class PhotoAlbum {
 public:
  // Saves under `picturesDir`; empty resolves PicturesDir() now.
  explicit PhotoAlbum(std::string picturesDir = {});

  static std::string PicturesDir();
  static bool IsSafeName(std::string_view name);

  // Writes the bytes atomically (an existing picture of that name is replaced whole).
  // The file's path, or empty when a name is refused or the write fails (logged).
  std::string Save(std::string_view album, std::string_view name, std::string_view bytes) const;

  const std::string& Root() const { return root_; }

 private:
  std::string root_;
};

}  // namespace engine
