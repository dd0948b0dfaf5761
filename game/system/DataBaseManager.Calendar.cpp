// Calendar days: dates are UTC, written as day_month_year without leading zeros.
#include <charconv>
#include <exception>
#include <ctime>

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/Notifications.h"
#include "engine/platform/Reachability.h"
#include "engine/scene/World.h"
#include "engine/storage/Preferences.h"
#include "game/ombrel_sdk/mediation/MediationManager.h"
#include "game/system/DataBaseManager.h"
#include "game/system/NotificationChecker.h"

namespace DataCore {

// gmtime_r counts years from 1900 and months from 0, hence the two shifts: 0 seconds gives tm_year
// 70, tm_mon 0 and tm_mday 1, which becomes 1970, 1, 1.
Date Date::FromUtcSeconds(int64_t utc) {
  const std::time_t t = static_cast<std::time_t>(utc);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::string DataBaseManager::ConvertDateTimeToSring(const Date& d) {
  return std::to_string(d.day) + "_" + std::to_string(d.month) + "_" + std::to_string(d.year);
}

// Writes *out only after every check has passed, so a failed parse leaves the caller's date
// untouched. "5_3_2024" fills parts with 5, 3 and 2024 and yields year 2024, month 3, day 5.
bool DataBaseManager::ConvertStringToDateTime(const std::string& value, Date* out) {
  int parts[3];
  const char* p = value.data();
  const char* end = value.data() + value.size();
  for (int i = 0; i < 3; ++i) {
    auto [next, ec] = std::from_chars(p, end, parts[i]);
    if (ec != std::errc() || next == p) return false;
    p = next;
    if (i < 2) {
      if (p == end || *p != '_') return false;
      ++p;
    }
  }
  // Text left over after the third number, as in "5_3_2024x", rejects the whole value.
  if (p != end) return false;
  if (parts[1] < 1 || parts[1] > 12 || parts[0] < 1 || parts[0] > 31) return false;
  *out = {parts[2], parts[1], parts[0]};
  return true;
}

// The first field that differs decides, from year down to day: 1_1_2024 against 31_12_2023 gives 1
// on the year alone.
int DataBaseManager::CompareDateTime(const Date& a, const Date& b) {
  if (a.year != b.year) return a.year < b.year ? -1 : 1;
  if (a.month != b.month) return a.month < b.month ? -1 : 1;
  if (a.day != b.day) return a.day < b.day ? -1 : 1;
  return 0;
}

int DataBaseManager::GetOpenDay() const { return Int(CONFIG::KEY_OPEN_DAY, 1); }
bool DataBaseManager::SetOpenDay(int day) { return SetInt(CONFIG::KEY_OPEN_DAY, day); }
bool DataBaseManager::SetCurrentOpenDay(const Date& date) { return SetStr(CONFIG::KEY_OPEN_DAY_DATE, ConvertDateTimeToSring(date)); }

// Counts days on which the game was opened, not days elapsed: with count 4 stored for 3_3_2024, a
// call on 9_3_2024 stores 5. With no stored date the count starts at 1, and the same or an earlier
// day returns before anything is written.
void DataBaseManager::CheckCurrentOpenDay(const Date& today) {
  const std::string stored = Str(CONFIG::KEY_OPEN_DAY_DATE, "");
  int day = 1;
  if (!stored.empty()) {
    Date last;
    // An unreadable stored date is treated like the clock being behind: nothing changes,
    // so a damaged value never resets the player's count.
    if (!ConvertStringToDateTime(stored, &last) || CompareDateTime(today, last) <= 0) return;
    day = GetOpenDay() + 1;
  }
  SetOpenDay(day);
  SetCurrentOpenDay(today);
  NotificationRequest();
  if (onNewDayCounted) onNewDayCounted();
}

// Falls back to the system time when there is no node or the world has no clock.
int64_t DataBaseManager::UtcNow() const {
  auto* clock = HasNode() ? world().Get<engine::Clock>() : nullptr;
  return clock ? clock->UtcNow() : static_cast<int64_t>(std::time(nullptr));
}

namespace {
// A world without a Reachability service counts as online; otherwise the routines that loop on
// this would never get past their wait.
bool Reachable(engine::World& w) {
  auto* net = w.Get<engine::Reachability>();
  return !net || net->IsReachable();
}
}  // namespace

void DataBaseManager::CheckCurrentOpenDayCorou() { StartCoroutine(OpenDayRoutine()); }

engine::Task DataBaseManager::OpenDayRoutine() {
  while (!Reachable(world())) co_await engine::NextFrame();
  // The clock is read after the wait, so if midnight UTC passes while offline, the day counted is
  // the one on which the network came back.
  CheckCurrentOpenDay(Date::FromUtcSeconds(UtcNow()));
}

void DataBaseManager::NotificationRequest() {
  try {
    auto* n = HasNode() ? world().Get<engine::Notifications>() : nullptr;
    // The checker's answer takes precedence. Without one, a missing notification service counts as
    // enabled, so no request is made.
    const bool enabled = notiChecker ? notiChecker->AreNotificationsEnabled() : (!n || n->Enabled());
    if (enabled) return;
    // Coming back from the system's permission dialog must not bring a resume advertisement.
    OmbrelSDK::MediationManager::IsSkipResumeAds = true;
    if (n) n->RequestPermission();
  } catch (const std::exception& e) {
    engine::log::Warn("notification permission request failed: {}", e.what());
  } catch (...) {
    engine::log::Warn("notification permission request failed");
  }
}

void DataBaseManager::CheckAndShowFirstDailyBonus() {
  // Stopping the earlier routine first keeps a single check running, so calls close together
  // cannot each open the popup.
  StopCoroutine(dailyCheck_);
  dailyCheck_ = StartCoroutine(FirstDailyBonusRoutine());
}

engine::Task DataBaseManager::FirstDailyBonusRoutine() {
  while (!Reachable(world())) co_await engine::NextFrame();
  co_await engine::WaitSeconds(0.75f);
  if (GetTutId() <= 1) co_return;
  if (GetShowedDailyBosnus(Date::FromUtcSeconds(UtcNow()))) co_return;
  // Only days already counted are examined, up to the seventh: open day 3 checks bonuses 1 to 3,
  // open day 12 checks 1 to 7. The loop ends at the first one not received.
  const int limit = std::min(GetOpenDay(), 7);
  bool pending = false;
  for (int k = 1; k <= limit && !pending; ++k) pending = !GetDailyBonusReceived(k);
  if (!pending) co_return;
  try {
    if (isRewardedAdReady && isRewardedAdReady() && showDailyBonusPopup) showDailyBonusPopup();
  } catch (...) {
    engine::log::Warn("first daily bonus: opening the popup failed");
  }
}

bool DataBaseManager::GetDailyBonusReceived(int day) const {
  return Int(CONFIG::KEY_DAILYBONUS_RECEIVED + std::string("_") + std::to_string(day), 0) == 1;
}
bool DataBaseManager::SetDailyBonusReceived(int day) {
  return SetInt(CONFIG::KEY_DAILYBONUS_RECEIVED + std::string("_") + std::to_string(day), 1);
}
bool DataBaseManager::GetShowedDailyBosnus(const Date& date) const {
  return Int(CONFIG::KEY_SHOWED_DAILY_BONUS + ConvertDateTimeToSring(date), 0) == 1;
}
bool DataBaseManager::SetShowedDailyBosnus(const Date& date) {
  return SetInt(CONFIG::KEY_SHOWED_DAILY_BONUS + ConvertDateTimeToSring(date), 1);
}

}  // namespace DataCore
