/*
 * Fills the theme popup, opens it and builds its node tree. Show sets the ad slots, then Fill
 * picks one source for picture, text and item keys: a replacing configuration entry, the switched
 * lists or the regular ones. ShowItems spreads the keys over the fixed slots, and the base popup
 * opens last. Theme ids count from 1 while the lists count from 0. The start button closes the
 * popup, and the doll's entrance is played from the close callback.
 */
#include "game/ui/popup/hint/HintPopup.h"
#include "game/ui/base/PopupFrame.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/character/CharacterController.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/ui/ads/native/NativeAdLayouts.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/game/GameScreen.h"

namespace CoreUI {

// ---- RecommendItem ------------------------------------------------------------------------

void RecommendItem::Init(const std::string& itemName) {
  // The slot is turned on even without a UI manager or icon, because ShowItems relies on this call
  // to bring back a slot that was hidden.
  UIManager* ui = UIManager::Instance();
  if (ui && icon) ui->LoadImagePackaged(icon.Get(), "Thumbnails/" + itemName + ".png", {});
  node().SetActive(true);
}

// ---- AutoRotateAngle ----------------------------------------------------------------------

engine::Node* AutoRotateAngle::Rect() { return myRect ? myRect.Get() : &node(); }

void AutoRotateAngle::OnEnable() {
  // Wobble uses this value both for its turns and for its waits, so a zero or negative duration is
  // replaced before the routine starts.
  if (duration <= 0) duration = 0.5f;
  engine::Node* r = Rect();
  // The old tween and routine are both stopped before the angle is reset. Otherwise a second loop
  // could turn the same node, or a leftover tween could pull it away from `startVt`.
  engine::KillTweensOf(world(), r);
  StopCoroutine(wobble_);
  r->SetLocalEulerAngles(startVt);
  wobble_ = StartCoroutine(Wobble());
}

void AutoRotateAngle::OnDisable() {
  StopCoroutine(wobble_);
  wobble_ = {};
  // Stopping the routine only prevents further turns; one already under way has to be ended
  // separately.
  engine::KillTweensOf(world(), Rect());
}

engine::Task AutoRotateAngle::Wobble() {
  // Each wait matches the length of the turn started just before it, so turns do not overlap. With
  // the default duration a round takes 0.5 + 0.5 + 0.3 = 1.3 s. The loop has no exit of its own
  // and runs until its handle is stopped.
  for (;;) {
    co_await engine::WaitSeconds(0.5f);
    engine::Rotate(Rect(), finishVt, duration);
    co_await engine::WaitSeconds(duration);
    engine::Rotate(Rect(), startVt, duration * 0.6f);
    co_await engine::WaitSeconds(duration * 0.6f);
  }
}

// ---- HintPopup ----------------------------------------------------------------------------

namespace {

// With a live screen the reference points into that screen's own list, so read it at once and do
// not keep it.
const std::vector<HintItemData>& HintTable(bool switched) {
  // The dress-up screen holds the lists a battle look uses; without one, the packaged lists.
  if (GameScreen* screen = GameScreen::Live()) return switched ? screen->switchHintData : screen->hintData;
  return switched ? DefaultSwitchHintData() : DefaultHintData();
}

}  // namespace

void HintPopup::Awake() {
  if (startBtn) startBtn->AddListener([this] { OnClickStartButton(); });
}

void HintPopup::Show(int themeId) {
  // Both slots go off first, so one left on by an earlier Show does not stay when the flags have
  // changed.
  if (nativeAd) nativeAd->SetActive(false);
  if (immersiveAd) immersiveAd->SetActive(false);
  // The first flag allows an ad at all and the second picks which slot, so at most one of the two
  // is visible.
  if (OmbrelSDK::OB_Data::GetBoolData("show_native_admob")) {
    const bool immersive = OmbrelSDK::OB_Data::GetBoolData("show_immersive_ads");
    if (immersive && immersiveAd) immersiveAd->SetActive(true);
    if (!immersive && nativeAd) nativeAd->SetActive(true);
  }
  // A failure while filling must not keep the popup shut: whatever was set before the exception
  // stays, a warning is logged and the popup still opens.
  try {
    Fill(themeId);
  } catch (const std::exception& e) {
    engine::log::Warn("HintPopup: theme {} shown incomplete: {}", themeId, e.what());
  } catch (...) {
    engine::log::Warn("HintPopup: theme {} shown incomplete", themeId);
  }
  BasePopupController::Show();
}

void HintPopup::Fill(int themeId) {
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  // Theme 1 becomes index 0. Theme 0 wraps round to a huge unsigned number, so the `at < size()`
  // checks below reject it just like an id past the end.
  const size_t at = static_cast<size_t>(themeId - 1);
  const BackgroundConfigData* replacing = nullptr;
  // The first entry with this id and `isReplace` set wins; entries without the flag are passed
  // over.
  for (const auto& entry : ui->bgConfigData.data)
    if (entry.id == themeId && entry.isReplace) {
      replacing = &entry;
      break;
    }
  std::vector<std::string> keys;
  // This default stays for a replacing entry and for a theme whose hint list has no title.
  if (titleTxt) titleTxt->SetText("Theme");
  if (replacing) {
    backgroundPath = "ReplaceBg/HintBG/" + std::to_string(themeId) + ".jpg";
    if (description) description->SetText(replacing->replaceData.description);
    keys = replacing->replaceData.itemNames;
  } else {
    auto* db = DataCore::DataBaseManager::Instance();
    // The switched look needs a database, an id listed as switchable and a stored value of 1. The
    // database test comes first because the last test calls through that pointer.
    const bool switched = db &&
                          std::find(ui->lstSwitchBg.begin(), ui->lstSwitchBg.end(), themeId) != ui->lstSwitchBg.end() &&
                          db->GetSwitchBackground(themeId) == 1;
    // Theme 3 gives "HintBG/3.jpg", or "HintBG/3_1.jpg" when switched.
    backgroundPath = "HintBG/" + std::to_string(themeId) + (switched ? "_1" : "") + ".jpg";
    const auto& texts = switched ? SwitchDescriptions : Descriptions;
    if (description && at < texts.size()) description->SetText(texts[at]);
    const auto& table = HintTable(switched);
    // An id outside the table leaves `keys` empty, and ShowItems then hides the slots.
    if (at < table.size()) {
      keys = table[at].items;
      if (titleTxt && !table[at].title.empty()) titleTxt->SetText(table[at].title);
    }
  }
  if (bg) ui->LoadImagePackaged(bg.Get(), backgroundPath, {});
  ShowItems(keys);
}

// The loop runs over the slots, not the keys, so items from an earlier theme are cleared. Three
// keys in five slots fill 0 to 2 and hide 3 and 4; keys beyond the last slot are ignored.
void HintPopup::ShowItems(const std::vector<std::string>& keys) {
  for (size_t i = 0; i < items.size(); ++i) {
    RecommendItem* slot = items[i].Get();
    if (!slot) continue;
    if (i < keys.size() && !keys[i].empty()) slot->Init(keys[i]);
    else slot->node().SetActive(false);
  }
}

void HintPopup::OnClickStartButton() {
  if (isScaling) return;
  // The callback captures nothing and looks up the manager when it runs, so it does not depend on
  // this popup.
  ClosePopup([] {
    UIManager* ui = UIManager::Instance();
    if (ui && ui->player) ui->player->PlayEffect(SimpleDoll::EFFECT_CHARACTER::APPEARANCE);
  });
}

// ---- layout -------------------------------------------------------------------------------

engine::Node* BuildHintPopup(engine::Node* parent) {
  using engine::Node;
  Node* root = parent->AddChild("hintPop");
  root->StretchToParent();
  root->SetActive(false);
  // Awake skips a null `startBtn`, so it has to run after the button is assigned further down. The
  // root stays inactive during the whole build.
  auto* popup = root->AddComponent<HintPopup>();

  Node* content = BuildPopupFrame(root, *popup, {{960, 1280}, "UI/popup_frame.png", false, false, {0, 60}});

  Node* picture = kit::Child(content, "bg", {860, 640}, {0, 200});
  auto* bgImg = picture->AddComponent<engine::Image>();
  bgImg->preserveAspect = true;
  popup->bg = bgImg;

  Node* title = kit::Child(content, "title", {640, 180}, {0, 600});
  kit::AddImage(title, "UI/popup_title.png");
  popup->titleTxt = kit::AddLabel(title, "titleTxt", "Theme", 48, {560, 130}, {0, 12});
  popup->titleTxt->color = kit::kCream;
  Node* star = kit::Child(title, "star", {96, 96}, {-330, 40});
  kit::AddImage(star, "UI/star.png");
  star->AddComponent<AutoRotateAngle>()->myRect = star;
  Node* sparkle = kit::Child(title, "sparkle", {80, 80}, {330, 40});
  kit::AddImage(sparkle, "UI/sparkle.png");
  auto* wobble = sparkle->AddComponent<AutoRotateAngle>();
  wobble->myRect = sparkle;
  // The signs are reversed against the defaults used by the star, so the two ornaments lean in
  // opposite directions.
  wobble->startVt = {0, 0, 10};
  wobble->finishVt = {0, 0, -10};

  popup->description = kit::AddLabel(content, "description", "", 42, {840, 130}, {0, -180}, false);

  Node* row = kit::Child(content, "items", {860, 150}, {0, -340});
  auto* layout = row->AddComponent<engine::HorizontalLayoutGroup>();
  layout->spacing = 14;
  layout->childAlignment = engine::TextAnchor::MiddleCenter;
  // The number of slots made here is the most items a theme can show, since ShowItems takes its
  // limit from this list.
  for (int i = 0; i < 5; ++i) {
    Node* slot = kit::Child(row, "item" + std::to_string(i), {150, 150}, {0, 0});
    kit::AddImage(slot, "UI/cell.png");
    auto* rec = slot->AddComponent<RecommendItem>();
    Node* iconNode = kit::Child(slot, "icon", {130, 130}, {0, 0});
    auto* icon = iconNode->AddComponent<engine::Image>();
    icon->preserveAspect = true;
    rec->icon = icon;
    Node* like = kit::Child(slot, "likeGO", {52, 52}, {-52, 52});
    kit::AddImage(like, "UI/badge_like.png");
    slot->SetActive(false);
    popup->items.push_back(rec);
  }

  popup->startBtn = kit::AddButton(content, "startBtn", "UI/button_primary.png", {420, 140}, {0, -530});
  kit::AddLabel(&popup->startBtn->node(), "label", "START", 56, {360, 100}, {0, 4})->color = engine::Color::White();

  // Between the panel and the bottom banner's strip, whatever the canvas height.
  auto adSlot = [&](const char* name) {
    Node* ad = kit::Child(root, name, {1000, 200}, {0, 0});
    // Anchor and pivot both sit at the bottom centre, so the 200-high slot covers 185 to 385 above
    // the root's lower edge.
    ad->SetAnchors({0.5f, 0}, {0.5f, 0});
    ad->SetPivot({0.5f, 0});
    ad->SetAnchoredPosition({0, 185});
    kit::AddImage(ad, "UI/banner_blank.png");
    kit::AddLabel(ad, "label", "AD", 40, {200, 80}, {0, 0});
    ad->SetActive(false);
    return ad;
  };
  // Both slots take the same place, which works because Show turns on only one of them.
  popup->nativeAd = adSlot("nativeAd");
  NativeAds::BuildNativeAdView(popup->nativeAd.Get(), -1);
  popup->immersiveAd = adSlot("immersiveAd");
  NativeAds::BuildImmersiveAdView(popup->immersiveAd.Get(), "hint_popup");
  return root;
}

}  // namespace CoreUI
