/*
 * Registers four script commands that write preferences or compare them with expected values. Each
 * handler parses its arguments, works on the shared store, and on failure puts a reason in `why`
 * and returns false. The handlers keep a pointer to the store, so it must outlive every use of the
 * runner's commands.
 */
#include "engine/testing/PreferenceCommands.h"

#include <cstdlib>
#include <sstream>

#include "engine/storage/Preferences.h"
#include "engine/testing/ScriptRunner.h"

namespace engine::testing {

namespace {
// "KEY N" -> key, n. Keys hold no spaces.
bool KeyInt(const std::string& args, std::string* key, int* value) {
  std::istringstream in(args);
  std::string n, rest;
  // The second read must fail: a third word, as in "coins 5 6", rejects the whole line.
  if (!(in >> *key >> n) || (in >> rest)) return false;
  char* end = nullptr;
  const long v = std::strtol(n.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so "12x" leaves end on 'x' and is refused.
  if (*end || n.empty()) return false;
  *value = static_cast<int>(v);
  return true;
}
}  // namespace

void AddPreferenceCommands(ScriptRunner& runner, Preferences& prefs) {
  Preferences* p = &prefs;
  runner.Add("set pref-int", [p](Driver&, const std::string& a, std::string* why) {
    std::string key;
    int v;
    if (!KeyInt(a, &key, &v)) return *why = "set pref-int needs KEY N", false;
    if (!p->SetInt(key, v)) return *why = "the store refused '" + key + "'", false;
    return true;
  });
  runner.Add("set pref-str", [p](Driver&, const std::string& a, std::string* why) {
    std::string key, value;
    if (!SplitQuoted(a, &key, &value) || key.empty()) return *why = "set pref-str needs KEY \"S\"", false;
    if (!p->SetString(key, value)) return *why = "the store refused '" + key + "'", false;
    return true;
  });
  runner.Add("expect pref-int", [p](Driver&, const std::string& a, std::string* why) {
    std::string key;
    int want;
    if (!KeyInt(a, &key, &want)) return *why = "expect pref-int needs KEY N", false;
    if (!p->HasKey(key)) return *why = "'" + key + "' is not stored", false;
    // The fallback always differs from the wanted number, so getting the default back can never
    // pass as a match.
    const int got = p->GetInt(key, want == 0 ? 1 : 0);
    if (got != want) return *why = "'" + key + "' is " + std::to_string(got), false;
    return true;
  });
  runner.Add("expect pref-str", [p](Driver&, const std::string& a, std::string* why) {
    std::string key, want;
    if (!SplitQuoted(a, &key, &want) || key.empty()) return *why = "expect pref-str needs KEY \"S\"", false;
    if (!p->HasKey(key)) return *why = "'" + key + "' is not stored", false;
    const std::string got = p->GetString(key, "\x01");
    if (got != want) return *why = "'" + key + "' is \"" + got + "\"", false;
    return true;
  });
}

}  // namespace engine::testing
