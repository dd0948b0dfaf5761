/*
 * Holds the player's record as single values in a key-value store. The getters and setters go
 * through Int, SetInt, Str and SetStr, which also cover a null store, and values kept per id or
 * name append it to the key. Hearts drive the unlocks: storing them walks the progress track again
 * and marks the items of the reached steps. Start repeats that walk before it launches the day
 * count. The walks stop at the first step out of reach, so lstLeaderboard must be sorted by rising
 * heart value.
 */
#include "game/system/DataBaseManager.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/storage/Preferences.h"
#include "engine/scene/World.h"

namespace DataCore {

namespace {
std::string Id(int id) { return std::to_string(id); }
}  // namespace

// The store pointer is kept as given and not freed by this class, so the store must outlive the
// manager. Null is accepted: reads then give defaults and writes report false.
DataBaseManager::DataBaseManager(engine::Preferences* store) : store_(store) { RegisterSelf(this); }

void DataBaseManager::Start() {
  // Walking the track again at launch also unlocks items that a longer or changed table now grants
  // for hearts earned earlier. Repeating it only writes the same 1 again.
  CheckUnlockedLeaderboard();
  CheckCurrentOpenDayCorou();
}

int DataBaseManager::Int(const std::string& key, int def) const { return store_ ? store_->GetInt(key, def) : def; }
// The null test comes first, so a missing store yields false, which callers must treat as a value
// that was not kept.
bool DataBaseManager::SetInt(const std::string& key, int value) { return store_ && store_->SetInt(key, value); }
std::string DataBaseManager::Str(const std::string& key, const std::string& def) const {
  return store_ ? store_->GetString(key, def) : def;
}
bool DataBaseManager::SetStr(const std::string& key, const std::string& value) {
  return store_ && store_->SetString(key, value);
}

// With a null store, `writes` is not run at all and the result is false.
bool DataBaseManager::InOneWrite(const std::function<bool()>& writes) { return store_ && store_->Transaction(writes); }

// ---- wallet and progress ---------------------------------------------------------------

int DataBaseManager::GetMoney() const { return Int(CONFIG::KEY_MONEY, 0); }
bool DataBaseManager::SetMoney(int money) { return SetInt(CONFIG::KEY_MONEY, money); }
int DataBaseManager::GetUserHeart() const { return Int(CONFIG::KEY_USR_HEART, 0); }
bool DataBaseManager::SetUserHeart(int heart) {
  // The hearts must be stored before the walk, because CheckUnlockedLeaderboard reads them back
  // through GetUserHeart. If the write fails, no items are unlocked for hearts that were not kept.
  if (!SetInt(CONFIG::KEY_USR_HEART, heart)) return false;
  CheckUnlockedLeaderboard();
  return true;
}
int DataBaseManager::GetFurnitureKeys() const { return Int(CONFIG::KEY_FURNITURE_KEYS, 0); }
bool DataBaseManager::SetFurnitureKeys(int value) { return SetInt(CONFIG::KEY_FURNITURE_KEYS, value); }
// A player with no stored rank starts at 220000; UpRank moves the number down towards 1.
int DataBaseManager::GetUserRank() const { return Int(CONFIG::KEY_USER_RANK, 220000); }
bool DataBaseManager::SetUserRank(int rank) { return SetInt(CONFIG::KEY_USER_RANK, rank); }

void DataBaseManager::UpRank(int minValue, int maxValue) {
  // Draws from the world's shared generator when the component is attached to a node, and from a
  // local one otherwise, so the call also works outside a scene.
  if (HasNode()) {
    UpRank(minValue, maxValue, world().gameRandom);
  } else {
    engine::Random r;
    UpRank(minValue, maxValue, r);
  }
}

void DataBaseManager::UpRank(int minValue, int maxValue, engine::Random& random) {
  const int r = GetUserRank();
  // A rank already at 1, or a stored value below it, is set to 1 without drawing a random number.
  if (r < 2) {
    SetUserRank(1);
    return;
  }
  const int d = random.Range(minValue, maxValue);
  // Widened to long long so that the subtraction cannot overflow int. Rank 220000 with a draw of
  // 150 becomes 219850; rank 5 with a draw of 9 gives -4, which is stored as 1.
  const long long next = static_cast<long long>(r) - d;
  SetUserRank(next < 2 ? 1 : static_cast<int>(next));
}

// Finds the last step whose heart value is reached, or -1 when none is. With steps at 0, 10 and 25
// hearts and a player at 12, index ends at 1. The result is a position in lstLeaderboard, not a
// step's id.
int DataBaseManager::GetLeaderboardUserIndex() const {
  const int h = GetUserHeart();
  int index = -1;
  for (size_t i = 0; i < lstLeaderboard.size(); ++i) {
    if (lstLeaderboard[i].heart > h) break;
    index = static_cast<int>(i);
  }
  return index;
}

void DataBaseManager::CheckUnlockedLeaderboard() {
  const int h = GetUserHeart();
  for (const LeaderboardData& step : lstLeaderboard) {
    // A step exactly at the player's heart count is reached, since only a smaller count stops the
    // walk.
    if (h < step.heart) break;
    for (const std::string& name : step.items) SetUnlockedItemUI(name);
  }
}

// This mark records that a step was claimed, apart from its items, which CheckUnlockedLeaderboard
// unlocks on hearts alone. CanShowProgressNoti reads it to find steps still waiting.
bool DataBaseManager::GetUnlockedLeaderboard(int id) const { return Int(CONFIG::KEY_UNLOCKED_LEADERBOARD + Id(id), 0) == 1; }
bool DataBaseManager::SetUnlockedLeaderboard(int id) { return SetInt(CONFIG::KEY_UNLOCKED_LEADERBOARD + Id(id), 1); }

// With steps at 0, 10 and 25 hearts and a player at 12, the badge shows if the step at 0 or at 10
// is unclaimed. Once both are claimed, the step at 25 ends the walk with false.
bool DataBaseManager::CanShowProgressNoti() const {
  const int h = GetUserHeart();
  for (const LeaderboardData& step : lstLeaderboard) {
    if (step.heart > h) return false;
    if (!GetUnlockedLeaderboard(step.id)) return true;
    // With rising heart values, a step exactly at h is the last one in reach, so the walk can end
    // here.
    if (step.heart == h) return false;
  }
  return false;
}

// ---- settings and profile --------------------------------------------------------------

int DataBaseManager::GetSoundStatus() const { return Int(CONFIG::KEY_SOUND, 1); }
bool DataBaseManager::SetSoundStatus(int status) { return SetInt(CONFIG::KEY_SOUND, status); }
int DataBaseManager::GetMusicStatus() const { return Int(CONFIG::KEY_MUSIC, 1); }
bool DataBaseManager::SetMusicStatus(int status) { return SetInt(CONFIG::KEY_MUSIC, status); }
std::string DataBaseManager::GetDisplayName() const { return Str(CONFIG::KEY_DISPLAY_NAME, "You"); }
bool DataBaseManager::SetDisplayName(const std::string& name) { return SetStr(CONFIG::KEY_DISPLAY_NAME, name); }
int DataBaseManager::GetAvatarId() const { return Int(CONFIG::KEY_AVATAR_ID, 1); }
bool DataBaseManager::SetAvatarId(int id) { return SetInt(CONFIG::KEY_AVATAR_ID, id); }

// ---- wardrobe --------------------------------------------------------------------------

std::string DataBaseManager::GetItemCharacter() const { return Str(CONFIG::KEY_ITEM_CHARACTER, ""); }
bool DataBaseManager::SetItemCharacter(const std::string& itemName) { return SetStr(CONFIG::KEY_ITEM_CHARACTER, itemName); }
std::string DataBaseManager::GetItemUnlock() const { return Str(CONFIG::KEY_ITEM_UNLOCK, ""); }
bool DataBaseManager::SetItemUnlock(const std::string& itemName) { return SetStr(CONFIG::KEY_ITEM_UNLOCK, itemName); }
// Only a stored 1 reads as unlocked. The setter takes no value and writes 1, so unlocking twice
// changes nothing and there is no call here that locks an item again.
bool DataBaseManager::GetUnlockedItemUI(const std::string& itemName) const {
  return Int(CONFIG::KEY_UNLOCKED_ITEM_UI + itemName, 0) == 1;
}
bool DataBaseManager::SetUnlockedItemUI(const std::string& itemName) { return SetInt(CONFIG::KEY_UNLOCKED_ITEM_UI + itemName, 1); }
bool DataBaseManager::GetUnlockedPose(int id) const { return Int(CONFIG::KEY_UNLOCKED_POSE + Id(id), 0) == 1; }
bool DataBaseManager::SetUnlockedPose(int id) { return SetInt(CONFIG::KEY_UNLOCKED_POSE + Id(id), 1); }
bool DataBaseManager::GetUnlockedBackground(int id) const { return Int(CONFIG::KEY_UNLOCKED_BACKGROUND + Id(id), 0) == 1; }
bool DataBaseManager::SetUnlockedBackground(int id) { return SetInt(CONFIG::KEY_UNLOCKED_BACKGROUND + Id(id), 1); }
int DataBaseManager::GetSwitchBackground(int id) const { return Int(CONFIG::KEY_SWITCH_BG + Id(id), 0); }
bool DataBaseManager::SetSwitchBackground(int id, int value) { return SetInt(CONFIG::KEY_SWITCH_BG + Id(id), value); }
int DataBaseManager::GetAmountShuffleCharacter() const { return Int(CONFIG::KEY_SHUFFLE_CHARACTER, 3); }
bool DataBaseManager::SetAmountShuffleCharacter(int amount) { return SetInt(CONFIG::KEY_SHUFFLE_CHARACTER, amount); }

// ---- archives --------------------------------------------------------------------------

int DataBaseManager::GetAmountSavedArchives() const {
  const int stored = Int(CONFIG::KEY_AMOUNT_SAVED_ARCHIVES, 0);
  // A count within range is returned as it stands, without looking at the archives themselves.
  if (stored >= 0 && stored <= kMaxSavedArchives) return stored;
  // The search runs down from the ceiling and stops at the first id with a stored outfit, so gaps
  // below it do not matter: outfits under 1, 2 and 5 give 5. With no outfit, or a null store, it
  // ends at 0.
  int highest = kMaxSavedArchives;
  while (highest > 0 && !(store_ && store_->HasKey(CONFIG::KEY_ARCHIVES_FULL_ITEM + Id(highest)))) --highest;
  // The recovered number is returned but not written back, so the search and this warning recur on
  // each call until SetAmountSavedArchives stores a count in range.
  engine::log::Warn("the count of saved looks reads {}, which no gallery holds; the looks on record end at {}", stored,
                    highest);
  return highest;
}
bool DataBaseManager::SetAmountSavedArchives(int amount) { return SetInt(CONFIG::KEY_AMOUNT_SAVED_ARCHIVES, amount); }

// Appends to one text value joined by "_": deleting 3 and then 7 stores "3" and then "3_7". An id
// added twice appears twice, and GetDeleteArchivesIds returns it twice.
bool DataBaseManager::SetDeleteArchivesId(int id) {
  const std::string current = Str(CONFIG::KEY_DELETE_ARCHIVES_ID, "");
  return SetStr(CONFIG::KEY_DELETE_ARCHIVES_ID, current.empty() ? Id(id) : current + "_" + Id(id));
}

std::vector<int> DataBaseManager::GetDeleteArchivesIds() const {
  std::vector<int> ids;
  const std::string s = Str(CONFIG::KEY_DELETE_ARCHIVES_ID, "");
  // Without this return, an empty list would be split into one empty piece and logged as damage.
  if (s.empty()) return ids;
  size_t start = 0;
  // The bound includes s.size() so that a trailing "_" still yields its empty last piece, which is
  // then reported and skipped. For "3_7" the pieces start at 0 and 2.
  while (start <= s.size()) {
    const size_t end = s.find('_', start);
    const std::string piece = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
    int v = 0;
    auto [p, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
    // The number must fill the whole piece: "7x" parses as 7 but stops before the x, so it is
    // skipped.
    if (ec == std::errc() && p == piece.data() + piece.size() && !piece.empty()) {
      ids.push_back(v);
    } else {
      // Only well-formed lists are written; a damaged one keeps the ids that still read.
      engine::log::Warn("delete list holds '{}', which is not an archive id; skipped", piece);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return ids;
}

std::string DataBaseManager::GetArchivesFullItem(int id) const { return Str(CONFIG::KEY_ARCHIVES_FULL_ITEM + Id(id), ""); }
bool DataBaseManager::SetArchivesFullItem(int id, const std::string& value) {
  return SetStr(CONFIG::KEY_ARCHIVES_FULL_ITEM + Id(id), value);
}
int DataBaseManager::GetArchivesBackgroundId(int archivesId) const {
  return Int(CONFIG::KEY_ARCHIVES_BACKGROUND_ID + Id(archivesId), 0);
}
bool DataBaseManager::SetArchivesBackgroundId(int archivesId, int value) {
  return SetInt(CONFIG::KEY_ARCHIVES_BACKGROUND_ID + Id(archivesId), value);
}
std::string DataBaseManager::GetArchiveName(int id) const {
  // Pads single digits to two places: id 7 gives "PLAYER 07" and id 12 gives "PLAYER 12". The
  // default is built on each read and not stored.
  const std::string def = (id < 10 ? "PLAYER 0" : "PLAYER ") + Id(id);
  return Str(CONFIG::KEY_ARCHIVE_NAME + Id(id), def);
}
bool DataBaseManager::SetArchiveName(int id, const std::string& value) { return SetStr(CONFIG::KEY_ARCHIVE_NAME + Id(id), value); }
// The default of -1 keeps "nothing chosen yet" distinct from a stored id of 0.
int DataBaseManager::GetChoosedOutfitId() const { return Int(CONFIG::KEY_CHOOSED_OUTFIT_ID, -1); }
bool DataBaseManager::SetChoosedOutfitId(int id) { return SetInt(CONFIG::KEY_CHOOSED_OUTFIT_ID, id); }
int DataBaseManager::GetGalleryId() const { return Int(CONFIG::KEY_GALLERY_ID, 0); }
bool DataBaseManager::SetGalleryId(int id) { return SetInt(CONFIG::KEY_GALLERY_ID, id); }

// ---- guides, prompts and counters ------------------------------------------------------

int DataBaseManager::GetRateViewStatus() const { return Int(CONFIG::KEY_CHECK_RATE_VIEW, 0); }
bool DataBaseManager::SetRateViewStatus(int status) { return SetInt(CONFIG::KEY_CHECK_RATE_VIEW, status); }
// FirstDailyBonusRoutine gives up while this is 1 or less, so a fresh record, which reads 0, gets
// no daily bonus popup.
int DataBaseManager::GetTutId() const { return Int(CONFIG::KEY_TUT_ID, 0); }
bool DataBaseManager::SetTutId(int id) { return SetInt(CONFIG::KEY_TUT_ID, id); }
int DataBaseManager::GetGuideFurniture() const { return Int(CONFIG::KEY_GUIDE_FURNITURE, 0); }
bool DataBaseManager::SetGuideFurniture(int value) { return SetInt(CONFIG::KEY_GUIDE_FURNITURE, value); }
int DataBaseManager::GetCountCompletedProcess() const { return Int(CONFIG::KEY_COUNT_COMPLETED_PROCEESS, 0); }
// Like the other counter setters here, this stores the total it is given rather than adding to it;
// the caller reads, adds and writes back.
bool DataBaseManager::SetCountCompletedProcess(int amount) { return SetInt(CONFIG::KEY_COUNT_COMPLETED_PROCEESS, amount); }
bool DataBaseManager::GetFirstShowGamePlay() const { return Int(CONFIG::KEY_FIRST_SHOW_GAMEPLAY, 0) == 1; }
bool DataBaseManager::SetFirstShowGamePlay() { return SetInt(CONFIG::KEY_FIRST_SHOW_GAMEPLAY, 1); }
bool DataBaseManager::GetCanShowResume() const { return Int(CONFIG::KEY_CAN_SHOW_RESUME, 0) == 1; }
bool DataBaseManager::SetCanShowResume() { return SetInt(CONFIG::KEY_CAN_SHOW_RESUME, 1); }
int DataBaseManager::GetAmountCharacterCreated() const { return Int(CONFIG::KEY_COUNT_CHARACTER, 0); }
bool DataBaseManager::SetAmountCharacterCreated(int amount) { return SetInt(CONFIG::KEY_COUNT_CHARACTER, amount); }
int DataBaseManager::GetAmountClickTab() const { return Int(CONFIG::KEY_COUNT_CLICK_TAB, 0); }
bool DataBaseManager::SetAmountClickTab(int amount) { return SetInt(CONFIG::KEY_COUNT_CLICK_TAB, amount); }
int DataBaseManager::GetAmountStartCreateDoll() const { return Int(CONFIG::KEY_COUNT_START_CREATE_DOLL, 0); }
bool DataBaseManager::SetAmountStartCreateDoll(int amount) { return SetInt(CONFIG::KEY_COUNT_START_CREATE_DOLL, amount); }
// Head, body, limb and accessory each have their own key, so the tabs can be finished in any
// order.
bool DataBaseManager::GetFisnishTabHead() const { return Int(CONFIG::KEY_FINISH_HEAD, 0) == 1; }
bool DataBaseManager::SetFisnishTabHead() { return SetInt(CONFIG::KEY_FINISH_HEAD, 1); }
bool DataBaseManager::GetFisnishTabBody() const { return Int(CONFIG::KEY_FINISH_BODY, 0) == 1; }
bool DataBaseManager::SetFisnishTabBody() { return SetInt(CONFIG::KEY_FINISH_BODY, 1); }
bool DataBaseManager::GetFisnishTabLimb() const { return Int(CONFIG::KEY_FINISH_LIMB, 0) == 1; }
bool DataBaseManager::SetFisnishTabLimb() { return SetInt(CONFIG::KEY_FINISH_LIMB, 1); }
bool DataBaseManager::GetFisnishTabAcc() const { return Int(CONFIG::KEY_FINISH_ACC, 0) == 1; }
bool DataBaseManager::SetFisnishTabAcc() { return SetInt(CONFIG::KEY_FINISH_ACC, 1); }

// ---- rooms -----------------------------------------------------------------------------

int DataBaseManager::GetUnlockedFurnitureRoomId() const { return Int(CONFIG::KEY_UNLOCKED_FURNITURE_ROOM_ID, 1); }
bool DataBaseManager::SetUnlockedFurnitureRoomId(int value) { return SetInt(CONFIG::KEY_UNLOCKED_FURNITURE_ROOM_ID, value); }
int DataBaseManager::GetCurrentFurnitureRoomId() const { return Int(CONFIG::KEY_CURRENT_FURNITURE_ROOM_ID, 1); }
bool DataBaseManager::SetCurrentFurnitureRoomId(int value) { return SetInt(CONFIG::KEY_CURRENT_FURNITURE_ROOM_ID, value); }
int DataBaseManager::GetAmountItemsFurnitureRoom(int id) const { return Int(CONFIG::KEY_ITEMS_FURNITURE_ROOM + Id(id), 0); }
bool DataBaseManager::SetAmountItemsFurnitureRoom(int id, int value) {
  return SetInt(CONFIG::KEY_ITEMS_FURNITURE_ROOM + Id(id), value);
}
int DataBaseManager::GetChoosedFurnitureItemId(int roomId, int itemId) const {
  // The "_" between the ids keeps the keys apart: room 1 with item 11 ends in "1_11" and room 11
  // with item 1 in "11_1", where plain joining would give "111" for both.
  return Int(CONFIG::KEY_CHOOSED_FURNITURE_ITEM_ID + Id(roomId) + "_" + Id(itemId), 0);
}
bool DataBaseManager::SetChoosedFurnitureItemId(int roomId, int itemId, int value) {
  return SetInt(CONFIG::KEY_CHOOSED_FURNITURE_ITEM_ID + Id(roomId) + "_" + Id(itemId), value);
}

}  // namespace DataCore
