#pragma once
// The draw that opens every battle: the player's plate and a question mark slide in and meet at
// the VS emblem, then a highlight runs over the ten theme cards and stops on the battle's theme
// while the opponent's plate flips through eight rivals. The theme, the rival's name and picture
// are left on the coordinator for the intro, the dress-up screen and the scoring.
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class Image;
class Node;
class Text;
}  // namespace engine

namespace CoreUI {

class PKAvatarItem;
class SingleVFXController;
class ThemeItem;

class RandomThemeScreen : public engine::Component {
 public:
  // ---- set by the layout ----
  engine::Ref<PKAvatarItem> leftAvatar, rightAvatar;
  engine::Ref<engine::Node> vsGO;
  engine::Ref<engine::Image> avatarBg;
  engine::Ref<engine::Button> startBtn;
  engine::Ref<engine::Node> leftName, rightName;
  std::vector<engine::Ref<ThemeItem>> items;
  engine::Ref<SingleVFXController> vsFlash;
  engine::Ref<engine::Node> immersiveAd;
  // The name list's text ("Name.txt"), read when the layout is built.
  std::string nameText;

  // ---- while drawing ----
  std::string opponentName;
  int opponentId = 0;
  engine::RoutineHandle randomThemeCorou;

  void Show();
  void OnClickStartButton();
  // The card index the draw ends on, for the card the shuffle reached (see ThemeDraw).
  int GetFinalBackgroundIndex(int sourceIndex);
  // Remotely replaced themes take their new title and picture.
  void BackgroundRemoteConfigHandle();

 protected:
  void Awake() override;

 private:
  void CheckShowNativeAd();
  void HideNativeAds();
  void SetDefault();
  engine::Task Step1();
  engine::Task RoutineRandomTheme();
  engine::Task RandomTheme();
  engine::Task RandomOpponent();
  void StartRandomOpponent();
  void ShowOpponent(int index);
  void StopDraws();

  engine::RoutineHandle step1_, opponentCorou_, autoStart_;
  struct Pair {
    std::string name;
    int avatarId;
  };
  std::vector<Pair> opponents_;
  bool leaving_ = false;
};

// The draw's layout, registered under "randThemeScr".
engine::Node* BuildRandomThemeScreen(engine::Node* parent);

}  // namespace CoreUI
