/*
 * Stores the text and offers it to SDL's clipboard when that is allowed and video is running;
 * reading asks SDL first and falls back to the stored copy when it gives nothing.
 */
#include "engine/platform/Clipboard.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
bool SystemReady() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
}  // namespace

void Clipboard::SetText(const std::string& text) {
  // Stored first, so a refusal by the system loses nothing.
  copy_ = text;
  if (system_ && SystemReady() && SDL_SetClipboardText(text.c_str()) != 0)
    log::Info("clipboard: the system clipboard refused the text ({}); kept inside the program", SDL_GetError());
}

std::string Clipboard::GetText() const {
  if (system_ && SystemReady() && SDL_HasClipboardText()) {
    char* t = SDL_GetClipboardText();
    std::string out = t ? t : "";
    SDL_free(t);
    if (!out.empty()) return out;
  }
  return copy_;
}

}  // namespace engine
