/*
 * Holds a doll's outfit as a list of entries and redraws the doll from it. The methods that change
 * the outfit edit or replace combinedSkins and then call DrawOutfit, which builds one skin from
 * the list and finishes with the tints. Start draws the outfit and starts the animation at index
 * 0, to which a listener returns after a clip that asked for it. Changes reach the database only
 * through SaveDataMain. Colours are looked up in CategoryController's catalog, and without a
 * loaded one the tints are left out.
 */
#include "game/character/CharacterController.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/skeleton/SkeletonRenderer.h"
#include "game/character/CategoryController.h"
#include "game/character/CharacterEffect.h"
#include "game/extensions/Extensions.h"
#include "game/system/DataBaseManager.h"

namespace SimpleDoll {

const std::vector<std::string>& CharacterController::SkinSlots() {
  static const std::vector<std::string> s = {"HEAD",          "TORSO",         "SHOULDER_L",    "SHOULDER_R",
                                             "FOREARM_L",     "FOREARM_R",     "HAND_Default_L", "HAND_Default_R",
                                             "LEG_L",         "LEG_R",         "HAND_Pose01_R", "HAND_Pose02_R",
                                             "HAND_Pose03_R", "HAND_Lose_L",   "HAND_Lose_R"};
  return s;
}

const std::vector<std::string>& CharacterController::HairUpSlots() {
  static const std::vector<std::string> s = {"FrontHair_01",
                                             "BackHair_01",
                                             "BackHair_Short_01",
                                             "BackHair_Long_01",
                                             "Pigtail_High_Back_01_L",
                                             "Pigtail_High_Back_01_R",
                                             "Pigtail_Back_01",
                                             "Pigtail_Low_Back_01_L",
                                             "Pigtail_Low_Back_01_L_Offset",
                                             "Pigtail_Low_Back_01_R",
                                             "MidHair_01",
                                             "BackHair_Front_01",
                                             "Pigtail_Front_01_R"};
  return s;
}

// Each name mirrors one in HairUpSlots with 02 in place of 01, so the two parts of the hair can be
// tinted apart. The order differs, which has no effect on Tint.
const std::vector<std::string>& CharacterController::HairDownSlots() {
  static const std::vector<std::string> s = {"FrontHair_02",
                                             "BackHair_02",
                                             "BackHair_Short_02",
                                             "BackHair_Front_02",
                                             "BackHair_Long_02",
                                             "Pigtail_High_Back_02_L",
                                             "Pigtail_High_Back_02_R",
                                             "Pigtail_Back_02",
                                             "Pigtail_Low_Back_02_L",
                                             "Pigtail_Low_Back_02_L_Offset",
                                             "Pigtail_Low_Back_02_R",
                                             "MidHair_02",
                                             "Pigtail_Front_02_R"};
  return s;
}

void CharacterController::Start() {
  // Only a doll flagged isGetDataMain takes the stored outfit, or the default when nothing is
  // stored; any other keeps what combinedSkins already holds.
  if (isGetDataMain) {
    std::string stored;
    if (auto* db = DataCore::DataBaseManager::Instance()) stored = db->GetItemCharacter();
    combinedSkins = OutfitRules::Split(stored.empty() ? GetDataDefault() : stored);
  }
  if (!skeletonAnimation) skeletonAnimation = node().GetComponent<engine::SkeletonRenderer>();
  if (skeletonAnimation && skeletonAnimation->state()) {
    // The handler captures `this`, so OnDestroy has to take it off again. ChangeAnimation clears
    // isBackIdle once index 0 is set, so that loop does not restart itself on each completion.
    completeListener_ = skeletonAnimation->state()->AddCompleteListener([this](int, const std::string&) {
      if (isBackIdle) ChangeAnimation(0, false, false);
    });
  }
  DrawOutfit();
  ChangeAnimation(0, false, false);
}

void CharacterController::OnDestroy() {
  if (skeletonAnimation && skeletonAnimation->state() && completeListener_)
    skeletonAnimation->state()->RemoveCompleteListener(completeListener_);
}

void CharacterController::DrawOutfit() {
  engine::Skeleton* skeleton = skeletonAnimation ? skeletonAnimation->skeleton() : nullptr;
  if (!skeleton) return;
  if (!combinedSkin_) combinedSkin_ = std::make_unique<engine::Skin>("Character");
  combinedSkin_->Clear();
  std::vector<std::string> skinColors(2);
  std::string hairUp, hairDown;
  for (const std::string& entry : combinedSkins) {
    if (entry.size() <= 1) continue;
    int number = 0;
    // The entry number is its first two characters ("BASE" fails here and is skipped).
    if (!(entry[0] >= '0' && entry[0] <= '9' && entry[1] >= '0' && entry[1] <= '9')) continue;
    number = (entry[0] - '0') * 10 + (entry[1] - '0');
    const std::string name = entry.find('/') == std::string::npos ? std::string() : entry.substr(entry.find('/') + 1);
    // Numbers up to 18, except 1, name a skin directly, while 19 to 21 carry colours only. An
    // entry the skeleton has no skin for is left out.
    if (number <= 18 && number != 1) {
      if (const engine::Skin* s = skeleton->data().FindSkin(entry)) combinedSkin_->AddSkin(*s);
    } else if (number == 19) {
      if (const ItemData* item = CategoryController::GetItemInCategory("19_SkinColor", name)) {
        skinColors = item->colorData;
        // Keeps skinColors[0] readable below even when the item lists no colours; the empty string
        // it then holds means no skin tint.
        skinColors.resize(std::max<size_t>(skinColors.size(), 2));
      }
    } else if (number == 20 || number == 21) {
      // Entries 20 and 21 both find their colour in the 03_HairColor category, by the part after
      // the slash: a 20 entry ending in "/Red" sets hairUp from the first colour of item Red.
      if (const ItemData* item = CategoryController::GetItemInCategory("03_HairColor", name))
        (number == 20 ? hairUp : hairDown) = item->colorData.empty() ? std::string() : item->colorData.front();
    }
  }
  skeleton->SetSkin(combinedSkin_.get());
  // The tints have to come after the slot reset, or the reset could overwrite the colours just
  // set. Refresh goes last, once skin and colours are complete.
  skeleton->SetSlotsToSetupPose();
  ChangeColorSkinBase(skinColors[0]);
  ChangeColorHairUp(hairUp);
  ChangeColorHairDown(hairDown);
  skeletonAnimation->Refresh();
}

// Wear edits combinedSkins in place, so the draw has to follow it. It may also name an effect to
// play.
void CharacterController::ChangeItem(const ItemData& item) {
  engine::log::Debug("wear {} {} posCell {}", item.categoryName, item.itemName, static_cast<int>(item.posCell));
  const auto effect = OutfitRules::Wear(combinedSkins, item);
  if (effect && *effect != EFFECT_CHARACTER::NONE) PlayEffect(*effect);
  DrawOutfit();
}

void CharacterController::RemoveItem(const ItemData& item) {
  OutfitRules::Remove(combinedSkins, item);
  DrawOutfit();
}

// When the rules give no outfit, the doll keeps what it wears and nothing is redrawn. Only a doll
// with a node can use its world's generator.
void CharacterController::RandomAllItem() {
  engine::Random& random = HasNode() ? world().gameRandom : Extensions::rng();
  if (auto o = OutfitRules::RandomOutfit(random)) {
    combinedSkins = std::move(*o);
    DrawOutfit();
  }
}

// Entries are not checked here; DrawOutfit skips those without two leading digits. The animation
// also goes back to index 0, unlike in ReloadItem.
void CharacterController::QuickSetItem(const std::string& outfitString) {
  combinedSkins = OutfitRules::Split(outfitString);
  DrawOutfit();
  ChangeAnimation(0, false, false);
}

// Changes the doll only: the stored outfit stays, and ReloadItem brings it back unless
// SaveDataMain is called first.
void CharacterController::ResetItem() {
  combinedSkins = OutfitRules::DefaultOutfit();
  DrawOutfit();
}

void CharacterController::ReloadItem() {
  std::string stored;
  if (auto* db = DataCore::DataBaseManager::Instance()) stored = db->GetItemCharacter();
  combinedSkins = stored.empty() ? OutfitRules::DefaultOutfit() : OutfitRules::Split(stored);
  DrawOutfit();
}

void CharacterController::SaveDataMain() {
  if (auto* db = DataCore::DataBaseManager::Instance()) db->SetItemCharacter(GetDataAllItem());
}

// An index from 0 to 4 picks a clip in `tracks`. 0 and 4 always loop; 1 to 3 have a separate
// looping clip four places further on, so index 2 plays tracks[6] with isLoop and tracks[2]
// without it.
void CharacterController::ChangeAnimation(int index, bool backToIdle, bool isLoop) {
  engine::log::Debug("animation {} backToIdle {} loop {}", index, backToIdle, isLoop);
  if (index > 4 || index < 0) return;
  bool loop = isLoop;
  if (index == 0 || index == 4) loop = true;
  else if (isLoop) index += 4;
  const std::string name = index < static_cast<int>(tracks.size()) ? tracks[static_cast<size_t>(index)] : std::string();
  if (skeletonAnimation && skeletonAnimation->state() && !name.empty()) {
    // A refused clip returns before isBackIdle is touched, so the earlier setting stays. A missing
    // or empty track name skips this call but still stores the flag.
    if (!skeletonAnimation->state()->SetAnimation(0, name, loop)) return;
  }
  isBackIdle = backToIdle;
}

std::string CharacterController::CurrentAnimation() const {
  if (!skeletonAnimation || !skeletonAnimation->state()) return {};
  const engine::TrackEntry* e = skeletonAnimation->state()->Current(0);
  return e && e->animation ? e->name() : std::string();
}

void CharacterController::PlayEffect(EFFECT_CHARACTER effectType) {
  if (CharacterEffect* fx = characterEffect.Get()) fx->PlayEffect(effectType);
}

void CharacterController::Tint(const std::vector<std::string>& slots, float r, float g, float b, float a) {
  engine::Skeleton* skeleton = skeletonAnimation ? skeletonAnimation->skeleton() : nullptr;
  if (!skeleton) return;
  for (const std::string& s : slots)
    if (engine::Slot* slot = skeleton->FindSlot(s)) slot->color = {r, g, b, a};
}

void CharacterController::ChangeColorSkinBase(float r, float g, float b, float a) { Tint(SkinSlots(), r, g, b, a); }
void CharacterController::ChangeColorHairUp(float r, float g, float b, float a) { Tint(HairUpSlots(), r, g, b, a); }
void CharacterController::ChangeColorHairDown(float r, float g, float b, float a) { Tint(HairDownSlots(), r, g, b, a); }
void CharacterController::ChangeColorItem(const std::string& slotName, float r, float g, float b, float a) {
  Tint({slotName}, r, g, b, a);
}

// Needs four parts, red first: 255, 128, 0, 255 give 1, about 0.5, 0 and 1. With fewer parts, or
// one stoi cannot read, it returns false and may leave rgba partly filled, so callers use the
// values only on true. Nothing is clamped to 0..255.
bool CharacterController::ReadColor(const std::string& s, float* rgba) {
  if (s.empty()) return false;
  std::vector<std::string> parts = OutfitRules::Split(s);
  if (parts.size() <= 2) return false;
  for (int i = 0; i < 4; ++i) {
    if (i >= static_cast<int>(parts.size())) return false;
    try {
      rgba[i] = std::stoi(parts[static_cast<size_t>(i)]) / 255.0f;
    } catch (...) {
      return false;
    }
  }
  return true;
}

void CharacterController::ChangeColorSkinBase(const std::string& c) {
  float v[4];
  if (ReadColor(c, v)) ChangeColorSkinBase(v[0], v[1], v[2], v[3]);
}
void CharacterController::ChangeColorHairUp(const std::string& c) {
  float v[4];
  if (ReadColor(c, v)) ChangeColorHairUp(v[0], v[1], v[2], v[3]);
}
void CharacterController::ChangeColorHairDown(const std::string& c) {
  float v[4];
  if (ReadColor(c, v)) ChangeColorHairDown(v[0], v[1], v[2], v[3]);
}

// Without a screenShoot the failure callback runs at once, inside this call, and success is never
// called.
void CharacterController::ScreenShoot(DollScreenShoot::Success success, DollScreenShoot::Failure failure) {
  if (DollScreenShoot* s = screenShoot.Get()) return s->ScreenShoot(std::move(success), std::move(failure));
  engine::log::Warn("the doll has no snapshot cameras");
  if (failure) failure();
}

void CharacterController::ScreenShootFullBody(DollScreenShoot::Success success, DollScreenShoot::Failure failure) {
  if (DollScreenShoot* s = screenShoot.Get()) return s->ScreenShootFullBody(std::move(success), std::move(failure));
  engine::log::Warn("the doll has no snapshot cameras");
  if (failure) failure();
}

// Unlike the two snapshot calls, this one stays silent when no screenShoot is set.
void CharacterController::SetBgToShoot() {
  if (DollScreenShoot* s = screenShoot.Get()) s->SetBgToShoot();
}

}  // namespace SimpleDoll
