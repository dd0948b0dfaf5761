/*
 * Runs a label from one total to another in a coroutine and finishes on the stored value, which
 * the subclasses read from the database, or 0 without one.
 */
#include "game/ui/general/WalletCounter.h"

#include <cstdlib>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/system/DataBaseManager.h"

namespace CoreUI {

void WalletCounter::ShowValue(long long value) {
  if (auto* t = Label()) t->SetText(std::to_string(value));
}

void WalletCounter::Show() { ShowValue(StoredValue()); }

bool WalletCounter::IsCounting() const { return counting_.Valid() && world().scheduler.IsRunning(counting_); }

void WalletCounter::StartChanging(float time, int currentValue, int endValue) {
  // Two counts would write the same label in turn, so the running one ends first.
  StopCoroutine(counting_);
  counting_ = {};
  // Widened before subtracting, so distant ints cannot overflow; under 10 the step k / 10 would be
  // 0 and Count would never finish.
  const long long k = std::llabs(static_cast<long long>(endValue) - currentValue);
  // A routine needs an active object; a hidden counter just shows its total.
  if (k < 10 || !node().activeInHierarchy()) return Show();
  counting_ = StartCoroutine(Count(time, currentValue, endValue));
}

engine::Task WalletCounter::Count(float time, long long from, long long to) {
  const long long k = std::llabs(to - from);
  const long long step = k / 10;
  const long long dir = to > from ? 1 : -1;
  // From 100 to 250 in 1 s: k is 150, step 15, interval 0.1 s, and nine waits reach 235 before
  // Show.
  const float interval = time / static_cast<float>(k) * static_cast<float>(step);
  long long value = from;
  ShowValue(value);
  while (std::llabs(to - value) > step) {
    auto wait = engine::WaitSeconds(interval);
    co_await wait;
    value += dir * step;
    ShowValue(value);
  }
  Show();
}

int MoneyUIController::StoredValue() const {
  auto* db = DataCore::DataBaseManager::Instance();
  return db ? db->GetMoney() : 0;
}

int HeartUIController::StoredValue() const {
  auto* db = DataCore::DataBaseManager::Instance();
  return db ? db->GetUserHeart() : 0;
}

}  // namespace CoreUI
