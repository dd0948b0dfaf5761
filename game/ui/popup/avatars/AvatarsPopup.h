#pragma once
// The profile popup: the chosen avatar large, a row of the eight avatar cards, the display
// name in a field with an edit button, a settings shortcut and a close button. A chosen card is
// stored at once and the home screen's avatar follows; the name is filtered and cut to eight
// characters while typing and stored on every way out, unless the field was left empty.
#include <functional>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/scene/Component.h"
#include "game/ui/base/BasePopupController.h"

namespace engine {
class Button;
class Image;
class InputField;
class Node;
class ScrollRect;
}  // namespace engine

namespace CoreUI {

class AvatarsPopup;

class AvatarItem : public engine::Component {
 public:
  int id = 0;
  engine::Ref<engine::Image> myImg;
  engine::Ref<engine::Button> myBtn;
  engine::Ref<engine::Node> selection;
  engine::Ref<AvatarsPopup> popup;

  void Init(int avatarId);
  void ShowSelection();
  void ShowNormal();
  void OnClickMyBtn();

 protected:
  void Awake() override;
};

class AvatarsPopup : public BasePopupController {
 public:
  static constexpr int LIMIT_CHARACTERS = 8;
  engine::Ref<engine::Image> currentAvatar;
  engine::Ref<engine::Button> trueCloseBtn, editBtn, settingBtn;
  engine::Ref<engine::InputField> nameInput;
  engine::Ref<engine::ScrollRect> scrollRect;
  std::vector<engine::Ref<AvatarItem>> items;
  engine::Ref<AvatarItem> currentItem;
  // The flag that keeps the keyboard's focus loss from showing an app-resume advertisement:
  // the mediation facade's IsSkipResumeAds unless these slots stand in for it (tests).
  std::function<void(bool)> setSkipResumeAds;
  std::function<bool()> isSkipResumeAds;

  void Show() override;
  void OnClickItem(int id);
  void SaveDisplayName();
  void OnClickCloseBtn();
  void OnClickEditBtn();
  void OnClickSettingButton();

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;

 private:
  void OnNameEdited(const std::string& text);
  void SkipResumeAds(bool skip);
  AvatarItem* ItemFor(int id) const;
  engine::Task ScrollToStart();
  engine::Task ClearSkipLater();
  engine::RoutineHandle scroll_, clearSkip_;
};

// The layout under `parent` (registered as "avatarsPop"); returns the popup's root, inactive.
engine::Node* BuildAvatarsPopup(engine::Node* parent);

}  // namespace CoreUI
