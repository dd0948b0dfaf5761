/*
 * Decides the order of the room list and each card's look from plain numbers, without touching
 * screen or storage.
 */
#include "game/ui/screen/furniture/FurnitureRules.h"

namespace CoreUI::FurnitureRules {

std::vector<int> BuildList(int roomCount, int unlockedRoomId, bool showAdCard) {
  std::vector<int> ids;
  for (int id = 1; id <= roomCount; ++id) ids.push_back(id);
  // Clamped so the insert position never falls before room 1; 5 rooms with 2 open give 1, 2, 999,
  // 3, 4, 5.
  const int u = unlockedRoomId < 1 ? 1 : unlockedRoomId;
  if (showAdCard && static_cast<int>(ids.size()) >= u) ids.insert(ids.begin() + u, AD_CARD_ID);
  return ids;
}

CardLook LookOf(int roomId, int currentRoomId, int unlockedRoomId) {
  if (roomId == currentRoomId) return CardLook::Current;
  if (roomId > 1 && roomId > unlockedRoomId) return CardLook::Locked;
  return CardLook::Open;
}

}  // namespace CoreUI::FurnitureRules
