#pragma once
// The coordinator of the main scene: starts the application, is the one way screens and popups
// are opened (each Spawn operation asks the spawner for the instance, then shows it), holds the
// state several screens share, owns the player's doll and offers the cross-screen services
// (delayed actions, the toast, the full-screen fade, the transition, touch feedback, snow).
// Spawn operations and references arrive with their screens: each screen's file defines its own.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/tween/Sequence.h"
#include "game/extensions/BSingleton.h"

namespace engine {
class Image;
class Text;
class Canvas;
}  // namespace engine

namespace SimpleDoll {
class CharacterController;
namespace Tool {
struct ItemData;
}
}  // namespace SimpleDoll

namespace CoreUI {

class UIManager : public engine::Component, public game::BSingleton<UIManager> {
 public:
  using Action = std::function<void()>;

  UIManager() { RegisterSelf(this); }
  static UIManager* Instance() { return game::BSingleton<UIManager>::Instance(); }

  // ---- set when the main scene is built ----
  engine::Ref<engine::Image> gameBG;
  engine::Ref<SimpleDoll::CharacterController> player;
  engine::Ref<engine::Node> highestParent;
  engine::Ref<engine::Text> notiTxt;
  engine::Ref<engine::Canvas> highestCanvas;
  engine::Ref<engine::Image> fadeImg;
  std::string defaultItems;  // starter outfits, one outfit string a line
  // Touch feedback and snow are particle players; the scene wires what plays them.
  std::function<void(engine::Vec2 layoutPoint)> playTouchVfx;
  std::function<void(bool show)> showSnowVfx;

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
  bool isFirstLoading = false;
  int dropHeartValue = 0;
  int clickTabDropGift = 0;
  int lastLeaderboardUserIndex = 0;
  int leaderboardTargetBg = -1;
  bool canShowMrec = false;
  bool isLoadBgConfigCompleted = false;
  engine::RoutineHandle showNotiCorou;

  // ---- multi-screen sizing ----
  // The canvas size in layout units for an output of this many pixels.
  void MultiScreenUI(int pixelWidth, int pixelHeight);

  // ---- services ----
  void StartDelayAction(int frame, Action act);
  void StartDelayAction(float time, Action act);
  void ShowNotification(const std::string& value, float duration);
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

  // ---- the doll ----
  std::vector<const SimpleDoll::Tool::ItemData*> GetItemUse(const std::string& categoryName) const;
  // The saved outfit if there is one, else a random starter outfit.
  void ShuffleItemAtHome();
  // The starter outfits, one a line, without empty lines.
  std::vector<std::string> DefaultItemLines() const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Task DelayFrames(int frame, Action act);
  engine::Task DelayTime(float time, Action act);
  engine::Task NotificationRoutine(std::string value, float duration);
  static void RunGuarded(const Action& act, const char* what);
};

}  // namespace CoreUI
