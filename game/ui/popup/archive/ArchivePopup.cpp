/*
 * Shows one saved look and routes what the player does with it. Show records the look's id, and
 * the handlers work on that id from then on. Text edits are only filtered as they are typed; the
 * name reaches the database through SaveDisplayName, which the close, wear, edit and delete
 * handlers call first and which also runs when the popup is disabled or destroyed. Wearing and
 * editing both load the stored outfit onto the shared doll before moving to another screen.
 * BuildArchivePopup makes the nodes and fills the references that Awake connects.
 */
#include "game/ui/popup/archive/ArchivePopup.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/extensions/NameFilter.h"
#include "game/ombrel_sdk/mediation/MediationManager.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/base/PopupFrame.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/manager/AssetsManager.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/archives/ArchivesScreen.h"

namespace CoreUI {

namespace {
// Can be null, so callers check the result before using it.
DataCore::DataBaseManager* ArchiveDb() { return DataCore::DataBaseManager::Instance(); }
}  // namespace

// Connects only the references that are already set, so the layout has to be filled in before this
// runs. Both input events go to the same filter; neither stores the name.
void ArchivePopup::Awake() {
  if (okBtn) okBtn->AddListener([this] { OnClickOkButton(); });
  if (editBtn) editBtn->AddListener([this] { OnClickEditButton(); });
  if (deleteBtn) deleteBtn->AddListener([this] { OnClickDeleteButton(); });
  if (trueCloseBtn) trueCloseBtn->AddListener([this] { OnClickCloseBtn(); });
  if (editNameBtn) editNameBtn->AddListener([this] { OnClickEditNameBtn(); });
  if (nameInput) {
    nameInput->onValueChanged.AddListener([this](const std::string& t) { OnNameEdited(t); });
    nameInput->onEndEdit.AddListener([this](const std::string& t) { OnNameEdited(t); });
  }
}

// Fills the popup for look `id` before the base class shows it. Without a database the name field
// is left empty.
void ArchivePopup::Show(int id, std::shared_ptr<engine::Sprite> avatar) {
  myId = id;
  if (nameInput) nameInput->characterLimit = LIMIT_CHARACTERS;
  if (currentAvatar) currentAvatar->sprite = std::move(avatar);
  if (nameInput) {
    auto* db = ArchiveDb();
    // Set without notifying, so that filling the field does not count as typing: OnNameEdited
    // would raise the flag that skips resume ads.
    nameInput->SetTextWithoutNotify(game::GetFixedInputValue(db ? db->GetArchiveName(id) : std::string(), 200));
  }
  BasePopupController::Show();
  if (UIManager* ui = UIManager::Instance()) ui->ReloadBanner();
}

// Runs on each change and again at the end of an edit. The field is rewritten only when the filter
// changed something, and without notifying, so the correction does not call this method again.
void ArchivePopup::OnNameEdited(const std::string& text) {
  try {
    OmbrelSDK::MediationManager::IsSkipResumeAds = true;
    const std::string fixed = game::GetFixedInputValue(text, LIMIT_CHARACTERS);
    if (nameInput && fixed != nameInput->text()) nameInput->SetTextWithoutNotify(fixed);
  } catch (const std::exception& e) {
    engine::log::Warn("ArchivePopup: filtering the name failed: {}", e.what());
  }
}

// Can be called repeatedly: a name equal to the stored one is not written again, so the call from
// OnDisable after a close normally costs no second write. An empty field, or an id of 0 (the value
// before Show), stores nothing.
void ArchivePopup::SaveDisplayName() {
  try {
    if (nameInput && !nameInput->text().empty() && myId > 0) {
      const std::string name = game::GetFixedInputValue(nameInput->text(), LIMIT_CHARACTERS);
      // A name of nothing but refused characters is not stored: the previous one stays.
      auto* db = ArchiveDb();
      // The tests run left to right, so the write is attempted only for a usable, changed name,
      // and the toast appears only when that write fails.
      if (!name.empty() && db && name != db->GetArchiveName(myId) && !db->SetArchiveName(myId, name))
        UIManager::TellSaveFailed();
    }
  } catch (const std::exception& e) {
    engine::log::Warn("ArchivePopup: storing the name failed: {}", e.what());
  }
  // Has its own try block, so the gallery is refreshed even when storing the name threw.
  try {
    UIManager* ui = UIManager::Instance();
    if (ui && ui->archivesScr) ui->archivesScr->Refresh();
  } catch (const std::exception& e) {
    engine::log::Warn("ArchivePopup: refreshing the gallery failed: {}", e.what());
  }
}

void ArchivePopup::OnClickCloseBtn() {
  if (isScaling) return;
  SaveDisplayName();
  ClosePopup(nullptr);
}

// Puts the look on the doll now and leaves saving it to WearNextFrame. Ignored while the popup is
// scaling, as are close, edit and delete.
void ArchivePopup::OnClickOkButton() {
  if (isScaling) return;
  UIManager* ui = UIManager::Instance();
  auto* db = ArchiveDb();
  if (!ui || !db) return;
  SaveDisplayName();
  ui->QuickSetItem(db->GetArchivesFullItem(myId));
  StartCoroutine(WearNextFrame());
}

// Resumes one frame after the outfit was set, then saves it as the doll's current one. A failed
// write of the chosen outfit id only shows the toast; the move to the home screen still goes
// ahead.
engine::Task ArchivePopup::WearNextFrame() {
  co_await engine::NextFrame();
  UIManager* ui = UIManager::Instance();
  auto* db = ArchiveDb();
  if (!ui || !db) co_return;
  ui->SaveDataMain();
  if (!db->SetChoosedOutfitId(myId)) UIManager::TellSaveFailed();
  // The transition's second callback runs later, so it holds a reference it can test instead of a
  // bare `this`. Deactivating the node there also triggers OnDisable.
  engine::Ref<ArchivePopup> self(this);
  ui->ShowTransition([] { UIManager::Instance()->SpawnHomeScreen(); },
                     [self] {
                       if (UIManager* u = UIManager::Instance()) u->ShuffleItemAtHome();
                       if (self) self->node().SetActive(false);
                     },
                     0.75f);
}

void ArchivePopup::OnClickEditButton() {
  if (isScaling) return;
  SaveDisplayName();
  // Copied before the popup closes and the screens are released, so the steps below do not depend
  // on this object's field.
  const int id = myId;
  ClosePopup(nullptr);
  UIManager* ui = UIManager::Instance();
  auto* db = ArchiveDb();
  if (!ui) return;
  ui->themeId = -1;
  if (auto* am = AssetsManager::Instance()) am->ReleaseAllScreen();
  // The doll is dressed before the game screen is spawned. Without a database it keeps its present
  // outfit and the screen still opens.
  if (db) ui->QuickSetItem(db->GetArchivesFullItem(id));
  ui->SetDefaultDropGift();
  ui->SpawnGameScreen(id);
}

// Deletes nothing itself: it stores any pending name and hands the id to the confirm popup.
void ArchivePopup::OnClickDeleteButton() {
  if (isScaling) return;
  SaveDisplayName();
  if (UIManager* ui = UIManager::Instance()) ui->SpawnConfirmPopup(myId);
}

void ArchivePopup::OnClickEditNameBtn() {
  if (nameInput) nameInput->ActivateInputField();
  OmbrelSDK::MediationManager::IsSkipResumeAds = true;
}

// Acts only when focus comes back to a visible popup while the skip flag is up. The earlier timer
// is stopped first, so focus regained at 0 s and again at 0.3 s lowers the flag at 0.85 s, not at
// 0.55 s.
void ArchivePopup::OnApplicationFocus(bool focused) {
  if (!focused || !node().activeInHierarchy() || !OmbrelSDK::MediationManager::IsSkipResumeAds) return;
  StopCoroutine(clearSkip_);
  clearSkip_ = StartCoroutine(ClearSkipLater());
}

// The flag stays up for a short real-time delay after focus returns, so a resume ad requested in
// that moment can still see it.
engine::Task ArchivePopup::ClearSkipLater() {
  co_await engine::WaitSecondsRealtime(0.55f);
  OmbrelSDK::MediationManager::IsSkipResumeAds = false;
}

void ArchivePopup::OnDisable() { SaveDisplayName(); }
void ArchivePopup::OnDestroy() { SaveDisplayName(); }

// ---- layout -------------------------------------------------------------------------------

engine::Node* BuildArchivePopup(engine::Node* parent) {
  using engine::Node;
  Node* root = parent->AddChild("archivePop");
  root->StretchToParent();
  // Made inactive before the component is added: the popup stays hidden until shown, and its
  // references are filled in below.
  root->SetActive(false);
  auto* popup = root->AddComponent<ArchivePopup>();

  Node* content = BuildPopupFrame(root, *popup, {{900, 1170}, "UI/popup_frame.png", false, true, {0, 40}});
  popup->trueCloseBtn = kit::AddButton(content, "trueCloseBtn", "UI/button_close.png", {110, 110}, {390, 525});

  Node* big = kit::Child(content, "currentAvatar", {620, 620}, {0, 130});
  kit::AddImage(big, "UI/cell.png");
  Node* pic = kit::Child(big, "picture", {590, 590}, {0, 0});
  auto* img = pic->AddComponent<engine::Image>();
  img->preserveAspect = true;
  img->raycastTarget = false;
  popup->currentAvatar = img;

  Node* plate = kit::Child(content, "namePlate", {640, 120}, {0, -250});
  kit::AddImage(plate, "UI/name_plate.png", true);
  Node* field = kit::Child(plate, "nameInput", {480, 100}, {-50, 0});
  auto* fieldImg = field->AddComponent<engine::Image>();
  // Fully transparent but still a raycast target, which gives the input field an area to tap
  // without drawing over the plate.
  fieldImg->color = engine::Color::White().WithAlpha(0);
  fieldImg->raycastTarget = true;
  auto* input = field->AddComponent<engine::InputField>();
  input->textComponent = kit::AddLabel(field, "text", "", 52, {480, 100}, {0, 0});
  input->textComponent->color = kit::kCream;
  input->placeholder = kit::AddLabel(field, "placeholder", "Look name", 48, {480, 100}, {0, 0}, false);
  input->placeholder->color = kit::kCream.WithAlpha(0.6f);
  input->caretColor = kit::kCream;
  input->characterLimit = ArchivePopup::LIMIT_CHARACTERS;
  popup->nameInput = input;
  popup->editNameBtn = kit::AddButton(plate, "editNameBtn", "UI/button_round_rose.png", {96, 96}, {260, 0}, "smile");

  // The three action buttons are 250 wide and placed 280 apart, which leaves 30 between
  // neighbours.
  popup->deleteBtn = kit::AddButton(content, "deleteBtn", "UI/button_secondary.png", {250, 120}, {-280, -430});
  kit::AddLabel(&popup->deleteBtn->node(), "label", "DELETE", 40, {220, 80}, {0, 4});
  popup->editBtn = kit::AddButton(content, "editBtn", "UI/button_secondary.png", {250, 120}, {0, -430});
  kit::AddLabel(&popup->editBtn->node(), "label", "EDIT", 40, {220, 80}, {0, 4});
  popup->okBtn = kit::AddButton(content, "okBtn", "UI/button_primary.png", {250, 120}, {280, -430});
  kit::AddLabel(&popup->okBtn->node(), "label", "WEAR", 40, {220, 80}, {0, 4})->color = engine::Color::White();
  return root;
}

}  // namespace CoreUI
