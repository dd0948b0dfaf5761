/*
 * Pure arithmetic and path building for a room: the functions keep no state, so each result
 * depends on the arguments alone. Mul gives the scale that the pan functions take as `mul`, and
 * MaxXValue the limit that PanTarget clamps to. Take both from the same canvas size, or the limit
 * no longer fits the picture.
 */
#include "game/ui/screen/inside_room/RoomRules.h"

#include <algorithm>
#include <cmath>

namespace CoreUI::RoomRules {

float Mul(float canvasHeight) { return canvasHeight / ROOM_HEIGHT; }

int MaxXValue(float canvasWidth, float mul) {
  // On a 1080 x 1920 canvas mul is 1, giving 2125 - 540 = 1585. A canvas wider than the scaled
  // room gives a negative value, which PanTarget treats as 0.
  return static_cast<int>(MAX_WIDTH * mul * 0.5f - canvasWidth * 0.5f);
}

float PanFactor(float canvasWidth, float canvasHeight, float mul) {
  if (canvasWidth <= 0) return mul;
  const float r = canvasHeight / canvasWidth;
  return r < TALL_RATIO ? mul : r / TALL_RATIO;
}

float DollX(float contentX, float canvasWidth, float canvasHeight, float mul) {
  const float m2 = PanFactor(canvasWidth, canvasHeight, mul);
  if (m2 <= 0) return 0;
  return (contentX - FIXED_X * mul) / 100.0f / m2;
}

float PanTarget(int piece, float holderX, float mul, int maxX) {
  // Pieces 1 and 2 use the resting offset; other holders are brought to the centre. With mul 1 and
  // a limit of 1585, a holder at 2000 asks for -2000 and gets -1585.
  const float target = (piece == 1 || piece == 2) ? FIXED_X * mul : -mul * holderX;
  const float m = static_cast<float>(std::max(0, maxX));
  return std::clamp(target, -m, m);
}

Dirt DirtShown(const std::array<int, PIECES>& chosen) {
  Dirt d;
  d.floor = chosen[0] <= 0;
  d.wall = chosen[1] <= 0;
  d.item = chosen[3] <= 0;
  return d;
}

int UnlockedAfterPlacing(int placed, int pieceCount, int currentRoomId, int roomCount, int unlockedRoomId) {
  // The max keeps a later room open when a piece is placed in an earlier one.
  if (placed >= pieceCount && currentRoomId < roomCount) return std::max(unlockedRoomId, currentRoomId + 1);
  return unlockedRoomId;
}

static std::string N(int v) { return std::to_string(v); }

std::string ScenPath(int r, int tile) { return "Rooms/Scenery/" + N(r) + "_" + N(tile) + ".jpg"; }
std::string ItemPath(int r, int piece, int v, const std::string& part) {
  return "Rooms/Items/" + N(r) + "/" + N(piece) + "_" + N(v) + part + ".png";
}
std::string ThumbnailPath(int r, int piece, int v) {
  return "Rooms/Thumbnails/" + N(r) + "/" + N(piece) + "_" + N(v) + ".png";
}
std::string IconPath(int r, int piece) { return "Rooms/Icons/" + N(r) + "/" + N(piece) + ".png"; }
std::string LabelPath(int r) { return "Rooms/Labels/" + N(r) + ".png"; }
std::string PreviewPath(int r) { return "Rooms/Preview/" + N(r) + ".png"; }
std::string LayoutPath(int r) { return "Rooms/" + N(r) + "/room.json"; }
std::string DirtPath(int r, const std::string& name) { return "Rooms/Dirty/" + N(r) + "/" + name + ".png"; }

}  // namespace CoreUI::RoomRules
