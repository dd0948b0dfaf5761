#pragma once
// The player record: every value kept between launches, read and written through the
// preference store, plus the configured tables several screens share (the progress track, the
// furniture counts, the items badged as new). Calendar days and the first daily bonus live in
// DataBaseManager.Calendar.cpp.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/scene/Component.h"
#include "game/extensions/BSingleton.h"
#include "game/system/CONFIG.h"
#include "game/system/LeaderboardData.h"
#include "game/system/NotificationChecker.h"

namespace engine {
class Preferences;
class Random;
}

namespace DataCore {

// A UTC calendar date (midnight).
struct Date {
  int year = 1970, month = 1, day = 1;
  bool operator==(const Date&) const = default;
  static Date FromUtcSeconds(int64_t utc);
};

class DataBaseManager : public engine::Component, public game::BSingleton<DataBaseManager> {
 public:
  explicit DataBaseManager(engine::Preferences* store);
  static DataBaseManager* Instance() { return game::BSingleton<DataBaseManager>::Instance(); }

  // ---- configured content ----
  std::vector<LeaderboardData> lstLeaderboard;
  std::array<int, 3> furnitureItems{12, 12, 12};
  std::vector<std::string> newItems;
  engine::RoutineHandle showFirstDaily;
  // Runs when a new calendar day was counted, after the notification request; nothing in the
  // game listens yet.
  std::function<void()> onNewDayCounted;
  // The scene's notification checker, asked whether notifications are already allowed.
  engine::Ref<NotificationChecker> notiChecker;

  // Every setter returns whether the value reached the store (see engine::Preferences): a
  // purchase, reward or claim is granted only when its write did.

  // Runs `writes` as one store transaction: all of its setters are stored or none is.
  bool InOneWrite(const std::function<bool()>& writes);

  // ---- wallet and progress ----
  int GetMoney() const;
  bool SetMoney(int money);
  int GetUserHeart() const;
  bool SetUserHeart(int heart);  // also unlocks the items of reached steps
  int GetFurnitureKeys() const;
  bool SetFurnitureKeys(int value);
  int GetUserRank() const;
  bool SetUserRank(int rank);
  // Improves the rank by a random amount in [minValue, maxValue); never below 1.
  void UpRank(int minValue, int maxValue);
  void UpRank(int minValue, int maxValue, engine::Random& random);
  int GetLeaderboardUserIndex() const;
  void CheckUnlockedLeaderboard();
  bool GetUnlockedLeaderboard(int id) const;
  bool SetUnlockedLeaderboard(int id);
  // Whether some reached step of the track is still unclaimed (the progress badges).
  bool CanShowProgressNoti() const;

  // ---- settings and profile ----
  int GetSoundStatus() const;
  bool SetSoundStatus(int status);
  int GetMusicStatus() const;
  bool SetMusicStatus(int status);
  std::string GetDisplayName() const;
  bool SetDisplayName(const std::string& name);
  int GetAvatarId() const;
  bool SetAvatarId(int id);

  // ---- wardrobe ----
  std::string GetItemCharacter() const;
  bool SetItemCharacter(const std::string& itemName);
  std::string GetItemUnlock() const;
  bool SetItemUnlock(const std::string& itemName);
  bool GetUnlockedItemUI(const std::string& itemName) const;
  bool SetUnlockedItemUI(const std::string& itemName);
  bool GetUnlockedPose(int id) const;
  bool SetUnlockedPose(int id);
  bool GetUnlockedBackground(int id) const;
  bool SetUnlockedBackground(int id);
  int GetSwitchBackground(int id) const;
  bool SetSwitchBackground(int id, int value);
  int GetAmountShuffleCharacter() const;
  bool SetAmountShuffleCharacter(int amount);

  // ---- archives ----
  // Saved looks are numbered 1 to the stored count. A count past this ceiling (far beyond any
  // real gallery: a hundred thousand thumbnails are gigabytes) or below zero is damage: it reads
  // as the highest look with a stored outfit, so the gallery never walks billions of ids.
  static constexpr int kMaxSavedArchives = 100000;
  int GetAmountSavedArchives() const;
  bool SetAmountSavedArchives(int amount);
  bool SetDeleteArchivesId(int id);
  std::vector<int> GetDeleteArchivesIds() const;
  std::string GetArchivesFullItem(int id) const;
  bool SetArchivesFullItem(int id, const std::string& value);
  int GetArchivesBackgroundId(int archivesId) const;
  bool SetArchivesBackgroundId(int archivesId, int value);
  std::string GetArchiveName(int id) const;
  bool SetArchiveName(int id, const std::string& value);
  int GetChoosedOutfitId() const;
  bool SetChoosedOutfitId(int id);
  int GetGalleryId() const;
  bool SetGalleryId(int id);

  // ---- guides, prompts and counters ----
  int GetRateViewStatus() const;
  bool SetRateViewStatus(int status);
  int GetTutId() const;
  bool SetTutId(int id);
  int GetGuideFurniture() const;
  bool SetGuideFurniture(int value);
  int GetCountCompletedProcess() const;
  bool SetCountCompletedProcess(int amount);
  bool GetFirstShowGamePlay() const;
  bool SetFirstShowGamePlay();
  bool GetCanShowResume() const;
  bool SetCanShowResume();
  int GetAmountCharacterCreated() const;
  bool SetAmountCharacterCreated(int amount);
  int GetAmountClickTab() const;
  bool SetAmountClickTab(int amount);
  int GetAmountStartCreateDoll() const;
  bool SetAmountStartCreateDoll(int amount);
  bool GetFisnishTabHead() const;
  bool SetFisnishTabHead();
  bool GetFisnishTabBody() const;
  bool SetFisnishTabBody();
  bool GetFisnishTabLimb() const;
  bool SetFisnishTabLimb();
  bool GetFisnishTabAcc() const;
  bool SetFisnishTabAcc();

  // ---- rooms ----
  int GetUnlockedFurnitureRoomId() const;
  bool SetUnlockedFurnitureRoomId(int value);
  int GetCurrentFurnitureRoomId() const;
  bool SetCurrentFurnitureRoomId(int value);
  int GetAmountItemsFurnitureRoom(int id) const;
  bool SetAmountItemsFurnitureRoom(int id, int value);
  int GetChoosedFurnitureItemId(int roomId, int itemId) const;
  bool SetChoosedFurnitureItemId(int roomId, int itemId, int value);

  // ---- calendar (DataBaseManager.Calendar.cpp) ----
  static std::string ConvertDateTimeToSring(const Date& date);
  // False when the text is not three decimal numbers joined by "_".
  static bool ConvertStringToDateTime(const std::string& value, Date* out);
  static int CompareDateTime(const Date& a, const Date& b);
  int GetOpenDay() const;
  bool SetOpenDay(int day);
  bool SetCurrentOpenDay(const Date& date);
  // Counts today when it is a later UTC day than the last counted one.
  void CheckCurrentOpenDay(const Date& today);
  bool GetDailyBonusReceived(int day) const;
  bool SetDailyBonusReceived(int day);
  bool GetShowedDailyBosnus(const Date& date) const;
  bool SetShowedDailyBosnus(const Date& date);
  // Waits for the network, then counts today (on the world's clock).
  void CheckCurrentOpenDayCorou();
  // Asks for the notification permission when notifications are off.
  void NotificationRequest();
  // The first-daily-bonus check, stopping one already running.
  void CheckAndShowFirstDailyBonus();
  // Whether a rewarded advertisement is ready, and the popup opener; the service layer and
  // the coordinator wire them. Unwired, no rewarded ad is ready and the popup never opens.
  std::function<bool()> isRewardedAdReady;
  std::function<void()> showDailyBonusPopup;

  engine::Preferences* store() const { return store_; }

 protected:
  void Start() override;

 private:
  int Int(const std::string& key, int def) const;
  bool SetInt(const std::string& key, int value);
  std::string Str(const std::string& key, const std::string& def) const;
  bool SetStr(const std::string& key, const std::string& value);

  engine::Task OpenDayRoutine();
  engine::Task FirstDailyBonusRoutine();
  int64_t UtcNow() const;

  engine::Preferences* store_;
  engine::RoutineHandle dailyCheck_;
};

}  // namespace DataCore
