/*
 * Answers a permission request on the spot from the stored flag, counting it before the callback
 * runs.
 */
#include "engine/platform/Notifications.h"

#include "engine/core/Log.h"

namespace engine {

void Notifications::RequestPermission(const std::function<void(bool granted)>& done) {
  ++requests_;
  log::Info("notifications: permission requested; answer: {}", enabled_ ? "allowed" : "not allowed");
  if (done) done(enabled_);
}

}  // namespace engine
