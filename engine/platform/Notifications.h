#pragma once
// Notification permission, desktop form: notifications count as allowed, and a permission
// request is logged and answered at once. SetEnabled lets tests and a simulated device
// answer "not allowed" to exercise the game's prompts.
#include <functional>

namespace engine {

class Notifications {
 public:
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  // Calls `done` (if any) with the answer before returning.
  void RequestPermission(const std::function<void(bool granted)>& done = {});
  int RequestCount() const { return requests_; }

 private:
  bool enabled_ = true;
  int requests_ = 0;
};

}  // namespace engine
