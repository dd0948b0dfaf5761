/*
 * Keeps an index into a deque of looks: Back and Forward move only the index, while Record also
 * cuts off whatever lies ahead of it.
 */
#include "game/character/LookHistory.h"

namespace SimpleDoll {

void LookHistory::Reset(const std::string& start) {
  steps_.assign(1, start);
  at_ = 0;
}

bool LookHistory::Record(const std::string& look) {
  if (steps_.empty()) {
    Reset(look);
    return true;
  }
  if (look == steps_[at_]) return false;
  steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(at_) + 1, steps_.end());
  steps_.push_back(look);
  // One removal suffices, as each call adds one look: 201 become 200.
  if (steps_.size() > capacity_) steps_.pop_front();
  at_ = steps_.size() - 1;
  return true;
}

bool LookHistory::Back() {
  if (!CanBack()) return false;
  --at_;
  return true;
}

bool LookHistory::Forward() {
  if (!CanForward()) return false;
  ++at_;
  return true;
}

}  // namespace SimpleDoll
