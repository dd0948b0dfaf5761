/*
 * Lets the player pick an avatar and edit the display name. Show fills the large picture, the name
 * and the row of cards from the database, then opens the popup. A tap on a card goes from
 * AvatarItem to AvatarsPopup::OnClickItem, which stores the id first and changes the pictures only
 * if that did not fail. The name is filtered while typing and stored by SaveDisplayName when the
 * popup closes, opens the settings, or is disabled or destroyed. BuildAvatarsPopup creates the
 * cards in id order, which Show relies on.
 */
#include "game/ui/popup/avatars/AvatarsPopup.h"
#include "game/ui/base/PopupFrame.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/extensions/NameFilter.h"
#include "game/ombrel_sdk/mediation/MediationManager.h"
#include "game/system/CONFIG.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/general/UIHooks.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/game/GameServices.h"
#include "game/ui/screen/home/HomeScreen.h"

namespace CoreUI {

namespace {

// Can be null, so callers check the result or fall back to a default.
DataCore::DataBaseManager* AvatarsDb() { return DataCore::DataBaseManager::Instance(); }

// Falls back to 1, the id of the first card, when there is no database.
int StoredAvatarId() {
  auto* db = AvatarsDb();
  return db ? db->GetAvatarId() : 1;
}

// Runs `fn` at once and turns anything it throws into a warning, so the caller carries on with its
// next step. Since `fn` has finished by the time this returns, callers may capture locals by
// reference.
template <typename Fn>
void Guarded(const char* what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    engine::log::Warn("AvatarsPopup: {} failed: {}", what, e.what());
  } catch (...) {
    engine::log::Warn("AvatarsPopup: {} failed", what);
  }
}

}  // namespace

// ---- AvatarItem ---------------------------------------------------------------------------

void AvatarItem::Awake() {
  if (myBtn) myBtn->AddListener([this] { OnClickMyBtn(); });
}

// Gives the card its id and sets its frame from the stored avatar. The layout creates cards
// inactive, so each path here has to end in activating the node; without a manager or an image
// there is no picture to wait for and the card shows immediately.
void AvatarItem::Init(int avatarId) {
  id = avatarId;
  if (id == StoredAvatarId()) ShowSelection();
  else ShowNormal();
  UIManager* ui = UIManager::Instance();
  if (!ui || !myImg) {
    node().SetActive(true);
    return;
  }
  // The card shows once its picture is in place.
  engine::Ref<AvatarItem> self(this);
  // The picture may arrive after the card is gone, so the callback tests its reference before
  // touching the node.
  ui->LoadCharacterAvatar(myImg.Get(), id, [self] {
    if (self) self->node().SetActive(true);
  });
}

void AvatarItem::ShowSelection() {
  if (selection) selection->SetActive(true);
}

void AvatarItem::ShowNormal() {
  if (selection) selection->SetActive(false);
}

// Shows the frame before the popup has accepted the choice; OnClickItem takes it off again if the
// id cannot be stored.
void AvatarItem::OnClickMyBtn() {
  ShowSelection();
  if (popup) popup->OnClickItem(id);
}

// ---- AvatarsPopup -------------------------------------------------------------------------

void AvatarsPopup::Awake() {
  if (trueCloseBtn) trueCloseBtn->AddListener([this] { OnClickCloseBtn(); });
  if (editBtn) editBtn->AddListener([this] { OnClickEditBtn(); });
  if (settingBtn) settingBtn->AddListener([this] { OnClickSettingButton(); });
  if (nameInput) {
    nameInput->onValueChanged.AddListener([this](const std::string& t) { OnNameEdited(t); });
    nameInput->onEndEdit.AddListener([this](const std::string& t) { OnNameEdited(t); });
  }
  // Each card needs its way back to the popup, or a tap would change its frame and nothing else.
  for (auto& item : items)
    if (item) item->popup = this;
}

void AvatarsPopup::Show() {
  // Filling is guarded as a whole, so an error in it leaves the popup partly filled but still
  // opens it.
  Guarded("filling", [this] {
    if (nameInput) nameInput->characterLimit = LIMIT_CHARACTERS;
    const int stored = StoredAvatarId();
    UIManager* ui = UIManager::Instance();
    if (ui && currentAvatar) ui->LoadCharacterAvatar(currentAvatar.Get(), stored, {});
    if (nameInput) {
      auto* db = AvatarsDb();
      // Set without notifying: a notification would reach OnNameEdited and raise the resume-ad
      // flag although nobody typed.
      nameInput->SetTextWithoutNotify(game::GetFixedInputValue(db ? db->GetDisplayName() : "You", LIMIT_CHARACTERS));
    }
    // Cleared first, so it stays empty if the stored id matches no card.
    currentItem.Reset();
    for (size_t i = 0; i < items.size(); ++i) {
      AvatarItem* item = items[i].Get();
      if (!item) continue;
      item->popup = this;
      // Ids start at 1 while the list starts at 0: items[0] becomes avatar 1 and items[7] avatar
      // 8. The order of the cards therefore decides which avatar each one stands for.
      item->Init(static_cast<int>(i) + 1);
      if (item->id == stored) currentItem = item;
    }
  });
  BasePopupController::Show();
  // Stops a scroll still waiting from an earlier Show, so only one is pending at a time.
  StopCoroutine(scroll_);
  scroll_ = StartCoroutine(ScrollToStart());
  GameServices::ReloadBanner(world());
}

// Waits two frames after the popup is shown before moving the row to its left end, position 0.
engine::Task AvatarsPopup::ScrollToStart() {
  co_await engine::WaitFrames(2);
  if (scrollRect) scrollRect->SetHorizontalNormalizedPosition(0);
}

// Returns null when no card has this id, so callers must check.
AvatarItem* AvatarsPopup::ItemFor(int id) const {
  for (auto& item : items)
    if (item && item->id == id) return item.Get();
  return nullptr;
}

// Switches to avatar `id`. With 3 current and 5 tapped, 5 already has its frame; once 5 is stored,
// the large picture and the home screen are updated, 3 loses its frame and 5 becomes current. If
// the write fails, 5 loses its frame and 3 stays current. Tapping the current avatar changes
// nothing. Without a database the switch is shown but not stored.
void AvatarsPopup::OnClickItem(int id) {
  if (currentItem && currentItem->id == id) return;
  if (auto* db = AvatarsDb(); db && !db->SetAvatarId(id)) {
    UIManager::TellSaveFailed();  // the old avatar stays, as the next launch will show it
    if (AvatarItem* tapped = ItemFor(id); tapped && tapped != currentItem.Get()) tapped->ShowNormal();
    return;
  }
  UIManager* ui = UIManager::Instance();
  if (ui && currentAvatar) ui->LoadCharacterAvatar(currentAvatar.Get(), id, {});
  if (ui && ui->homeScr) ui->homeScr->UpdateAvatar();
  if (currentItem) currentItem->ShowNormal();
  currentItem = ItemFor(id);
}

// Typing also raises the resume-ad flag, which OnApplicationFocus later lowers. The corrected text
// is set without notifying, so this method is not called again by its own change.
void AvatarsPopup::OnNameEdited(const std::string& text) {
  Guarded("filtering the name", [this, &text] {
    SkipResumeAds(true);
    const std::string fixed = game::GetFixedInputValue(text, LIMIT_CHARACTERS);
    if (nameInput && fixed != nameInput->text()) nameInput->SetTextWithoutNotify(fixed);
  });
}

// Stores what the field holds, filtered once more. An empty field leaves the stored name as it
// was, so clearing the text cannot erase it.
void AvatarsPopup::SaveDisplayName() {
  Guarded("saving the name", [this] {
    if (!nameInput || nameInput->text().empty()) return;
    const std::string name = game::GetFixedInputValue(nameInput->text(), LIMIT_CHARACTERS);
    // A field of nothing but refused characters is as good as empty.
    if (name.empty()) return;
    if (auto* db = AvatarsDb(); db && !db->SetDisplayName(name)) UIManager::TellSaveFailed();
  });
}

void AvatarsPopup::OnClickCloseBtn() {
  if (isScaling) return;
  SaveDisplayName();
  ClosePopup(nullptr);
}

void AvatarsPopup::OnClickEditBtn() {
  if (nameInput) nameInput->ActivateInputField();
  SkipResumeAds(true);
}

// Stores the name first, because this popup is not closed here and the settings open with the edit
// possibly unfinished.
void AvatarsPopup::OnClickSettingButton() {
  SaveDisplayName();
  if (UIManager* ui = UIManager::Instance()) ui->SpawnSettingsPopup();
}

// Writes the flag through the hook when one is set, otherwise straight to the mediation manager.
// OnApplicationFocus reads it by the same preference, so both hooks should refer to the same flag.
void AvatarsPopup::SkipResumeAds(bool skip) {
  if (setSkipResumeAds) RunAction([this, skip] { setSkipResumeAds(skip); }, "resume-ad flag");
  else OmbrelSDK::MediationManager::IsSkipResumeAds = skip;
}

void AvatarsPopup::OnApplicationFocus(bool focused) {
  if (!focused || !node().activeInHierarchy()) return;
  bool skipping = OmbrelSDK::MediationManager::IsSkipResumeAds;
  // Overrides the manager's value when a reading hook is set. If the hook throws, `skipping` keeps
  // the value read above.
  if (isSkipResumeAds) Guarded("reading the resume-ad flag", [this, &skipping] { skipping = isSkipResumeAds(); });
  if (!skipping) return;
  // Restarts the delay, so the flag is lowered 0.55 seconds after the latest return of focus, not
  // after the first.
  StopCoroutine(clearSkip_);
  clearSkip_ = StartCoroutine(ClearSkipLater());
}

engine::Task AvatarsPopup::ClearSkipLater() {
  co_await engine::WaitSecondsRealtime(0.55f);
  SkipResumeAds(false);
}

// Covers the popup being hidden or removed without its close button; OnDestroy does the same.
void AvatarsPopup::OnDisable() { SaveDisplayName(); }
void AvatarsPopup::OnDestroy() { SaveDisplayName(); }

// ---- layout -------------------------------------------------------------------------------

engine::Node* BuildAvatarsPopup(engine::Node* parent) {
  using engine::Node;
  Node* root = parent->AddChild("avatarsPop");
  root->StretchToParent();
  // Hidden until Show, and inactive before the component is added, since Awake needs the
  // references assigned below.
  root->SetActive(false);
  auto* popup = root->AddComponent<AvatarsPopup>();

  Node* content = BuildPopupFrame(root, *popup, {{960, 1100}, "UI/popup_frame.png", false, true, {0, 0}});
  AddPopupTitle(content, "Profile", 64, 520);

  Node* big = kit::Child(content, "currentAvatar", {300, 300}, {0, 260});
  kit::AddImage(big, "UI/avatar_frame.png");
  Node* bigPic = kit::Child(big, "picture", {260, 260}, {0, 0});
  auto* bigImg = bigPic->AddComponent<engine::Image>();
  bigImg->preserveAspect = true;
  popup->currentAvatar = bigImg;

  // The name plate: the field and its edit button.
  Node* plate = kit::Child(content, "namePlate", {600, 120}, {0, 40});
  kit::AddImage(plate, "UI/name_plate.png", true);
  Node* field = kit::Child(plate, "nameInput", {440, 100}, {-40, 0});
  auto* fieldImg = field->AddComponent<engine::Image>();
  // Invisible, but it still receives taps for the input field.
  fieldImg->color = engine::Color::White().WithAlpha(0);
  fieldImg->raycastTarget = true;
  auto* input = field->AddComponent<engine::InputField>();
  // Light text on the violet plate.
  input->textComponent = kit::AddLabel(field, "text", "", 52, {440, 100}, {0, 0});
  input->textComponent->color = kit::kCream;
  input->placeholder = kit::AddLabel(field, "placeholder", "Your name", 48, {440, 100}, {0, 0}, false);
  input->placeholder->color = kit::kCream.WithAlpha(0.6f);
  input->caretColor = kit::kCream;
  input->characterLimit = AvatarsPopup::LIMIT_CHARACTERS;
  popup->nameInput = input;
  popup->editBtn = kit::AddButton(plate, "editBtn", "UI/button_round_rose.png", {96, 96}, {240, 0}, "smile");

  // The avatar row: eight cards in a horizontally scrolling strip.
  Node* strip = kit::Child(content, "scrollRect", {860, 260}, {0, -190});
  auto* stripImg = strip->AddComponent<engine::Image>();
  // Transparent but a raycast target, so a drag that starts in a gap between cards still lands on
  // the strip.
  stripImg->color = engine::Color::White().WithAlpha(0);
  stripImg->raycastTarget = true;
  strip->AddComponent<engine::RectMask>();
  Node* row = strip->AddChild("content");
  // Anchored to the strip's left edge and stretched over its height, so the height of 0 in the
  // size below means "as tall as the strip". The left pivot makes the row extend to the right.
  row->SetAnchors({0, 0}, {0, 1});
  row->SetPivot({0, 0.5f});
  const int cards = DataCore::CONFIG::AMOUNT_AVATAR;
  const float card = 200, gap = 20;
  // Room for the cards, the gaps between them and the padding at both ends. Eight cards need 8 *
  // 200 + 9 * 20 = 1780, so 920 of the row lies outside the 860-wide strip and is reached by
  // scrolling.
  row->SetSizeDelta({cards * card + (cards + 1) * gap, 0});
  auto* layout = row->AddComponent<engine::HorizontalLayoutGroup>();
  layout->spacing = gap;
  layout->padding.left = gap;
  layout->padding.right = gap;
  layout->childAlignment = engine::TextAnchor::MiddleLeft;
  auto* scroll = strip->AddComponent<engine::ScrollRect>();
  scroll->content = row;
  scroll->horizontal = true;
  scroll->vertical = false;
  popup->scrollRect = scroll;
  for (int i = 0; i < cards; ++i) {
    Node* c = kit::Child(row, "avatar" + std::to_string(i + 1), {card, card}, {0, 0});
    c->SetActive(false);  // shown once its picture is in
    auto* item = c->AddComponent<AvatarItem>();
    kit::AddImage(c, "UI/cell.png", true);
    item->myBtn = c->AddComponent<engine::Button>();
    Node* pic = kit::Child(c, "myImg", {170, 170}, {0, 0});
    auto* img = pic->AddComponent<engine::Image>();
    img->preserveAspect = true;
    // The picture lets taps through to the card beneath, which carries the button.
    img->raycastTarget = false;
    item->myImg = img;
    Node* frame = kit::Child(c, "selection", {0, 0}, {0, 0});
    frame->StretchToParent();
    kit::AddImage(frame, "UI/cell_worn.png");
    frame->SetActive(false);
    item->selection = frame;
    item->popup = popup;
    // Appended in creation order, which must match the avatar numbers because Show derives each id
    // from the position.
    popup->items.push_back(item);
  }

  popup->settingBtn = kit::AddButton(content, "settingBtn", "UI/button_secondary.png", {360, 120}, {0, -410},
                                     "settings");
  // Moves the icon left to make room for the label, which sits to the right of the middle; a
  // button without an icon is left as it is.
  if (Node* icon = popup->settingBtn->node().Find("icon")) icon->SetAnchoredPosition({-110, 4});
  kit::AddLabel(&popup->settingBtn->node(), "label", "Settings", 44, {220, 90}, {40, 4});
  popup->trueCloseBtn = kit::AddButton(content, "trueCloseBtn", "UI/button_close.png", {110, 110}, {420, 500});
  return root;
}

}  // namespace CoreUI
