#pragma once
// The rules of a room that need no screen: how far it pans and how the doll follows the pan,
// which dirt still shows, what placing a piece opens, and where each picture of a room lives.
#include <array>
#include <string>

namespace CoreUI::RoomRules {

inline constexpr int PIECES = 12;
inline constexpr float MAX_WIDTH = 4250;   // the room picture, in design units
inline constexpr float ROOM_HEIGHT = 1920;
inline constexpr float FIXED_X = -500;     // the resting offset before scaling
inline constexpr float TALL_RATIO = 1.7777778f;
// The bare room comes in upright strips: a 4,250-wide texture is past what many phones' GPUs
// take, and one strip at a time spreads the uploads over frames.
inline constexpr int SCENERY_TILES = 4;
// Left edge of strip `i` (and the right edge of the last at i = SCENERY_TILES), design units.
inline constexpr int TileEdge(int i) { return i * static_cast<int>(MAX_WIDTH) / SCENERY_TILES; }

// The room's scale on a canvas of this height: it always fills the height.
float Mul(float canvasHeight);
// How far the content pans either way: integer part of (MAX_WIDTH x mul x 0.5 - W x 0.5).
int MaxXValue(float canvasWidth, float mul);
// The doll's pan factor: r / 1.7777778 on 9:16 and taller canvases (r = H / W), the room's
// own scale on wider ones.
float PanFactor(float canvasWidth, float canvasHeight, float mul);
// Where the doll stands (world units) for the content at `contentX`.
float DollX(float contentX, float canvasWidth, float canvasHeight, float mul);
// The pan target for a piece whose holder sits at `holderX` in the content, clamped.
float PanTarget(int piece, float holderX, float mul, int maxX);

// Which dirty overlays still show: the floor until piece 1, the wall until piece 2, the
// clutter until piece 4 (chosen[i] is piece i + 1's variant, 0 = not placed).
struct Dirt {
  bool floor = true, wall = true, item = true;
  bool operator==(const Dirt&) const = default;
};
Dirt DirtShown(const std::array<int, PIECES>& chosen);

// The unlocked room id after a piece was placed: the room after the current one opens once
// every piece of the room is placed, up to the last room.
int UnlockedAfterPlacing(int placed, int pieceCount, int currentRoomId, int roomCount, int unlockedRoomId);

// Packaged pictures (data-folder paths). `part` is "a".."d" for the wall's four parts.
std::string ScenPath(int roomId, int tile);
std::string ItemPath(int roomId, int piece, int variant, const std::string& part = {});
std::string ThumbnailPath(int roomId, int piece, int variant);
std::string IconPath(int roomId, int piece);
std::string LabelPath(int roomId);
std::string PreviewPath(int roomId);
std::string LayoutPath(int roomId);
std::string DirtPath(int roomId, const std::string& name);

}  // namespace CoreUI::RoomRules
