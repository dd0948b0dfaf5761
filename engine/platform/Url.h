#pragma once
// Opening links in the system's browser, mail client or app store.
//
// Allowed: http:// and https:// with a host, mailto: with an address, and the store schemes
// market:// (Android) and itms-apps:// (iOS). Everything else (file:, javascript:, intent:,
// custom app schemes, text with spaces or control characters) is refused and logged, so a
// remote configuration value can never make the game open a local file or run a handler.
#include <functional>
#include <string>
#include <string_view>

namespace engine::platform {

bool IsAllowedUrl(std::string_view url);

// Logs and opens the link; false when refused or when the system could not open it.
bool OpenUrl(const std::string& url);

// Replaces SDL_OpenURL, e.g. so headless runs and tests record links instead of starting a
// browser. An empty function restores SDL_OpenURL.
using UrlOpener = std::function<bool(const std::string& url)>;
void SetUrlOpener(UrlOpener opener);

}  // namespace engine::platform
