/*
 * Shows one theme card's highlight and content; a single coroutine handle drives the winner's
 * blinking, so starting or resetting the card first stops the previous blink.
 */
#include "game/ui/screen/themes/ThemeItem.h"

#include <cctype>

#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/manager/BackgroundConfigData.h"
#include "game/ui/manager/UIManager.h"

namespace CoreUI {

void ThemeItem::Init() {
  HideDark();
  if (blink_.Valid()) StopCoroutine(blink_);
  blink_ = {};
  node().SetActive(true);
}

void ThemeItem::ShowDark() {
  if (darkGO) darkGO->SetActive(true);
}

// Does not stop a running blink, whose next toggle would show the highlight again; Init does both.
void ThemeItem::HideDark() {
  if (darkGO) darkGO->SetActive(false);
}

void ThemeItem::HighlightDark() {
  if (blink_.Valid()) StopCoroutine(blink_);
  blink_ = StartCoroutine(HighlightDarkCorou());
}

engine::Task ThemeItem::HighlightDarkCorou() {
  ShowDark();
  for (;;) {
    co_await engine::WaitSeconds(0.15f);
    if (darkGO) darkGO->SetActive(!darkGO->activeSelf());
  }
}

void ThemeItem::UpdateContent(const BackgroundConfigData& config) {
  std::string title = config.replaceData.name;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes outside ASCII can have.
  for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (nameTxt) nameTxt->SetText(title);
  if (auto* ui = UIManager::Instance(); ui && img)
    ui->LoadImagePackaged(img.Get(), "ReplaceBg/RandomScreen/" + std::to_string(config.id) + ".png", {});
}

}  // namespace CoreUI
