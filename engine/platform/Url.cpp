/*
 * Checks a link against a short list of schemes, then hands it to a replaceable opener or to SDL.
 * OpenUrl checks first, so a replacement opener receives accepted links only. The opener is a
 * single static shared by the whole process, with no lock around it.
 */
#include "engine/platform/Url.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

namespace engine::platform {
namespace {

UrlOpener& Opener() {
  static UrlOpener opener;
  return opener;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

}  // namespace

bool IsAllowedUrl(std::string_view url) {
  if (url.empty() || url.size() > 4096) return false;
  for (const unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string scheme = Lower(url.substr(0, colon));
  const std::string_view rest = url.substr(colon + 1);
  // The search comes first: it fails on an empty rest, so front() is not reached on one.
  if (scheme == "mailto") return rest.find('@') != std::string_view::npos && rest.front() != '@';
  if (scheme != "http" && scheme != "https" && scheme != "market" && scheme != "itms-apps") return false;
  if (rest.substr(0, 2) != "//") return false;
  // For "//a.com/x" the search stops at index 7, giving 5 characters, "a.com". With no delimiter,
  // substr runs to the end.
  const std::string_view host = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
  return !host.empty();
}

bool OpenUrl(const std::string& url) {
  if (!IsAllowedUrl(url)) {
    log::Warn("url: refused to open '{}'", url);
    return false;
  }
  log::Info("url: opening {}", url);
  if (Opener()) return Opener()(url);
  if (SDL_OpenURL(url.c_str()) != 0) {
    log::Warn("url: the system could not open {}: {}", url, SDL_GetError());
    return false;
  }
  return true;
}

void SetUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }

}  // namespace engine::platform
