/*
 * Fills a built room with pictures and keeps it fitted to the canvas. SetData reads the stored
 * choice of each piece, SetItemData turns a choice into picture paths, and LoadPicture sends
 * requests whose results are checked against wanted_ before they reach an Image. MultiScreen sets
 * mul and MAX_X_VALUE, which panning, the glitter and Update rely on, so SetData has to run before
 * them. Update refits the room when the canvas size changes and passes UIManager a position worked
 * out from the scroll. ReleasePictures undoes the loading, after which SetData can fill the room
 * again.
 */
#include "game/ui/screen/inside_room/InsideRoom.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/general/vfx/VFXPlayer.h"
#include "game/ui/manager/UIManager.h"

namespace CoreUI {

namespace {

DataCore::DataBaseManager* InsideRoomDb() { return DataCore::DataBaseManager::Instance(); }

// Every picture child of a holder (piece 12's copies, piece 2's parts), in tree order.
void Images(engine::Node* n, std::vector<engine::Image*>& out) {
  // Null is accepted because the overlays and holders are optional references.
  if (!n) return;
  // The node itself is tested before its children, so a holder that carries its own picture and a
  // holder that only groups pictures can be handled by the same call.
  if (auto* img = n->GetComponent<engine::Image>()) out.push_back(img);
  for (const auto& c : n->children()) Images(c.get(), out);
}

}  // namespace

// Can be called again on the same room: scenery and dirt pictures are requested once until
// ReleasePictures, while the pieces, the visible dirt and the fit are worked out anew each time.
void InsideRoom::SetData(int roomId) {
  CheckShowNativeAd();
  id = roomId;
  if (!sceneryRequested_) {
    sceneryRequested_ = true;
    for (size_t i = 0; i < scenery.size(); ++i)
      if (scenery[i])
        LoadPicture(scenery[i].Get(), RoomRules::ScenPath(roomId, static_cast<int>(i)), scenery[i]->node().Size());
    // The dirt pictures: each spot names its picture in the node's name ("wall_0").
    for (engine::Node* overlay : {dirtyFloor.Get(), dirtyWall.Get(), dirtyItem.Get()}) {
      std::vector<engine::Image*> imgs;
      Images(overlay, imgs);
      for (engine::Image* img : imgs)
        LoadPicture(img, RoomRules::DirtPath(roomId, img->node().name()), img->node().Size());
    }
  }
  // ApplyDirt only switches overlays off, so they are all switched on first. Otherwise dirt hidden
  // by an earlier call would stay hidden whatever the stored choices say now.
  for (engine::Node* overlay : {dirtyFloor.Get(), dirtyWall.Get(), dirtyItem.Get()})
    if (overlay) overlay->SetActive(true);
  auto* db = InsideRoomDb();
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    // Pieces count from 1 in the database and from 0 in items. Without a database each piece reads
    // as 0, not chosen, and its holder is hidden.
    const int v = db ? db->GetChoosedFurnitureItemId(roomId, i + 1) : 0;
    if (v <= 0) {
      if (items[i]) items[i]->SetActive(false);
      shown_[i] = 0;
      continue;
    }
    SetItemData(i, v);
  }
  ApplyDirt();
  node().SetActive(true);
  MultiScreen();
}

// Works from the stored choices and not from shown_, so a variant that is only being previewed
// clears no dirt. Without a database the array stays at zero, the value SetData treats as not
// chosen.
void InsideRoom::ApplyDirt() {
  std::array<int, RoomRules::PIECES> chosen{};
  if (auto* db = InsideRoomDb())
    for (int i = 0; i < RoomRules::PIECES; ++i) chosen[i] = db->GetChoosedFurnitureItemId(id, i + 1);
  const RoomRules::Dirt dirt = RoomRules::DirtShown(chosen);
  if (dirtyFloor && !dirt.floor) dirtyFloor->SetActive(false);
  if (dirtyWall && !dirt.wall) dirtyWall->SetActive(false);
  if (dirtyItem && !dirt.item) dirtyItem->SetActive(false);
}

// Changes only what is shown and stores nothing, so it serves both saved choices and previews. An
// index out of range is ignored: a piece number of 0 arrives as -1 and does nothing.
void InsideRoom::SetItemData(int index, int choosedId) {
  if (index < 0 || index >= static_cast<int>(items.size()) || !items[index]) return;
  engine::Node* holder = items[index].Get();
  const int piece = index + 1;
  if (index == 1) {
    // The wall: child 0 part a, child 1 part b, every child of child 2 part c, child 3 part d.
    const char* parts[] = {"a", "b", "c", "d"};
    // The letter comes from the child's position and not its name, so the order in which the
    // layout adds the parts matters. The limit of 4 keeps parts[c] inside the array.
    for (size_t c = 0; c < holder->ChildCount() && c < 4; ++c) {
      std::vector<engine::Image*> imgs;
      Images(holder->Child(c), imgs);
      for (engine::Image* img : imgs)
        LoadPicture(img, RoomRules::ItemPath(id, piece, choosedId, parts[c]), img->node().Size());
    }
  } else {
    // Piece 12 shows one picture on every child; the others on the holder itself.
    std::vector<engine::Image*> imgs;
    Images(holder, imgs);
    for (engine::Image* img : imgs) LoadPicture(img, RoomRules::ItemPath(id, piece, choosedId), img->node().Size());
  }
  // Records the variant asked for; its picture may still be loading, and until it lands the holder
  // keeps its previous sprite or stays clear.
  shown_[index] = choosedId;
  holder->SetActive(true);
}

void InsideRoom::LoadPicture(engine::Image* img, const std::string& path, engine::Vec2 designSize) {
  if (!img) return;
  auto* assets = world().Get<engine::Assets>();
  if (!assets) return;
  // Skips the load only when the same path was asked for and a valid sprite is in place, so a path
  // whose load failed is tried again.
  if (auto it = wanted_.find(img); it != wanted_.end() && it->second == path && (img->sprite && img->sprite->Valid())) return;
  // Stored before the request goes out, because the callback compares its own path with this
  // entry.
  wanted_[img] = path;
  // Kept at the size the screen shows it: a 4,250-wide room is a quarter of its pixels in a
  // 540 x 960 window.
  engine::LoadRequest request(path);
  if (auto* r = world().Get<engine::Renderer>(); r && r->PixelHeight() > 0) {
    UIManager* ui = UIManager::Instance();
    const float canvasH = ui && ui->UI_Height > 0 ? ui->UI_Height : RoomRules::ROOM_HEIGHT;
    // Pixels per canvas unit times the room's own scale. A 960-pixel window over a 1920-unit
    // canvas gives 0.5; at a Mul of 1, a picture 601 units wide is then limited to ceil(300.5) =
    // 301 pixels.
    const float pixelsPerUnit = static_cast<float>(r->PixelHeight()) / canvasH * RoomRules::Mul(canvasH);
    // The floor of 1 covers boxes whose size is 0, as when the layout gives no width.
    request.maxWidth = std::max(1, static_cast<int>(std::ceil(designSize.x * pixelsPerUnit)));
    request.maxHeight = std::max(1, static_cast<int>(std::ceil(designSize.y * pixelsPerUnit)));
  }
  request.useCache = false;
  request.OwnedBy(LifeToken());
  // The room or the image may be destroyed before the load ends, so the callback holds references
  // it can test instead of raw pointers.
  engine::Ref<engine::Image> target(img);
  engine::Ref<InsideRoom> self(this);
  ++pending_;
  assets->LoadTexture(std::move(request), [target, self, path](const engine::TexturePtr& texture) {
    if (!self) return;
    // Lowered before the other early returns, so failed and outdated loads also count as finished.
    --self->pending_;
    if (!texture || !target) return;
    // A later request for the same picture holder wins (a variant tapped twice quickly).
    if (auto it = self->wanted_.find(target.Get()); it == self->wanted_.end() || it->second != path) return;
    auto sprite = engine::Sprite::Whole(texture, path);
    sprite->pixelsPerUnit = 100;
    target->sprite = std::move(sprite);
    // White also brings back full alpha; holders are kept clear while they have no sprite.
    target->color = engine::Color::White();
  });
}

void InsideRoom::MultiScreen() {
  try {
    UIManager* ui = UIManager::Instance();
    const float W = ui ? ui->UI_Width : 1080, H = ui ? ui->UI_Height : RoomRules::ROOM_HEIGHT;
    if (!content) return;
    // A running pan or leftover scroll speed would carry the content away from the resting
    // position set below.
    engine::KillTweensOf(world(), content.Get());
    if (scroll) scroll->StopMovement();
    mul = RoomRules::Mul(H);
    content->SetSizeDelta({MAX_WIDTH, RoomRules::ROOM_HEIGHT});
    content->SetLocalScale(mul);
    // The content keeps its design size and is scaled by mul, but its position lies outside that
    // scale, so the offset is multiplied by hand.
    content->SetAnchoredPosition({FIXED_X * mul, 0});
    MAX_X_VALUE = RoomRules::MaxXValue(W, mul);
    // Remembering the fitted size keeps Update from refitting, and so resetting the pan, on each
    // frame.
    fittedFor_ = {W, H};
  } catch (const std::exception& e) {
    engine::log::Warn("InsideRoom: fitting the room failed: {}", e.what());
  }
}

void InsideRoom::MoveContentFollowItem(int itemId) {
  if (!content) return;
  engine::KillTweensOf(world(), content.Get());
  if (scroll) scroll->StopMovement();
  float holderX = 0;
  if (itemId >= 1 && itemId <= static_cast<int>(items.size()) && items[itemId - 1]) {
    engine::Node* holder = items[itemId - 1].Get();
    if (itemId == RoomRules::PIECES) {
      // The holder of the repeated piece is a group at the origin, so its own x says nothing; the
      // last copy gives the place to pan to.
      if (holder->ChildCount() > 0) holderX = holder->Child(holder->ChildCount() - 1)->anchoredPosition().x;
      else itemId = 1;  // no copies: the resting view
    } else {
      holderX = holder->anchoredPosition().x;
    }
  }
  const float target = RoomRules::PanTarget(itemId, holderX, mul, MAX_X_VALUE);
  engine::AnchorMove(content.Get(), {target, 0}, 0.5f);
}

void InsideRoom::ShowUnlockEffect(int itemId) {
  try {
    // Pieces 1 and 2 get the glitter alone and are not scaled.
    if (itemId == 1 || itemId == 2) {
      ShowGlitterVFX({-FIXED_X * mul, 0});
      return;
    }
    if (itemId < 1 || itemId > static_cast<int>(items.size()) || !items[itemId - 1]) return;
    engine::Node* target = items[itemId - 1].Get();
    if (itemId == RoomRules::PIECES) {
      // The effect plays on the second copy, so a holder with fewer than two children shows none.
      if (target->ChildCount() < 2) return;
      target = target->Child(1);
    }
    engine::KillTweensOf(world(), target);
    // Grows from nothing to 1.4 in 0.5 seconds, then settles at 1.0 in 0.25, so 0.75 seconds in
    // all. The earlier tweens are killed first, as they would fight over the same scale.
    target->SetLocalScale(0.0f);
    engine::Ref<engine::Node> ref(target);
    engine::Scale(target, 1.4f, 0.5f).OnComplete([ref] {
      if (ref) engine::Scale(ref.Get(), 1.0f, 0.25f);
    });
    // The glitter in content space: piece 12's copy sits inside its holder at the origin.
    engine::Vec2 pos = target->anchoredPosition();
    if (itemId == RoomRules::PIECES && target->parent()) pos = pos + target->parent()->anchoredPosition();
    ShowGlitterVFX(pos);
  } catch (const std::exception& e) {
    engine::log::Warn("InsideRoom: placing the glitter failed: {}", e.what());
  }
}

void InsideRoom::ShowGlitterVFX(engine::Vec2 pos) {
  if (!glitterVFX || !content) return;
  glitterVFX->Play(content.Get(), false);
  glitterVFX->node().SetAnchoredPosition(pos);
  // Moved to the end of the siblings so that the furniture does not cover it.
  glitterVFX->node().SetAsLastSibling();
}

std::string InsideRoom::GetItemName(int index) const {
  if (index < 0 || index >= static_cast<int>(itemNames.size())) return {};
  return itemNames[index];
}

void InsideRoom::CheckShowNativeAd() {
  if (!immersiveAd) return;
  // Hidden first and shown again only if both flags are set, so a flag turned off since the last
  // call takes effect.
  immersiveAd->SetActive(false);
  if (OmbrelSDK::OB_Data::GetBoolData("show_native_admob") && OmbrelSDK::OB_Data::GetBoolData("show_immersive_ads"))
    immersiveAd->SetActive(true);
}

void InsideRoom::HideNativeAds() {
  if (immersiveAd) immersiveAd->SetActive(false);
}

void InsideRoom::ReleasePictures() {
  std::vector<engine::Image*> imgs;
  Images(&node(), imgs);
  for (engine::Image* img : imgs) {
    // Only the room's own pictures: the glitter and the ad view keep theirs.
    if (wanted_.count(img)) {
      img->sprite = nullptr;
      // Alpha 0 keeps an Image without a sprite from showing as a plain white box.
      img->color = engine::Color::White().WithAlpha(0);
    }
  }
  // Loads still under way no longer find their entry here and drop their texture; pending_ is left
  // alone because their callbacks lower it.
  wanted_.clear();
  sceneryRequested_ = false;
}

int InsideRoom::ShownVariant(int piece) const {
  if (piece < 1 || piece > RoomRules::PIECES) return 0;
  const int i = piece - 1;
  // shown_ keeps its last value when a holder is merely switched off, as after a placement that
  // failed, so the active state is checked first.
  if (i >= static_cast<int>(items.size()) || !items[i] || !items[i]->activeSelf()) return 0;
  return shown_[i];
}

// Counts Images and not textures: three copies sharing one texture count as three here but once in
// PictureBytes.
size_t InsideRoom::PictureCount() const {
  std::vector<engine::Image*> imgs;
  Images(const_cast<engine::Node*>(&node()), imgs);
  size_t n = 0;
  for (engine::Image* img : imgs)
    if ((img->sprite && img->sprite->Valid())) ++n;
  return n;
}

size_t InsideRoom::PictureBytes() const {
  std::vector<engine::Image*> imgs;
  Images(const_cast<engine::Node*>(&node()), imgs);
  // Copies share one texture; count each once.
  std::vector<const engine::Texture*> seen;
  size_t bytes = 0;
  for (engine::Image* img : imgs) {
    if (!(img->sprite && img->sprite->Valid())) continue;
    const engine::Texture* t = img->sprite->texture.get();
    if (std::find(seen.begin(), seen.end(), t) != seen.end()) continue;
    seen.push_back(t);
    // The cast comes first so that the product is worked out in size_t; 1000 x 500 gives 2,000,000
    // bytes.
    bytes += static_cast<size_t>(t->Width()) * t->Height() * 4;
  }
  return bytes;
}

void InsideRoom::Update() {
  // mul is 0 until MultiScreen has run, and there is no usable position before that.
  if (mul <= 0 || !content) return;
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  // The window changed shape (F11, a resize): the room fills the new height from its rest.
  if (ui->UI_Width != fittedFor_.x || ui->UI_Height != fittedFor_.y) MultiScreen();
  ui->MovingPlayerInFurniture(RoomRules::DollX(content->anchoredPosition().x, ui->UI_Width, ui->UI_Height, mul));
}

}  // namespace CoreUI
