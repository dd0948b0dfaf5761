/*
 * Hides secrets in URLs and shortens known folders in text meant for a log. Line finds the URLs
 * and rewrites them through Url, then shortens the roots in the joined result, so a folder inside
 * a URL's path is shortened too. Path and ReplaceRoots both take their roots from Replacements,
 * which settles which ones count and in what order. No state is kept between calls; the caller
 * passes in PathRoots, which RootsFromEnvironment can fill.
 */
#include "engine/core/Redact.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace engine::redact {
namespace {

constexpr std::string_view kHidden = "***";

bool IsSchemeChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// Where a URL written into free text ends: at white space, a quote or an angle bracket.
bool EndsUrl(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u <= 0x20 || u == 0x7f || c == '"' || c == '\'' || c == '<' || c == '>' || c == '`';
}

// A character that can continue a file or folder name: "/home/ann" must not match "/home/anna".
bool ContinuesName(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-' || c == '+' || c == '@';
}

std::string NormalRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  // A lone "/" or a relative path counts as no root, since "/" would match the start of every
  // absolute path.
  if (root.size() < 2 || root.front() != '/') return {};
  return root;
}

bool Under(std::string_view path, std::string_view root) {
  return !root.empty() && path.substr(0, root.size()) == root &&
         (path.size() == root.size() || !ContinuesName(path[root.size()]));
}

// The roots to replace, the longer (more specific) first.
std::vector<std::pair<std::string, std::string_view>> Replacements(const PathRoots& roots) {
  const std::string home = NormalRoot(roots.home);
  const std::string data = NormalRoot(roots.dataHome);
  std::vector<std::pair<std::string, std::string_view>> out;
  // A data home inside home reads better as "~/.local/share".
  if (!data.empty() && !Under(data, home)) out.emplace_back(data, "$XDG_DATA_HOME");
  if (!home.empty()) out.emplace_back(home, "~");
  // With data home "/srv" and home "/srv/ann", home must go first, or "/srv/ann/x" would become
  // "$XDG_DATA_HOME/ann/x".
  if (out.size() == 2 && out[1].first.size() > out[0].first.size()) std::swap(out[0], out[1]);
  return out;
}

std::string ReplaceRoots(std::string text, const PathRoots& roots) {
  for (const auto& [root, shown] : Replacements(roots)) {
    for (size_t at = text.find(root); at != std::string::npos; at = text.find(root, at)) {
      const size_t end = at + root.size();
      if (end < text.size() && ContinuesName(text[end])) {
        // The match is only the start of a longer name, so the search goes on behind it.
        at = end;
        continue;
      }
      text.replace(at, root.size(), shown);
      at += shown.size();
    }
  }
  return text;
}

}  // namespace

std::string Url(std::string_view url) {
  const size_t sep = url.find("://");
  if (sep == std::string_view::npos) return std::string(url);
  std::string out(url.substr(0, sep + 3));
  std::string_view rest = url.substr(sep + 3);

  const size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
  std::string_view authority = rest.substr(0, authorityEnd);
  // The last '@' counts, so a password that holds one goes whole: "u:a@b@host" leaves "host".
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  out += authority;
  rest = rest.substr(authorityEnd);

  // The fragment is cut off before the query is looked for, since a '?' after the '#' belongs to
  // the fragment.
  const size_t hash = rest.find('#');
  std::string_view fragment = hash == std::string_view::npos ? std::string_view() : rest.substr(hash + 1);
  if (hash != std::string_view::npos) rest = rest.substr(0, hash);

  const size_t question = rest.find('?');
  out += rest.substr(0, question);
  if (question != std::string_view::npos) {
    out += '?';
    const std::string_view query = rest.substr(question + 1);
    // Parts end at '&' or ';' and keep their separators: "a=1;b&c=" becomes "a=***;***&c=".
    for (size_t i = 0;;) {
      const size_t j = query.find_first_of("&;", i);
      const std::string_view part = query.substr(i, j == std::string_view::npos ? j : j - i);
      const size_t eq = part.find('=');
      if (eq != std::string_view::npos) {
        out += part.substr(0, eq + 1);
        if (eq + 1 < part.size()) out += kHidden;
      } else if (!part.empty()) {
        out += kHidden;  // a bare "?abc123" may be the token itself
      }
      if (j == std::string_view::npos) break;
      out += query[j];
      i = j + 1;
    }
  }
  if (hash != std::string_view::npos) {
    out += '#';
    if (!fragment.empty()) out += kHidden;
  }
  return out;
}

PathRoots RootsFromEnvironment() {
  PathRoots roots;
  if (const char* home = std::getenv("HOME"); home && *home) {
    roots.home = home;
  } else {
    passwd pw{};
    passwd* found = nullptr;
    std::vector<char> buf(16384);
    // The call can succeed without finding an entry, so found is checked as well. pw_dir points
    // into buf and is copied before buf goes.
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
      roots.home = found->pw_dir;
  }
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') roots.dataHome = data;
  roots.home = NormalRoot(roots.home);
  roots.dataHome = NormalRoot(roots.dataHome);
  return roots;
}

std::string Path(std::string_view path, const PathRoots& roots) {
  // Longer roots come first, so the first match is the most specific one.
  for (const auto& [root, shown] : Replacements(roots)) {
    if (Under(path, root)) return std::string(shown) + std::string(path.substr(root.size()));
  }
  return std::string(path);
}

std::string Line(std::string_view text, const PathRoots& roots) {
  std::string out;
  size_t copied = 0;
  for (size_t sep = text.find("://"); sep != std::string_view::npos; sep = text.find("://", sep + 3)) {
    // Walking back stops at copied, so a scheme cannot reach into the URL handled before it.
    size_t start = sep;
    while (start > copied && IsSchemeChar(text[start - 1])) --start;
    // A scheme must start with a letter. Otherwise copied stays where it is, and this text goes
    // out with a later append.
    if (start == sep || !std::isalpha(static_cast<unsigned char>(text[start]))) continue;
    size_t end = sep + 3;
    while (end < text.size() && !EndsUrl(text[end])) ++end;
    out.append(text.substr(copied, start - copied));
    out += Url(text.substr(start, end - start));
    copied = end;
    sep = end - 3;  // the next search starts after this URL
  }
  out.append(text.substr(copied));
  return ReplaceRoots(std::move(out), roots);
}

}  // namespace engine::redact
