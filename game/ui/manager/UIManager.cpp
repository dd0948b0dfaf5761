/*
 * Runs what the screens share: start-up, canvas sizing, the toast, the full-screen fade, delayed
 * callbacks and the calls passed on to the doll. Awake sizes the canvas and clears the toast and
 * the fade; Start then shows the loading screen and begins the preloads a frame later. Update
 * repeats the sizing when the output changes and answers touches. Callbacks given to the delays
 * and fades go through RunGuarded, so an exception in one is logged instead of reaching the
 * engine.
 */
#include "game/ui/manager/UIManager.h"

#include <algorithm>
#include <exception>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/scene/Canvas.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/storage/Preferences.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/character/CharacterController.h"
#include "game/ombrel_sdk/SDKManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/general/GeneralLayouts.h"
#include "game/ui/general/vfx/VFXPlayer.h"
#include "game/ui/screen/game/GameScreen.h"
#include "game/ui/general/TransitionUI.h"
#include "game/ui/screen/loading_screen/LoadingScreen.h"
#include "game/system/CONFIG.h"
#include "game/system/DataBaseManager.h"

namespace CoreUI {

using engine::Color;

namespace {

// The pixels the canvases cover: the whole output, or what the bars beside them leave.
engine::Vec2 ShownPixels(engine::World& world, const engine::Renderer& r) {
  if (auto* app = world.Get<engine::App>()) return app->ShownPixelSize();
  return {static_cast<float>(r.PixelWidth()), static_cast<float>(r.PixelHeight())};
}

// The renderer's tinted and resized copies, kept least recently used first out: 24 bytes an
// output pixel (12 MB at 540x960) hold what the dress-up screen and the doll draw at once;
// the renderer's own 64 MB filled with copies of screens left long ago.
void SizeTintedCopies(engine::Renderer& r) {
  constexpr size_t kEntries = 512, kBytesPerPixel = 24;
  // The byte limit follows the output while the entry limit stays at 512: 1080x1920 gives
  // 49,766,400 bytes. Call this again whenever the output size changes.
  r.SetTintCacheLimits(kEntries, kBytesPerPixel * size_t(r.PixelWidth()) * size_t(r.PixelHeight()));
}

}  // namespace

void UIManager::Awake() {
  // The launch counter stops at 5; first-launch advertisement rules read it.
  if (auto* db = DataCore::DataBaseManager::Instance(); db && db->store()) {
    const int opened = db->store()->GetInt(DataCore::CONFIG::KEY_OPEN_APP_TIMES, 0);
    if (opened <= 4) db->store()->SetInt(DataCore::CONFIG::KEY_OPEN_APP_TIMES, opened + 1);
  }
  if (auto* r = world().Get<engine::Renderer>()) {
    // Holds the renderer's raw size, not the shown one, because Update compares it with the raw
    // size. With the shown size stored here, bars beside the canvas would look like a resize.
    sizedFor_ = {static_cast<float>(r->PixelWidth()), static_cast<float>(r->PixelHeight())};
    const engine::Vec2 shown = ShownPixels(world(), *r);
    MultiScreenUI(static_cast<int>(shown.x + 0.5f), static_cast<int>(shown.y + 0.5f));
    SizeTintedCopies(*r);
  }
  HideNotification();
  isLoadBgConfigCompleted = false;
  if (fadeImg) fadeImg->node().SetActive(false);
  leaderboardTargetBg = -1;
}

void UIManager::SendEventStartCreateDollToAnalytics() {
  auto* db = DataCore::DataBaseManager::Instance();
  if (!db) return;
  const int n = db->GetAmountStartCreateDoll();
  // With a stored count of 10, start_doll_10 is sent and 11 is stored; from then on nothing more
  // is sent or written.
  if (n > 10) return;
  OmbrelSDK::SDKManager::AddTrackingEvent("start_doll_" + std::to_string(n));
  db->SetAmountStartCreateDoll(n + 1);
}

void UIManager::MultiScreenUI(int pixelWidth, int pixelHeight) {
  const engine::Vec2 s =
      engine::CanvasSizeFor(static_cast<float>(pixelWidth), static_cast<float>(pixelHeight), true_wid, true_hei);
  UI_Width = s.x;
  UI_Height = s.y;
  if (transitionUI) transitionUI->MultiScreen(UI_Width, UI_Height);
}

void UIManager::Start() { StartCoroutine(FirstFrame()); }

engine::Task UIManager::FirstFrame() {
  HideInterAds();
  if (loadingScr) loadingScr->Show();
  // Gives the loading screen a frame of its own before the preloads begin; without the wait, any
  // work they do at once would delay its first picture.
  co_await engine::EndOfFrame();
  PreloadAvatar();
  WaitBackgroundRemoteConfig();
  PreloadUIBackgrounds();
}

void UIManager::EndFirstLoading(bool waitMinTime) {
  try {
    if (loadingScr) loadingScr->EndFirstLoading(waitMinTime);
  } catch (...) {
    engine::log::Warn("UIManager: EndFirstLoading failed");
  }
}

void UIManager::Update() {
  // A resized window re-lays the screens for its new shape (after a running transition, which
  // resizing would cut short).
  auto* r = world().Get<engine::Renderer>();
  const bool sliding = transitionUI && transitionUI->IsLoading();
  // While a slide runs, sizedFor_ is left as it was, so the difference is still there on the first
  // update after it and the resize is made then.
  if (r && !sliding && (r->PixelWidth() != sizedFor_.x || r->PixelHeight() != sizedFor_.y)) {
    sizedFor_ = {static_cast<float>(r->PixelWidth()), static_cast<float>(r->PixelHeight())};
    SizeTintedCopies(*r);
    const engine::Vec2 shown = ShownPixels(world(), *r);
    const engine::Vec2 before{UI_Width, UI_Height};
    MultiScreenUI(static_cast<int>(shown.x + 0.5f), static_cast<int>(shown.y + 0.5f));
    // A screen built for the old shape lays itself out again (anchors do the rest).
    if ((before.x != UI_Width || before.y != UI_Height) && gameScr && gameScr->node().activeInHierarchy())
      gameScr->OnCanvasResized();
    if (before.x != UI_Width || before.y != UI_Height) ResizeLooksScreens();
  }
  // Touch feedback: a burst and a tap sound where the primary pointer went down.
  auto* events = world().Get<engine::EventSystem>();
  if (!events || !events->IsPointerDownThisFrame() || !touchVfx) return;
  touchVfx->Play(nullptr, false);
  touchVfx->node().SetAnchoredPosition(events->LastPointerDown());  // layout units from the canvas centre
  if (auto* sound = CoreSound::SoundManager::Instance()) sound->PlaySound("Tap");
}

// ---- delayed actions ----------------------------------------------------------------------

void UIManager::RunGuarded(const Action& act, const char* what) {
  if (!act) return;
  try {
    act();
  } catch (const std::exception& e) {
    engine::log::Warn("UIManager: {} failed: {}", what, e.what());
  } catch (...) {
    engine::log::Warn("UIManager: {} failed", what);
  }
}

// A count of zero or less runs act before this call returns; otherwise it runs after that many
// frame ends. The argument's type picks the overload: 2 means frames, 2.0f seconds, and a plain
// 0.5 is ambiguous and does not compile.
void UIManager::StartDelayAction(int frame, Action act) {
  if (frame <= 0) return RunGuarded(act, "delayed action");
  StartCoroutine(DelayFrames(frame, std::move(act)));
}

void UIManager::StartDelayAction(float time, Action act) {
  if (time <= 0) return RunGuarded(act, "delayed action");
  StartCoroutine(DelayTime(time, std::move(act)));
}

engine::Task UIManager::DelayFrames(int frame, Action act) {
  for (int count = 0; count < frame; ++count) co_await engine::EndOfFrame();
  RunGuarded(act, "delayed action");
}

engine::Task UIManager::DelayTime(float time, Action act) {
  co_await engine::WaitSeconds(time);
  RunGuarded(act, "delayed action");
}

// ---- the toast ----------------------------------------------------------------------------

void UIManager::TellSaveFailed() {
  // Call this after a failed write whose reward was held back, as the log line says so. Without an
  // instance the log line is still written, but no toast appears.
  engine::log::Warn("a write failed, so nothing was granted; telling the player");
  if (UIManager* ui = Instance()) ui->ShowNotification("Save failed", 1.5f);
}

void UIManager::ShowNotification(const std::string& value, float duration) {
  if (!notiTxt) return;
  StopCoroutine(showNotiCorou);
  showNotiCorou = StartCoroutine(NotificationRoutine(value, duration));
}

engine::Task UIManager::NotificationRoutine(std::string value, float duration) {
  engine::Text* t = notiTxt.Get();
  engine::Node* n = &t->node();
  // The toast's panel, when the layout gave it one, is an image on the text's own node.
  engine::Image* panel = n->GetComponent<engine::Image>();
  // The text's fade, the node's scale and the panel's fade have separate targets, so each is
  // stopped. A fade-out left from the previous toast would dim the new one and then deactivate its
  // node.
  engine::KillTweensOf(world(), t);
  engine::KillTweensOf(world(), n);
  if (panel) engine::KillTweensOf(world(), panel);
  t->color = t->color.WithAlpha(0);
  if (panel) panel->color.a = 0;
  n->SetLocalScale(0.0f);
  t->SetText(value);
  if (panel) {
    const float parentW = n->parent() ? n->parent()->Size().x : UI_Width;
    // The limit is 960 units, or less in a narrow parent: a width of 1080 gives 960, a width of
    // 720 gives 600.
    FitToast(*t, std::min(960.0f, parentW - 120));
  }
  n->SetActive(true);
  engine::DoFade(*t, 1, 0.35f).SetEase(engine::Ease::Linear);
  if (panel) engine::DoFade(*panel, 1, 0.35f).SetEase(engine::Ease::Linear);
  engine::Scale(n, 1.0f, 0.35f);
  // duration counts from the end of the 0.35 s fade-in. With 2.5 the wait is 2.85 s, and the 0.25
  // s fade-out ends about 3.1 s after the start.
  co_await engine::WaitSeconds(duration + 0.35f);
  // t and panel are raw pointers taken before the wait, and the text may have been destroyed
  // meanwhile. Leaving here keeps the fades below from using them.
  if (!notiTxt) co_return;
  engine::Ref<engine::Text> ref = notiTxt;
  if (panel) engine::DoFade(*panel, 0, 0.25f).SetEase(engine::Ease::Linear);
  engine::DoFade(*t, 0, 0.25f).SetEase(engine::Ease::Linear).OnComplete([ref] {
    if (ref) ref->node().SetActive(false);
  });
}

void UIManager::HideNotification() {
  StopCoroutine(showNotiCorou);
  showNotiCorou = {};
  if (!notiTxt) return;
  engine::KillTweensOf(world(), notiTxt.Get());
  engine::KillTweensOf(world(), &notiTxt->node());
  notiTxt->node().SetActive(false);
}

// ---- the full-screen fade -----------------------------------------------------------------

void UIManager::FadeFullScreen(Action act) {
  // The node's active state serves as the lock: it is set below and cleared when HideFade
  // completes. Until then a further call returns without running its action.
  if (!fadeImg || fadeImg->node().activeSelf()) return;  // a second tap never runs it twice
  engine::KillTweensOf(world(), fadeImg.Get());
  fadeImg->color.a = 0;
  fadeImg->node().SetActive(true);
  engine::DoFade(*fadeImg, 1, 0.5f).SetEase(engine::Ease::Linear).OnComplete([act] {
    RunGuarded(act, "fade callback");
  });
}

void UIManager::HideFade(Action act) {
  if (!fadeImg || !fadeImg->node().activeSelf()) return RunGuarded(act, "fade callback");
  engine::KillTweensOf(world(), fadeImg.Get());
  engine::Ref<engine::Image> ref = fadeImg;
  engine::DoFade(*fadeImg, 0, 0.5f).SetEase(engine::Ease::Linear).OnComplete([ref, act] {
    // The node is deactivated before act runs, so act may itself call FadeFullScreen and have it
    // accepted.
    if (ref) ref->node().SetActive(false);
    RunGuarded(act, "fade callback");
  });
}

// ---- scene helpers ------------------------------------------------------------------------

void UIManager::SetHighestParent(engine::Node* object) {
  if (object && highestParent) object->SetParent(highestParent.Get(), true);
}

void UIManager::ShowSnow() {
  if (snowVfx) snowVfx->Play(nullptr, true);
}

void UIManager::HideSnow() {
  if (snowVfx) snowVfx->node().SetActive(false);
}

// ---- the doll -----------------------------------------------------------------------------

std::vector<const SimpleDoll::Tool::ItemData*> UIManager::GetItemUse(const std::string& categoryName) const {
  std::vector<const SimpleDoll::Tool::ItemData*> out;
  if (!player) return out;
  for (const auto* item : player->GetItemUse(categoryName)) {
    // Null entries and entries lacking a name or category are dropped, so callers can use each
    // pointer without a null test.
    if (item && !item->itemName.empty() && !item->categoryName.empty()) out.push_back(item);
  }
  return out;
}

void UIManager::ChangeItem(const SimpleDoll::Tool::ItemData& item) {
  if (player) player->ChangeItem(item);
}
void UIManager::RemoveItem(const SimpleDoll::Tool::ItemData& item) {
  if (player) player->RemoveItem(item);
}
void UIManager::SaveDataMain() {
  if (player) player->SaveDataMain();
}
void UIManager::RandomAllItem() {
  if (player) player->RandomAllItem();
}
std::string UIManager::GetDataAllItem() const { return player ? player->GetDataAllItem() : std::string(); }
void UIManager::QuickSetItem(const std::string& combinedSkins) {
  if (player) player->QuickSetItem(combinedSkins);
}
void UIManager::ResetItem() {
  if (player) player->ResetItem();
}
void UIManager::ReloadItem() {
  if (player) player->ReloadItem();
}
void UIManager::ChangeAnimation(int index, bool backToIdle, bool isLoop) {
  if (player) player->ChangeAnimation(index, backToIdle, isLoop);
}

engine::Vec2 UIManager::GetRectPositionMouse(engine::Vec2 screenPixels) const {
  auto* r = world().Get<engine::Renderer>();
  return r ? r->PixelToLayout(screenPixels) : screenPixels;
}

// Splits the packaged text into outfits, one a line, dropping a trailing carriage return and
// skipping blank lines. The five characters a, CR, LF, LF, b give the pieces "a", empty and "b",
// so two lines come back.
std::vector<std::string> UIManager::DefaultItemLines() const {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= defaultItems.size()) {
    size_t end = defaultItems.find('\n', start);
    // The last line has no newline after it, so its end becomes the text's size and start then
    // passes that size, ending the loop. Left at npos, end + 1 would wrap to 0 and start over.
    if (end == std::string::npos) end = defaultItems.size();
    std::string line = defaultItems.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

void UIManager::ShuffleItemAtHome() {
  if (!player) return;
  auto* db = DataCore::DataBaseManager::Instance();
  // A saved outfit takes precedence over the random one. With no database the code goes on to the
  // starter outfits, as it does when nothing is saved.
  if (db && !db->GetItemCharacter().empty()) {
    player->ReloadItem();
    return;
  }
  const auto lines = DefaultItemLines();
  if (lines.empty()) {
    player->ReloadItem();  // no starter outfits packaged: the default outfit
    return;
  }
  // Relies on Range leaving out its upper bound: three lines give an index from 0 to 2. The empty
  // case has to be handled before this, as there would be no valid index.
  player->QuickSetItem(lines[world().gameRandom.Range(0, static_cast<int>(lines.size()))]);
}

}  // namespace CoreUI
