#pragma once
// Play-script commands on a preference store:
//   set pref-int KEY N | set pref-str KEY "S" | expect pref-int KEY N | expect pref-str KEY "S"
namespace engine {
class Preferences;
}

namespace engine::testing {

class ScriptRunner;
void AddPreferenceCommands(ScriptRunner& runner, Preferences& prefs);

}  // namespace engine::testing
