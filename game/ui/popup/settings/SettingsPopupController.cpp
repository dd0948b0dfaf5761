/*
 * Connects two switches to the player record and the sound manager. Each Show reads the stored
 * statuses into the switches and binds their actions anew; a tap then writes 1 or 0 to the record
 * and, where needed, tells the sound manager. The singletons are looked up again inside each
 * action, so a tap does not depend on pointers taken when the popup opened. The layout half builds
 * both rows with one helper and hands the switches to the popup.
 */
#include "game/ui/popup/settings/SettingsPopupController.h"
#include "game/ui/base/PopupFrame.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/sound/SoundManager.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/general/UIHooks.h"
#include "game/ui/kit/UiKit.h"

namespace CoreUI {

using DataCore::DataBaseManager;
using CoreSound::SoundManager;

void SettingsPopupController::Show() {
  BasePopupController::Show();
  auto* db = DataBaseManager::Instance();
  if (soundSwitch) {
    // Without a player record the switch shows off, and a tap stores nothing.
    soundSwitch->SetData(
        db && db->GetSoundStatus() == 1,
        [] {
          // The status is stored before the sound is asked for, so the record already says on when
          // PlaySound runs.
          if (auto* d = DataBaseManager::Instance()) d->SetSoundStatus(1);
          if (auto* s = SoundManager::Instance()) s->PlaySound("Tap");
        },
        [] {
          if (auto* d = DataBaseManager::Instance()) d->SetSoundStatus(0);
        });
  }
  if (musicSwitch) {
    musicSwitch->SetData(
        db && db->GetMusicStatus() == 1,
        [] {
          // Stored first for the same reason: the music check runs against the new status.
          if (auto* d = DataBaseManager::Instance()) d->SetMusicStatus(1);
          if (auto* s = SoundManager::Instance()) s->CheckAndPlayBackgroundMusic();
        },
        [] {
          if (auto* d = DataBaseManager::Instance()) d->SetMusicStatus(0);
          if (auto* s = SoundManager::Instance()) s->StopAllSound("");
        });
  }
  RunAction(reloadBanner, "settings banner reload");
}

// ---- layout -------------------------------------------------------------------------------

namespace {

using engine::Node;
using engine::Vec2;

// Builds one labelled row and returns its switch. `icon` names the picture for the on state and
// should end in "_on", since the name for the off state is derived from it.
SwitchUIButtonController* AddSwitchRow(Node* panel, const char* name, const char* label, const char* icon, float y) {
  Node* row = kit::Child(panel, name, {760, 190}, {0, y});
  kit::AddImage(row, "UI/panel_lilac.png")->color = engine::Color::White();
  engine::Text* text = kit::AddLabel(row, "label", label, 64, {420, 150}, {-130, 0});
  text->alignment = engine::TextAlign::Left;

  engine::Button* button = kit::AddButton(row, "switch", "UI/button_round_teal.png", {160, 160}, {270, 0}, icon);
  auto* sw = button->node().AddComponent<SwitchUIButtonController>();
  sw->bgImg = button->node().GetComponent<engine::Image>();
  // The icon is looked up as a child named "icon" of the button; if there is none, iconImg stays
  // null.
  if (Node* iconNode = button->node().Find("icon")) sw->iconImg = iconNode->GetComponent<engine::Image>();
  sw->onSp = kit::Picture(panel->world(), std::string("UI/Icons/") + icon + ".png");
  // Cuts the name at its last "_on" and appends "_off": "sound_on" becomes "sound_off". A name
  // without "_on" is kept whole and just gains the ending.
  const std::string off = std::string(icon).substr(0, std::string(icon).rfind("_on")) + "_off";
  sw->offSp = kit::Picture(panel->world(), "UI/Icons/" + off + ".png");
  // Teal when on; off, the white button under the switch's grey tint.
  sw->onBgSp = kit::Picture(panel->world(), "UI/button_round_teal.png");
  sw->offBgSp = kit::Picture(panel->world(), "UI/button_round_white.png");
  return sw;
}

}  // namespace

engine::Node* BuildSettingsPopup(engine::Node* parent) {
  Node* root = parent->AddChild("settingsPop");
  root->StretchToParent();
  root->SetActive(false);  // hidden until its first Show
  auto* popup = root->AddComponent<SettingsPopupController>();

  Node* content = BuildPopupFrame(root, *popup, {{900, 720}, "UI/popup_frame.png", false, true, {0, 0}});

  AddPopupTitle(content, "Settings", 72, 330);

  // Rows are 190 high and their centres 230 apart, which leaves a gap of 40 between them.
  popup->soundSwitch = AddSwitchRow(content, "soundRow", "Sound", "sound_on", 40);
  popup->musicSwitch = AddSwitchRow(content, "musicRow", "Music", "music_on", -190);

  popup->closeBtn = kit::AddButton(content, "closeBtn", "UI/button_close.png", {110, 110}, {400, 310});
  return root;
}

}  // namespace CoreUI
