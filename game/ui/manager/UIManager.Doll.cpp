// The coordinator's doll placement: each screen brings the one doll to its layer, size and
// place with a short move; hiding moves it out of view to the right instead of deactivating it.
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "game/character/CharacterController.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/game/GameScreen.h"

namespace CoreUI {

namespace {

constexpr float kHiddenX = 16, kHiddenTest = 15;
const engine::Vec3 kReturnPoint{0, -4.55f, 0};

}  // namespace

// Layer, show, stop the running placement, then scale and move over playerDuration.
static engine::Node* Place(UIManager& ui, const char* layer, float scale, engine::Vec3 pos,
                           std::function<void()> arrived = {}) {
  if (!ui.player) return nullptr;
  engine::Node* n = &ui.player->node();
  n->SetLayer(ui.world().Layer(layer));
  ui.ShowPlayer();
  engine::KillTweensOf(ui.world(), n);
  engine::Scale(n, scale, ui.playerDuration);
  auto move = engine::LocalMove(n, pos, ui.playerDuration);
  if (arrived) move.OnComplete(std::move(arrived));
  return n;
}

void UIManager::ShowPlayer() {
  if (!player) return;
  engine::Node* n = &player->node();
  if (n->localPosition().x > kHiddenTest) n->SetLocalPosition(kReturnPoint);
  n->SetActive(true);
  player->ChangeAnimation(0, false, false);
}

void UIManager::HidePlayer() {
  if (player) {
    engine::Node* n = &player->node();
    engine::KillTweensOf(world(), n);
    n->SetLocalPosition({kHiddenX, kReturnPoint.y, 0});
  }
  HideSnow();
}

void UIManager::SetPlayerPosInFirstLoading() { Place(*this, "Character", 0.44f, {0, -4, 0}); }
void UIManager::SetPlayerPosInHome() { Place(*this, "Character", 0.47f, {0, -4, 0}); }
void UIManager::SetPlayerPosInBGSelection() { Place(*this, "Character", 0.4f, {0, -1.5f, 0}); }
// The zoom and its effect follow the dress-up screen's current category (its PlacePlayerUp).
void UIManager::SetPlayerPosInGameUp() {
  if (!player) return;
  if (!gameScr) {
    player->node().SetLayer(world().Layer("Character"));
    ShowPlayer();
    return;
  }
  gameScr->PlacePlayerUp();
}
void UIManager::SetPlayerPosInGameDown() { Place(*this, "Character", 0.46f, {0, -4.2f, 0}); }

void UIManager::SetPlayerPosInScoring() {
  Place(*this, "UI", 0.29f, {-1.6f * GetMulPosInBattle(), 2.45f, 0});
}

void UIManager::SetPlayerPosInComplete(bool isWin) {
  engine::Ref<SimpleDoll::CharacterController> doll = player;
  engine::World* w = &world();
  Place(*this, "Character", 0.44f, {0, -4, 0}, [doll, w, isWin] {
    if (!doll) return;
    const int index = isWin ? (w->gameRandom.Range(0, 2) == 0 ? 1 : 2) : 4;
    doll->ChangeAnimation(index, false, true);
  });
}

void UIManager::SetPlayerPosInFurniture() {
  if (!player) return;
  engine::Node* n = &player->node();
  n->SetLayer(world().Layer("Character"));
  ShowPlayer();
  engine::KillTweensOf(world(), n);
  n->SetLocalScale(0.28f);
  n->SetLocalPosition({0, -4.86f, 0});
}

void UIManager::MovingPlayerInFurniture(float posX) {
  if (!player) return;
  engine::Node* n = &player->node();
  engine::Vec3 p = n->localPosition();
  p.x = posX;
  n->SetLocalPosition(p);
}

}  // namespace CoreUI
