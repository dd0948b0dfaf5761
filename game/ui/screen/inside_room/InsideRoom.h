#pragma once
// One furnishable room: a picture wider than any screen that pans sideways, its twelve piece
// holders (the wall in four parts; the last piece repeated along the ceiling), the dirty floor,
// wall and clutter, and the glitter of a placement. One instance exists while the player is in
// the room; its pictures are loaded for it alone, at the size the screen shows them, and go
// with it when the room is released, so at most one room's pictures are ever in memory.
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "game/ui/screen/inside_room/RoomRules.h"

namespace engine {
class Image;
class ScrollRect;
}  // namespace engine

namespace CoreUI {

class ListVFXController;

class InsideRoom : public engine::Component {
 public:
  // ---- set by the layout ----
  int id = 0;
  engine::Ref<engine::ScrollRect> scroll;
  engine::Ref<engine::Node> content;  // the scroll's content: the room picture and everything on it
  std::vector<engine::Ref<engine::Image>> scenery;  // the bare room's strips, left to right
  engine::Ref<engine::Node> dirtyFloor, dirtyWall, dirtyItem;
  std::vector<engine::Ref<engine::Node>> items;  // index = piece number - 1
  std::vector<std::string> itemNames;
  engine::Ref<ListVFXController> glitterVFX;
  engine::Ref<engine::Node> immersiveAd;

  int MAX_X_VALUE = 0;
  float mul = 0;
  const float FIXED_X = RoomRules::FIXED_X;
  const float MAX_WIDTH = RoomRules::MAX_WIDTH;

  void SetData(int roomId);
  void SetItemData(int index, int choosedId);
  void MultiScreen();
  void MoveContentFollowItem(int itemId);
  void ShowUnlockEffect(int itemId);
  void ShowGlitterVFX(engine::Vec2 pos);
  std::string GetItemName(int index) const;
  void CheckShowNativeAd();
  void HideNativeAds();
  // Hides the dirt the stored pieces cover (also right after a placement).
  void ApplyDirt();

  // Drops every picture of the room now (the room is being left); loads on their way are
  // dropped when they land.
  void ReleasePictures();

  // The variant a holder shows (0: hidden), for scripts and tests.
  int ShownVariant(int piece) const;
  // Pictures this room holds and their pixel bytes (4 a pixel): the memory it costs.
  size_t PictureCount() const;
  size_t PictureBytes() const;
  // Loads still on their way.
  int PendingPictures() const { return pending_; }

 protected:
  void Update() override;

 private:
  // Loads `path` into `img`, kept at most at the size `designWidth` x `designHeight` covers on
  // the screen; the picture belongs to this room alone (not the shared texture cache).
  void LoadPicture(engine::Image* img, const std::string& path, engine::Vec2 designSize);
  std::array<int, RoomRules::PIECES> shown_{};
  std::unordered_map<const engine::Image*, std::string> wanted_;
  bool sceneryRequested_ = false;
  engine::Vec2 fittedFor_{0, 0};  // the canvas size MultiScreen fitted the room to
  int pending_ = 0;
};

// The layout of room `roomId` (registered as "insideRoom" + id): read from the room's
// Rooms/<id>/room.json; a missing or damaged file gives a bare room with empty holders.
engine::Node* BuildInsideRoom(engine::Node* parent, int roomId);

}  // namespace CoreUI
