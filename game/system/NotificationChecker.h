#pragma once
// Waits for the notification permission before running an action. In the editor (a desktop
// build) the action runs at once; on a device it asks once per frame, first through the cached
// status checker and then through a fresh one, until one answers yes.
#include <functional>
#include <memory>

#include "engine/scene/Component.h"

namespace DataCore {

// The native status checker: one question, "areNotificationsEnabled".
class NotificationStatusChecker {
 public:
  virtual ~NotificationStatusChecker() = default;
  virtual bool areNotificationsEnabled() = 0;
};

class NotificationChecker : public engine::Component {
 public:
  using Action = std::function<void()>;
  using CheckerFactory = std::function<std::unique_ptr<NotificationStatusChecker>()>;
  static constexpr const char* kStatusCheckerClass = "com.pastelia.notifications.NotificationStatus";
  static constexpr const char* kPlayerActivityClass = "org.libsdl.app.SDLActivity";

  bool isEditor = true;
  // Makes a status checker for the current activity; empty: the engine's notification state.
  CheckerFactory makeChecker;

  void CheckNotificationPermission(Action act);
  void StartRequestAndroidAuthorization(Action act);
  bool Waiting() const { return static_cast<bool>(pending_); }
  // Either of the two checks answers yes.
  bool AreNotificationsEnabled();

 protected:
  void Update() override;

 private:
  bool AreNotificationsEnabledInternal();
  bool AreNotificationsEnabledSelfDisposable();
  std::unique_ptr<NotificationStatusChecker> MakeChecker();
  std::unique_ptr<NotificationStatusChecker> _utilsClass;
  Action pending_;
};

}  // namespace DataCore
