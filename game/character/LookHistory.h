#pragma once
// The dress-up screen's step-back history: every look the doll has worn while one look is being
// made, walked back and forward. A new step after walking back drops the steps ahead of it;
// past the capacity the oldest step goes. It holds outfit strings only and never writes to the
// store: it lives as long as the look being made.
#include <cstddef>
#include <deque>
#include <string>

namespace SimpleDoll {

class LookHistory {
 public:
  static constexpr size_t kDefaultCapacity = 200;
  explicit LookHistory(size_t capacity = kDefaultCapacity) : capacity_(capacity < 2 ? 2 : capacity) {}

  // A new look: the history is just `start`.
  void Reset(const std::string& start);
  // The look after a step. False (nothing recorded) when it equals the current look.
  bool Record(const std::string& look);
  // Moves one step; false at either end. `current()` is the look to wear afterwards.
  bool Back();
  bool Forward();

  bool CanBack() const { return at_ > 0; }
  bool CanForward() const { return at_ + 1 < steps_.size(); }
  const std::string& current() const { return steps_.empty() ? empty_ : steps_[at_]; }
  size_t size() const { return steps_.size(); }
  size_t capacity() const { return capacity_; }

 private:
  size_t capacity_;
  std::deque<std::string> steps_;
  size_t at_ = 0;
  std::string empty_;
};

}  // namespace SimpleDoll
