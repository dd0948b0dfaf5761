#pragma once
// Money and heart counters: they count towards a new total in about ten steps instead of
// jumping to it, then show the stored total. They never store anything; the caller has stored
// the new value before it starts a count.
#include <string>

#include "engine/core/Coroutine.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

namespace CoreUI {

class WalletCounter : public engine::Component {
 public:
  // Shows the stored value.
  void Show();
  // Counts from currentValue to endValue over about `time` seconds; stops a running count.
  void StartChanging(float time, int currentValue, int endValue);
  bool IsCounting() const;

 protected:
  virtual engine::Text* Label() const = 0;
  virtual int StoredValue() const = 0;

 private:
  void ShowValue(long long value);
  engine::Task Count(float time, long long from, long long to);
  engine::RoutineHandle counting_;
};

class MoneyUIController : public WalletCounter {
 public:
  engine::Ref<engine::Text> moneyTxt;
  // The shape a reward fly-out drives: (duration, from, to).
  void StartChangingMoney(float time, int currentValue, int endValue) { StartChanging(time, currentValue, endValue); }

 protected:
  engine::Text* Label() const override { return moneyTxt.Get(); }
  int StoredValue() const override;
};

class HeartUIController : public WalletCounter {
 public:
  engine::Ref<engine::Text> heartTxt;
  void StartChangingHeart(float time, int currentValue, int endValue) { StartChanging(time, currentValue, endValue); }

 protected:
  engine::Text* Label() const override { return heartTxt.Get(); }
  int StoredValue() const override;
};

}  // namespace CoreUI
