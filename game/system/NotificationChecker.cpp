/*
 * Holds a callback until notifications are allowed. Outside the editor a request is stored in
 * pending_, and Update polls each frame, running the callback once the status reads enabled; in
 * the editor it runs at once.
 */
#include "game/system/NotificationChecker.h"

#include "engine/platform/Notifications.h"
#include "engine/scene/World.h"

namespace DataCore {

namespace {
class EngineStatusChecker : public NotificationStatusChecker {
 public:
  explicit EngineStatusChecker(engine::Notifications* n) : n_(n) {}
  bool areNotificationsEnabled() override { return !n_ || n_->Enabled(); }

 private:
  engine::Notifications* n_;
};
}  // namespace

void NotificationChecker::CheckNotificationPermission(Action act) { StartRequestAndroidAuthorization(std::move(act)); }

void NotificationChecker::StartRequestAndroidAuthorization(Action act) {
  if (isEditor) {
    if (act) act();
    return;
  }
  // There is one slot, so a new request replaces a callback still waiting.
  pending_ = std::move(act);  // RequestAndroidAuthorization: asked from Update each frame
}

std::unique_ptr<NotificationStatusChecker> NotificationChecker::MakeChecker() {
  if (makeChecker) return makeChecker();
  return std::make_unique<EngineStatusChecker>(world().Get<engine::Notifications>());
}

bool NotificationChecker::AreNotificationsEnabledInternal() {
  if (!_utilsClass) _utilsClass = MakeChecker();
  return _utilsClass && _utilsClass->areNotificationsEnabled();
}

bool NotificationChecker::AreNotificationsEnabledSelfDisposable() {
  auto fresh = MakeChecker();
  return fresh && fresh->areNotificationsEnabled();
}

// Asks the cached checker first and builds a fresh one only when that says no.
bool NotificationChecker::AreNotificationsEnabled() {
  return AreNotificationsEnabledInternal() || AreNotificationsEnabledSelfDisposable();
}

void NotificationChecker::Update() {
  if (!pending_) return;
  if (AreNotificationsEnabledInternal() || AreNotificationsEnabledSelfDisposable()) {
    // The slot is emptied before the call, so a callback that makes a new request does not have it
    // wiped afterwards.
    Action act = std::move(pending_);
    pending_ = nullptr;
    if (act) act();
  }
}

}  // namespace DataCore
