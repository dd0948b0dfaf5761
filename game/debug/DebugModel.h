#pragma once
// What the designer's debug overlay reads and changes, apart from how it is drawn: the remote
// values as the game reads them (a value written here lands in the preference store, where the
// remote fetch caches its values, so the game sees it at its next read), the network override,
// the advertisement fill mode and the screens that open without arguments.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Reachability.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/ombrel_sdk/mediation/HouseAdNetwork.h"

namespace engine {
class Preferences;
}

namespace game::debug {

struct DebugActions {
  engine::Preferences* store = nullptr;         // where the remote values are cached
  engine::Reachability* reachability = nullptr;  // the network override
  std::function<void(OmbrelSDK::AdFill)> setAdMode;
  OmbrelSDK::AdFill adMode = OmbrelSDK::AdFill::Fill;  // the mode at start
  std::vector<std::pair<std::string, std::function<void()>>> screens;
  // The second network's state in a line or two, and its buttons (reload the banner, ...).
  std::function<std::string()> adStatus;
  std::vector<std::pair<std::string, std::function<void()>>> adButtons;
  // Where the memory goes: textures by group, the caches, the process figures.
  std::function<std::string()> memory;
};

struct RemoteRow {
  std::string key;
  OmbrelSDK::DATA_TYPE type = OmbrelSDK::DATA_TYPE::NUMBER;
  std::string value;     // as the game reads it now ("true"/"false" for booleans)
  bool stored = false;   // from the store rather than the packaged default
};

class DebugModel {
 public:
  explicit DebugModel(DebugActions actions) : actions_(std::move(actions)) {}

  bool Visible() const { return visible_; }
  void Toggle() { visible_ = !visible_; }

  // Every value of the packaged defaults list, in its order.
  std::vector<RemoteRow> RemoteRows() const;
  // Stores `text` for `key` in the way its type is read back. False (logged, store untouched)
  // for an unknown key, no store, or text that is not of the key's type.
  bool SetRemote(const std::string& key, const std::string& text);
  // Drops the stored value so the packaged default applies again.
  bool ResetRemote(const std::string& key);

  engine::NetOverride Network() const;
  void SetNetwork(engine::NetOverride mode);

  OmbrelSDK::AdFill AdMode() const { return actions_.adMode; }
  void SetAdMode(OmbrelSDK::AdFill mode);

  const std::vector<std::pair<std::string, std::function<void()>>>& Screens() const { return actions_.screens; }
  std::string AdStatus() const;
  std::string Memory() const { return actions_.memory ? actions_.memory() : std::string(); }
  const std::vector<std::pair<std::string, std::function<void()>>>& AdButtons() const { return actions_.adButtons; }
  // Runs the named screen's opening; false for an unknown name.
  bool OpenScreen(const std::string& name);

  static const char* Label(OmbrelSDK::AdFill mode);
  static const char* Label(engine::NetOverride mode);

 private:
  DebugActions actions_;
  bool visible_ = false;
};

}  // namespace game::debug
