#pragma once
// The dressable doll: keeps the outfit (one skin name per category), turns it into one combined
// skin on the skeleton with skin and hair tints, plays its animations and effects, and stores
// and restores the outfit string.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/skeleton/Skin.h"
#include "game/character/EffectType.h"
#include "game/character/OutfitRules.h"
#include "game/character/ScreenShoot.h"

namespace engine {
class SkeletonRenderer;
}

namespace SimpleDoll {

class CharacterEffect;

class CharacterController : public engine::Component {
 public:
  // Category numbers.
  static constexpr int POSE = 1, HAIR = 2, HAIR_COLOR = 3, EYE_BROW = 4, EYES = 5, BLUSH = 6, MOUTH = 7,
                       EARRINGS = 8, DRESS = 9, TSHIRT = 10, JACKET = 11, SKIRT = 12, SOCK = 12, PANT = 13,
                       SHOE = 14, HEAD_ACC = 15, GLASSES = 16, HANDACCS = 17, MISC = 18, SKIN = 19, HAIR_UP = 20,
                       HAIR_DOWN = 21;
  static constexpr int TOTAL_TAB = 18;
  static constexpr int TOTAL_ANIM = 5;

  static const std::vector<std::string>& SkinSlots();
  static const std::vector<std::string>& HairUpSlots();
  static const std::vector<std::string>& HairDownSlots();

  Outfit combinedSkins;
  std::vector<std::string> tracks;
  engine::Ref<CharacterEffect> characterEffect;
  bool isGetDataMain = false;
  bool isBackIdle = false;
  engine::SkeletonRenderer* skeletonAnimation = nullptr;
  // The snapshot operations (set by the scene, BuildSnapshotRig); absent: snapshots fail.
  engine::Ref<DollScreenShoot> screenShoot;
  void ScreenShoot(DollScreenShoot::Success success, DollScreenShoot::Failure failure);
  void ScreenShootFullBody(DollScreenShoot::Success success, DollScreenShoot::Failure failure);
  void SetBgToShoot();

  void ChangeItem(const Tool::ItemData& item);
  void RemoveItem(const Tool::ItemData& item);
  void RandomAllItem();
  void QuickSetItem(const std::string& outfitString);
  void ResetItem();
  void ReloadItem();
  void SaveDataMain();
  std::string GetDataAllItem() const { return OutfitRules::Join(combinedSkins); }
  std::vector<const Tool::ItemData*> GetItemUse(const std::string& categoryName) const {
    return OutfitRules::GetItemUse(combinedSkins, categoryName);
  }
  std::string GetDataDefault() const { return OutfitRules::Join(OutfitRules::DefaultOutfit()); }
  void ChangeAnimation(int index, bool backToIdle, bool isLoop);
  void PlayEffect(EFFECT_CHARACTER effectType);

  void ChangeColorSkinBase(float r, float g, float b, float a);
  void ChangeColorHairUp(float r, float g, float b, float a);
  void ChangeColorHairDown(float r, float g, float b, float a);
  void ChangeColorItem(const std::string& slotName, float r, float g, float b, float a);
  // Colour-string forms: nothing without a string; otherwise the first four parts / 255.
  void ChangeColorSkinBase(const std::string& colorString);
  void ChangeColorHairUp(const std::string& colorString);
  void ChangeColorHairDown(const std::string& colorString);

  // Rebuilds the combined skin from the outfit, resets the slots and applies the tints.
  void DrawOutfit();
  const engine::Skin* combinedSkin() const { return combinedSkin_.get(); }
  // The animation now on track 0 ("" when none).
  std::string CurrentAnimation() const;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void Tint(const std::vector<std::string>& slots, float r, float g, float b, float a);
  static bool ReadColor(const std::string& colorString, float* rgba);

  std::unique_ptr<engine::Skin> combinedSkin_;
  int completeListener_ = 0;
};

}  // namespace SimpleDoll
