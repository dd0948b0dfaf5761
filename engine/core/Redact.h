#pragma once
// What a log line must not carry: passwords and tokens inside URLs, and the user's home folder
// name inside paths. The log writer runs every line through Line(), so no call site can forget.
#include <string>
#include <string_view>

namespace engine::redact {

// "https://user:pw@host/p?token=abc&x=#frag" -> "https://host/p?token=***&x=#***": the user-info
// goes, every query value and the fragment become "***", scheme, host and path stay (they are
// what a reader needs to tell one endpoint from another).
std::string Url(std::string_view url);

// Folders whose names must not reach the log. Either may be empty (nothing to hide).
struct PathRoots {
  std::string home;      // shown as "~"
  std::string dataHome;  // shown as "$XDG_DATA_HOME" when it lies outside home
};
// $HOME (or the password database) and $XDG_DATA_HOME, when absolute.
PathRoots RootsFromEnvironment();

// The path with a leading root replaced: "/home/ann/.local/share/P" -> "~/.local/share/P".
std::string Path(std::string_view path, const PathRoots& roots);

// Free text with every URL in it passed through Url() and every root inside it shortened.
std::string Line(std::string_view text, const PathRoots& roots);

}  // namespace engine::redact
