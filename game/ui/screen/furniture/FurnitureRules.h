#pragma once
// The room list's rules, apart from the screen: which cards the list holds and how a card looks.
#include <vector>

namespace CoreUI::FurnitureRules {

// The list entry that stands for the advertisement card; it never reaches storage.
inline constexpr int AD_CARD_ID = 999;

// Rooms 1..roomCount in order; with both advertisement switches on, the advertisement card
// right after the last open room (position `unlockedRoomId`), when the list is that long.
std::vector<int> BuildList(int roomCount, int unlockedRoomId, bool showAdCard);

enum class CardLook { Current, Open, Locked };
// Current when it is the room last entered, else locked above the highest open room; room 1
// is always open.
CardLook LookOf(int roomId, int currentRoomId, int unlockedRoomId);

}  // namespace CoreUI::FurnitureRules
