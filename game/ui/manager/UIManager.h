#pragma once
// The coordinator of the main scene: starts the application, is the one way screens and popups
// are opened (each Spawn operation asks the spawner for the instance, then shows it), holds the
// state several screens share, owns the player's doll and offers the cross-screen services
// (delayed actions, the toast, the full-screen fade, the transition, touch feedback, snow).
// Spawn operations and references arrive with their screens: each screen's file defines its own.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/scene/Component.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/tween/Sequence.h"
#include "game/extensions/BSingleton.h"
#include "game/ui/manager/BackgroundConfigData.h"

namespace engine {
class Image;
class Text;
class Canvas;
struct Sprite;
}  // namespace engine

namespace engine {
struct Bitmap;
}

namespace SimpleDoll {
class CharacterController;
struct ShotTexture;
namespace Tool {
struct ItemData;
}
}  // namespace SimpleDoll

namespace CoreUI {

class ArchivePopup;
class ArchivesScreen;
class ArchiveWorker;
class AvatarsPopup;
class BGSelectionScreen;
class CollectionScreen;
class RateView;
class BuyItemPopup;
class ConfirmPopup;
class GameScreen;
class GiftDropPopup;
class HintPopup;
class HomeScreen;
class ListVFXController;
class LoadingScreen;
class RandomThemeScreen;
class PKScreen;
class ScoringScreen;
class PKCompletedScreen;
class SettingsPopupController;
class TransitionUI;
class LeaderboardProgress;
class RankingPopupController;
class DailyBonusPopupController;
class FurnitureScreen;
class InsideRoomScreen;
class InsideRoom;
class InsideRoomPopup;

class UIManager : public engine::Component, public game::BSingleton<UIManager> {
 public:
  using Action = std::function<void()>;

  UIManager() { RegisterSelf(this); }
  static UIManager* Instance() { return game::BSingleton<UIManager>::Instance(); }

  // ---- set when the main scene is built ----
  engine::Ref<TransitionUI> transitionUI;
  engine::Ref<LoadingScreen> loadingScr;
  engine::Ref<engine::Image> gameBG;
  engine::Ref<SimpleDoll::CharacterController> player;
  engine::Ref<engine::Node> highestParent;
  engine::Ref<engine::Text> notiTxt;
  engine::Ref<engine::Canvas> highestCanvas;  // its view converts touch positions
  engine::Ref<engine::Image> fadeImg;
  std::string defaultItems;  // starter outfits, one outfit string a line
  engine::Ref<ListVFXController> touchVfx;  // the burst where the screen is touched
  engine::Ref<ListVFXController> snowVfx;   // the home screen's looping snow
  engine::TexturePtr defaultArchiveTex;     // a look's picture when its screenshot fails

  // ---- values set at construction ----
  const std::string HOME_BG = "HOME_BG", PROGRESS_BG = "PROGRESS_BG", WIN_BG = "WIN_BG", LOSE_BG = "LOSE_BG",
                    GALLERY_BG = "GALLERY_BG", RANROMTHEME_BG = "RANROMTHEME_BG", INGAME_BG = "INGAME_BG";
  const std::vector<int> lstSwitchBg{3, 5, 7, 9};
  const float playerDuration = 0.5f;
  const float true_wid = 1080, true_hei = 1920;

  // ---- run-time state shared between screens ----
  float UI_Width = 1080, UI_Height = 1920;
  int themeId = -1;
  int selectedThemeId = 0;
  int editArchiveId = -1;
  std::string opponentName;
  std::shared_ptr<engine::Sprite> opponentAvatar;  // the rival's picture, as the draw left it
  bool isFirstLoading = false;
  int dropHeartValue = 0;
  int clickTabDropGift = 0;
  int lastLeaderboardUserIndex = 0;
  int leaderboardTargetBg = -1;
  bool canShowMrec = false;
  bool isLoadBgConfigCompleted = false;
  engine::RoutineHandle showNotiCorou;

  // ---- references to spawned instances (empty until made, empty again once released) ----
  engine::Ref<HomeScreen> homeScr;
  engine::Ref<GameScreen> gameScr;
  engine::Ref<BuyItemPopup> buyItemPop;
  engine::Ref<ConfirmPopup> confirmPop;
  engine::Ref<GiftDropPopup> dropGiftPop;
  engine::Ref<SettingsPopupController> settingsPop;
  engine::Ref<HintPopup> hintPop;
  engine::Ref<AvatarsPopup> avatarsPop;
  engine::Ref<RateView> rateView;
  engine::Ref<RandomThemeScreen> randThemeScr;
  engine::Ref<PKScreen> pkScr;
  engine::Ref<ScoringScreen> scoringScr;
  engine::Ref<PKCompletedScreen> pkCompletedScr;
  engine::Ref<LeaderboardProgress> leaderboardScr;
  engine::Ref<RankingPopupController> leaderboardPop;
  engine::Ref<DailyBonusPopupController> dailyPop;
  engine::Ref<FurnitureScreen> furnitureScr;
  engine::Ref<InsideRoomScreen> insideRoomScr;
  engine::Ref<InsideRoom> insideRoom;  // the room's content while the player is in it
  engine::Ref<InsideRoomPopup> insideRoomPop;
  engine::Ref<BGSelectionScreen> bgSelectionScr;
  engine::Ref<ArchivesScreen> archivesScr;
  engine::Ref<ArchivePopup> archivePop;
  engine::Ref<CollectionScreen> collectionScr;

  // ---- opening screens and popups (UIManager.Spawn.cpp) ----
  // Whether the spawner can make this layout key at all (its builder is registered).
  bool CanSpawn(const std::string& key) const;
  // The toast for a screen or popup that is not in the game yet.
  static constexpr const char* COMING_SOON = "Coming soon";
  static constexpr float COMING_SOON_SECONDS = 1.0f;
  // CanSpawn, telling the player "Coming soon" when the key cannot be made. Every spawn
  // operation goes through it, so a screen that lands is reached without touching this.
  bool CheckSpawnable(const std::string& key);
  void SpawnHomeScreen();
  // Screens whose controllers land with their own parts: the operation already asks the
  // spawner for the layout, which is made as soon as its builder is registered.
  void SpawnGameScreen(int editArchiveId);
  void SpawnGameScreen(const std::string& tempCostumes);
  void SpawnSettingsPopup();
  void SpawnBGSelectionScreen();
  void SpawnPKScreen();
  void SpawnHintPopup(int themeId);
  void SpawnPKCompletedScreen(bool isWin);
  void SpawnScoringScreen(int bonusPoint);
  void SpawnConfirmPopup(int deleteId);
  // `grant` stores the item and is written together with the debit (see BuyItemPopup).
  void SpawnBuyItemPopup(int cost, Action completedAct, std::function<bool()> grant = nullptr);
  void SpawnDropGiftPopup(int value);
  void SpawnLeaderboardProgress(bool isShowNewCostumes);
  void SpawnArchivePopup(int id, std::shared_ptr<engine::Sprite> avatar);
  void SpawnInsideRoomScreen(int id);
  void SpawnInsideRoomPopup(int id);
  // The opponent doll of a battle, made from its layout under the loose-asset layer.
  void SpawnOpponent();
  void SpawnArchivesScreen();
  void SpawnRandomThemeScreen();
  void SpawnDailyBonusPopup();
  void SpawnLeaderBoardPopup();
  void SpawnAvatarsPopup();
  void SpawnRateView();
  void SpawnCollectionScreen();
  void SpawnFurnitureScreen();

  // ---- start-up and the transition ----
  void EndFirstLoading(bool waitMinTime);
  void OnShowHomeScreen();
  void ShowTransition(Action act1, Action act2, float timeWait);
  void HideTransition(Action act);
  // Advertisement hooks: the main scene points them at the service layer; unset, each is a
  // no-op. Callers never depend on them, so a failing hook is logged and ignored.
  std::function<void()> hideInterAdsHook;
  std::function<void()> showInterAdsHook;
  std::function<bool()> isInteAdsLoadingActiveHook;
  void HideInterAds() { RunGuarded(hideInterAdsHook, "HideInterAds"); }
  // The paced interstitial request of the screens.
  void ShowInterAds() { RunGuarded(showInterAdsHook, "ShowInterAds"); }
  // The collapsible banner's reload when a screen or popup shows.
  std::function<void()> reloadBannerHook;
  void ReloadBanner() { RunGuarded(reloadBannerHook, "ReloadBanner"); }
  // The medium-rectangle ad shown or hidden.
  std::function<void(bool show)> showMrecHook;
  void ShowMrec(bool show) {
    RunGuarded([this, show] {
      if (showMrecHook) showMrecHook(show);
    }, "ShowMrec");
  }
  // The collapsible banner stops reloading while the result screen shows the medium rectangle.
  std::function<void()> stopReloadingBannerHook;
  void StopReloadingBanner() { RunGuarded(stopReloadingBannerHook, "StopReloadingBanner"); }
  // The resume interstitial when the player comes back to the game.
  std::function<void()> showResumeAdsHook;
  void ShowResumeAds() { RunGuarded(showResumeAdsHook, "ShowResumeAds"); }
  // Whether the dimming overlay before an interstitial is up.
  bool IsInteAdsLoadingActive() const {
    try {
      return isInteAdsLoadingActiveHook && isInteAdsLoadingActiveHook();
    } catch (...) {
      return false;
    }
  }
  // A full-screen advertisement opens / closes: nothing to stop or restart on a desktop.
  void PauseAppWhenShowAd() {}
  void UnpauseAppWhenCloseAd() {}
  void SendEventStartCreateDollToAnalytics();

  // ---- multi-screen sizing ----
  // The canvas size in layout units for an output of this many pixels.
  void MultiScreenUI(int pixelWidth, int pixelHeight);

  // ---- services ----
  void StartDelayAction(int frame, Action act);
  void StartDelayAction(float time, Action act);
  void ShowNotification(const std::string& value, float duration);
  // The toast for a purchase, reward or claim that was not granted because its write failed.
  static void TellSaveFailed();
  void HideNotification();
  void FadeFullScreen(Action act);
  void HideFade(Action act);
  void SetHighestParent(engine::Node* object);
  void SetDefaultDropGift() {
    dropHeartValue = 0;
    clickTabDropGift = 0;
  }
  void ShowSnow();
  void HideSnow();

  // ---- saved looks and photos (UIManager.Archives.cpp) ----
  using Picture = std::shared_ptr<engine::Sprite>;
  using SaveAct = std::function<void(bool ok)>;
  static constexpr const char* ALBUM_NAME = "Pastelia";
  static constexpr const char* SAVE_UNSUCCESSFUL = "Save Unsuccessful";
  static constexpr const char* UNABLE_TO_SAVE = "Unable To Save";
  static constexpr const char* SAVED_TO_LIBRARY = "Saved To Library";
  // The per-application writable folder (the profile); set by the main scene.
  std::string persistentDataPath;
  // The pictures folder the album lives in; empty: PhotoAlbum::PicturesDir() at each save.
  std::string picturesDir;
  // Virtual clock: a frame first waits for the encodes and reads in flight, so a save lands on
  // the next frame however fast the machine is.
  bool settleArchiveWork = false;
  engine::TexturePtr thumbnailTexture;               // the last thumbnail made
  std::shared_ptr<const engine::Bitmap> defaultArchivePixels;  // the placeholder's pixels
  std::string GetThumbnailPath(int id);
  std::string GetScreenshotPath(int id);
  void SaveToArchives(SaveAct act, int bgId);
  void SavedToArchives(std::shared_ptr<const SimpleDoll::ShotTexture> tex, SaveAct act, int bgId);
  // The picture scaled to exactly targetX x targetY (a copy at the same size when they match).
  static engine::Bitmap Resize(const engine::Bitmap& source, int targetX, int targetY);
  void DeleteArchiveFile(int id);
  // Reads and decodes the file now (by content); the placeholder when it cannot.
  Picture LoadSpriteByPath(const std::string& path);
  // The same, read and decoded on the worker, at most `maxSide` pixels on a side; `done` runs on
  // the main thread with the picture (the placeholder for a damaged file), unless `owner` expired.
  void LoadSpriteByPathAsync(const std::string& path, int maxSide, std::weak_ptr<const void> owner,
                             std::function<void(Picture)> done);
  Picture DefaultArchivePicture() const;
  // The look as a photo in the device album; `act` hears whether it was written.
  void SaveToGallery(SaveAct act);
  void SaveToGallery(Action done) {
    SaveToGallery(SaveAct([done](bool) { RunGuarded(done, "SaveToGallery callback"); }));
  }
  // Saves, reads and encodes still running on the worker.
  int ArchiveWorkInFlight() const;
  // The studio, the gallery and the collection laid out again for a new canvas shape.
  void ResizeLooksScreens();

  // ---- backgrounds, avatars and image loading (UIManager.Backgrounds.cpp) ----
  // Every background's file is known from the start (BackgroundFile); only the few shown or
  // asked for last are kept decoded, here, the least recently used going first. Each is a
  // full-screen picture (8 MB at 1080x1920): twenty decoded for the whole run were most of the
  // game's memory.
  static constexpr size_t DECODED_BACKGROUNDS = 2;
  std::map<std::string, Picture> dicBackground;
  std::map<int, Picture> dicAvatars;
  AllBackgroundConfigData bgConfigData;
  std::string applicationVersion = "0.1.0";

  void SetBG(Picture sp2);
  void SetHomeBG();
  void SetInGameBG();
  void SetWinBG();
  void SetLoseBG();
  void SetLeaderboardBG();
  void SetGalleryBG();
  void SetRandomThemeBG();
  void SetFurnitureBg();
  void SetFirstBG(int id);
  void SetSecondBG(int id);
  Picture GetBG() const;
  // The file the background under `key` shows: a screen's own picture, or a theme's ("3",
  // "3_1") unless the remote configuration replaces it.
  std::string BackgroundFile(const std::string& key) const;
  // The key of the background a battle on theme `id` shows (its second picture once chosen).
  std::string ThemeBackgroundKey(int id) const;
  // Decodes the background under `key` on a worker into the cache without showing it, so the
  // screen that shows it next (after no transition) has it on its first frame.
  void PrepareBackground(const std::string& key);
  void LoadImagePackaged(engine::Image* img, const std::string& path, Action act);
  std::string GetFileLocationPackaged(const std::string& path) const;
  void LoadCharacterAvatar(engine::Image* img, int id, Action act);
  void PreloadAvatar();
  void PreloadUIBackgrounds();
  void WaitBackgroundRemoteConfig();
  void BackgroundRemoteConfigHandle(const std::string& json);

  // ---- doll placement (UIManager.Doll.cpp) ----
  void SetPlayerPosInFirstLoading();
  void SetPlayerPosInHome();
  void SetPlayerPosInBGSelection();
  void SetPlayerPosInGameUp();
  void SetPlayerPosInGameDown();
  void SetPlayerPosInScoring();
  void SetPlayerPosInComplete(bool isWin);
  void SetPlayerPosInFurniture();
  void MovingPlayerInFurniture(float posX);
  float GetMulPosInBattle() const { return 2.3333333f / (UI_Height / UI_Width); }
  void ShowPlayer();
  void HidePlayer();

  // ---- the doll (forwarded to `player`) ----
  void ChangeItem(const SimpleDoll::Tool::ItemData& item);
  void RemoveItem(const SimpleDoll::Tool::ItemData& item);
  void SaveDataMain();
  void RandomAllItem();
  std::string GetDataAllItem() const;
  void QuickSetItem(const std::string& combinedSkins);
  void ResetItem();
  void ReloadItem();
  void ChangeAnimation(int index, bool backToIdle, bool isLoop);
  // Where a screen point (pixels) lands in the touch effect's parent rectangle, layout units.
  engine::Vec2 GetRectPositionMouse(engine::Vec2 screenPixels) const;
  engine::Ref<SimpleDoll::CharacterController> opponent;
  std::vector<const SimpleDoll::Tool::ItemData*> GetItemUse(const std::string& categoryName) const;
  // The saved outfit if there is one, else a random starter outfit.
  void ShuffleItemAtHome();
  // The starter outfits, one a line, without empty lines.
  std::vector<std::string> DefaultItemLines() const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  bool toldUnsaved_ = false;
  std::shared_ptr<ArchiveWorker> archiveWorker_;
  std::map<std::string, Picture> thumbCache_;  // decoded cell pictures by path
  std::vector<std::string> bgRecent_;          // dicBackground's keys, least recently used first
  void KeepBackground(const std::string& key, Picture p);
  void TouchBackground(const std::string& key);
  void ShowBackground(const std::string& key);
  std::vector<std::string> thumbCacheOrder_;
  ArchiveWorker& Worker();
  void SettleArchiveWork();
  void ForgetThumbnail(const std::string& path);
  void TellSaved(const char* text, SaveAct act, bool ok);
  engine::Task FirstFrame();
  engine::Vec2 sizedFor_{0, 0};  // the output's pixel size the canvas sizes were made for
  engine::Task DelayFrames(int frame, Action act);
  engine::Task DelayTime(float time, Action act);
  engine::Task NotificationRoutine(std::string value, float duration);
  static void RunGuarded(const Action& act, const char* what);
};

}  // namespace CoreUI
