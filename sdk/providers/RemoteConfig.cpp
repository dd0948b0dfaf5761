/*
 * Keeps three layers of typed settings: defaults built from the declared keys, fetched values that
 * override them, and a pending set waiting to be activated. Construction fills the defaults,
 * overlays the disk cache and then creates the transfer worker. A fetch parses the body in one
 * callback and publishes the result as pending in another; activation merges it into the fetched
 * layer and rewrites the cache if something changed. Cache and network documents pass through the
 * same parser, so both obey the current key types and ranges. Lookups try fetched values first,
 * then defaults.
 */
#include "sdk/providers/RemoteConfig.h"

#include <sys/stat.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "sdk/providers/JsonRead.h"

namespace OmbrelSDK {
namespace {

using nlohmann::json;

// Returns a view into the caller's text, empty when it is all whitespace. The casts matter because
// isspace() is undefined for negative char values.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Equal sizes are also what keeps b[i] in bounds in the loop.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Doubles in [-2^63, 2^63) truncate into an int64; NaN, infinities and the rest do not.
std::optional<int64_t> Truncate(double d) {
  // The int64 maximum has no exact double and would round up to 2^63, so the limit is 2^63 itself,
  // excluded at the top. -2^63 fits and is accepted.
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (!std::isfinite(d) || d >= kLimit || d < -kLimit) return std::nullopt;
  return static_cast<int64_t>(std::trunc(d));
}

// Short, single-line rendering of a refused value for the log, never a dump of the whole value.
std::string Preview(const json& v) { return jsonread::Preview(v, 60); }

void Fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
}

// Each alternative keeps its JSON type, so a number is cached as a number and passes ReadValue()
// again on the next load.
json ToJson(const ConfigValue& v) {
  return std::visit([](const auto& x) { return json(x); }, v);
}

}  // namespace

const char* ToString(ValueType type) {
  switch (type) {
    case ValueType::Number: return "number";
    case ValueType::Boolean: return "boolean";
    case ValueType::String: return "string";
  }
  return "?";
}

const char* ToString(FetchState state) {
  switch (state) {
    case FetchState::NoFetchYet: return "no fetch yet";
    case FetchState::Pending: return "pending";
    case FetchState::Success: return "success";
    case FetchState::Failure: return "failure";
  }
  return "?";
}

// After the two tests a string is the one alternative left, so the final std::get matches.
std::string ToText(const ConfigValue& value) {
  if (const auto* i = std::get_if<int64_t>(&value)) return std::to_string(*i);
  if (const auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  return std::get<std::string>(value);
}

std::optional<ConfigValue> ReadText(std::string_view text, ValueType type, std::string* why) {
  switch (type) {
    case ValueType::String:
      // Text for a string key is kept exactly, surrounding spaces included; the other types trim
      // first.
      return ConfigValue(std::string(text));
    case ValueType::Number: {
      const std::string_view t = Trim(text);
      const char* end = t.data() + t.size();
      int64_t i = 0;
      // Whole integers first, so large ones keep every digit.
      if (auto r = std::from_chars(t.data(), end, i); r.ec == std::errc() && r.ptr == end && !t.empty())
        return ConfigValue(i);
      // Reached when the integer read failed or stopped early. "12.9" stops at the dot, reads here
      // as 12.9 and gives 12; "1e3" gives 1000. "99999999999999999999" overflows the integer read,
      // parses as a double and is refused by Truncate(). A leading plus sign is not accepted by
      // from_chars, so "+5" is not a number here.
      double d = 0;
      if (auto r = std::from_chars(t.data(), end, d); r.ec == std::errc() && r.ptr == end && !t.empty()) {
        if (auto n = Truncate(d)) return ConfigValue(*n);
        Fail(why, "the text \"" + std::string(t) + "\", out of the integer range");
        return std::nullopt;
      }
      // The quoted text is capped at 40 characters to keep the log line short.
      Fail(why, "the text \"" + std::string(t.substr(0, 40)) + "\", not a number");
      return std::nullopt;
    }
    case ValueType::Boolean: {
      const std::string_view t = Trim(text);
      // Only the digit itself counts as true besides the word: " TRUE " and "1" pass, "1.0" does
      // not.
      if (EqualsNoCase(t, "true") || t == "1") return ConfigValue(true);
      if (EqualsNoCase(t, "false") || t == "0") return ConfigValue(false);
      Fail(why, "the text \"" + std::string(t.substr(0, 40)) + "\", not true or false");
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<ConfigValue> ReadValue(const json& v, ValueType type, std::string* why) {
  // A string meant for another type follows the text rules, so "12.9" and 12.9 both give 12 for a
  // number key.
  if (v.is_string()) {
    if (type == ValueType::String) return ConfigValue(v.get<std::string>());
    return ReadText(v.get_ref<const std::string&>(), type, why);
  }
  switch (type) {
    case ValueType::Number:
      // Unsigned goes first because is_number_integer() accepts it too. A value above the int64
      // maximum falls through to the range message below.
      if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return ConfigValue(static_cast<int64_t>(u));
      } else if (v.is_number_integer()) {
        return ConfigValue(v.get<int64_t>());
      } else if (v.is_number_float()) {
        if (auto n = Truncate(v.get<double>())) return ConfigValue(*n);
      }
      // A number that gets here did not fit; anything else leaves the switch for the wrong-type
      // message.
      if (v.is_number()) {
        Fail(why, Preview(v) + ", out of the integer range");
        return std::nullopt;
      }
      break;
    case ValueType::Boolean:
      if (v.is_boolean()) return ConfigValue(v.get<bool>());
      // The JSON comparison works across numeric types, so 1.0 counts as 1. Other numbers, such as
      // 2, are refused.
      if (v.is_number() && (v == 0 || v == 1)) return ConfigValue(v == 1);
      break;
    case ValueType::String:
      // The text is rebuilt from the parsed value, not copied from the document: whitespace is
      // dropped and object keys come out sorted, so {"b": 1, "a": 2} becomes {"a":2,"b":1}.
      if (v.is_object() || v.is_array()) return ConfigValue(v.dump(-1, ' ', false, json::error_handler_t::replace));
      break;
  }
  // A null ends up here for every type, so a declared key set to null counts as rejected, not as
  // missing.
  Fail(why, std::string("a ") + v.type_name() + " (" + Preview(v) + ")");
  return std::nullopt;
}

// Both bounds are inclusive. Booleans and strings pass whatever the key's min and max say.
bool InRange(const ConfigKey& key, const ConfigValue& value) {
  const auto* n = std::get_if<int64_t>(&value);
  return !n || (*n >= key.min && *n <= key.max);
}

// Works from its arguments alone and touches no RemoteConfig state, which lets it run on the
// worker thread as well as during construction.
ParsedConfig ParseRemoteConfig(std::string_view text, const std::vector<ConfigKey>& keys, std::string_view origin) {
  ParsedConfig out;
  json doc;
  // The depth is checked on the text first: a value nested thousands deep would overflow the
  // worker's stack in dump() below.
  if (auto parsed = jsonread::Parse(text, &out.error)) doc = std::move(*parsed);
  // After a failed parse doc is still null; testing the error first keeps the parser's reason from
  // being replaced by a complaint about the type.
  if (out.error.empty() && !doc.is_object()) out.error = std::string("the document is JSON ") + doc.type_name() + ", not an object";
  if (!out.error.empty()) {
    engine::log::Warn("{}: document refused, nothing changes: {}", origin, out.error);
    return out;
  }
  out.documentOk = true;
  for (const ConfigKey& key : keys) {
    const auto it = doc.find(key.name);
    // An absent key is neither a value nor a rejection, so whatever is already active for it
    // stays.
    if (it == doc.end()) continue;
    std::string why;
    auto value = ReadValue(*it, key.type, &why);
    if (value && !InRange(key, *value)) {
      why = ToText(*value) + ", outside " + std::to_string(key.min) + ".." + std::to_string(key.max);
      // Clearing the value sends an out-of-range number down the same path as a wrong type. With
      // the default bounds, 3000000000 fits an int64 but exceeds 2147483647 and is rejected.
      value.reset();
    }
    if (value) {
      out.values[key.name] = std::move(*value);
    } else {
      out.rejected.push_back(key.name);
      engine::log::Warn("{}: key \"{}\" wants a {} but has {}; left out", origin, key.name, ToString(key.type), why);
    }
  }
  return out;
}

RemoteConfig::RemoteConfig(engine::MainThreadQueue& mainQueue, std::string cachePath, std::vector<ConfigKey> keys,
                           HttpOptions http)
    : cachePath_(std::move(cachePath)), keys_(std::move(keys)) {
  for (const ConfigKey& key : keys_) {
    std::string why;
    auto value = ReadText(key.defaultText, key.type, &why);
    if (value && !InRange(key, *value)) {
      why = ToText(*value) + ", outside " + std::to_string(key.min) + ".." + std::to_string(key.max);
      value.reset();
    }
    // A default that cannot be used still gets an entry, because IsDeclared() and Find() recognise
    // a key by its presence in defaults_.
    if (!value) {
      engine::log::Warn("remote config: default of \"{}\" is {}; using the empty {}", key.name, why, ToString(key.type));
      value = key.type == ValueType::Number ? ConfigValue(int64_t{0})
              : key.type == ValueType::Boolean ? ConfigValue(false)
                                               : ConfigValue(std::string());
    }
    defaults_[key.name] = std::move(*value);
  }
  // Runs after the defaults are built and reads keys_. Cached values go straight into fetched_,
  // with no Activate() needed.
  LoadCache();
  worker_ = std::make_unique<HttpWorker>(mainQueue, http);
}

// Members are destroyed in reverse order of declaration. worker_ is declared last and so goes
// first, while the state its callbacks write to still exists; keep it last.
RemoteConfig::~RemoteConfig() = default;

std::string RemoteConfig::CachePathIn(const std::string& profileDir) {
  return engine::files::JoinPath(profileDir, "remote_config.json");
}

void RemoteConfig::LoadCache() {
  if (cachePath_.empty()) return;
  // Opening a FIFO would wait for a writer and a device may never end: only a regular file is
  // read. The next save replaces whatever is there.
  struct stat st {};
  // A failed stat() falls through to ReadFile(), which is told to stay quiet about a missing file.
  if (::stat(cachePath_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    engine::log::Warn("remote config: cache {} is not a regular file; not opened, using defaults", cachePath_);
    return;
  }
  const auto text = engine::files::ReadFile(cachePath_, /*quietIfMissing=*/true);
  if (!text) return;
  // Filtering by the current keys means an entry whose key was dropped, retyped or given a
  // narrower range does not come back from an older cache.
  ParsedConfig parsed = ParseRemoteConfig(*text, keys_, "remote config cache");
  if (!parsed.documentOk) {
    const std::string aside = cachePath_ + ".corrupt";
    // Moving the file frees the path for the next save and keeps the damaged copy. An earlier
    // ".corrupt" file is replaced.
    if (std::rename(cachePath_.c_str(), aside.c_str()) == 0)
      engine::log::Warn("remote config: damaged cache moved to {}; using defaults", aside);
    else
      engine::log::Warn("remote config: damaged cache {} could not be moved aside ({}); using defaults", cachePath_,
                        std::strerror(errno));
    return;
  }
  for (auto& [k, v] : parsed.values) fetched_[k] = std::move(v);
  engine::log::Debug("remote config: {} cached values loaded from {}", fetched_.size(), cachePath_);
}

// Writes the whole fetched layer, not just what changed, and leaves defaults out so that a changed
// default still takes effect for keys never fetched. Without a cache path, doing nothing counts as
// success.
bool RemoteConfig::SaveCache() const {
  if (cachePath_.empty()) return true;
  // Starting from an object makes an empty set print as {}; a plain json would print null, which
  // the parser refuses as a document.
  json doc = json::object();
  for (const auto& [k, v] : fetched_) doc[k] = ToJson(v);
  const size_t slash = cachePath_.find_last_of('/');
  // A slash at position 0 means the file sits in the root, so there is no folder to create.
  if (slash != std::string::npos && slash > 0) engine::files::CreateFolder(cachePath_.substr(0, slash));
  // WriteFileAtomic logs its own failure; the values stay active in memory for this run.
  return engine::files::WriteFileAtomic(cachePath_, doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
}

// Hands the worker two callbacks. The second parses the body on the transfer thread using its own
// copy of the keys; the first then runs on the main thread and is the one that changes this
// object.
void RemoteConfig::Fetch(std::string_view source, std::function<void(const FetchOutcome&)> done) {
  const std::string url = ToUrl(source);
  state_ = FetchState::Pending;
  // Shared by both callbacks, which carries the result between threads and keeps it alive until
  // both are gone. The main callback relies on parsing having finished.
  auto parsed = std::make_shared<ParsedConfig>();
  engine::log::Debug("remote config: fetching {}", url);
  worker_->Get(
      url,
      [this, url, parsed, done = std::move(done)](HttpResponse& response) {
        FetchOutcome outcome;
        outcome.error = response.error;
        outcome.status = response.status;
        // The transport is checked first: after a failed transfer nothing was parsed, so
        // parsed->error is empty and would explain nothing.
        if (!response.Ok()) {
          outcome.message = std::string(ToString(response.error)) + ": " + response.message;
        } else if (!parsed->documentOk) {
          outcome.message = parsed->error;
        } else {
          outcome.ok = true;
          // Counted before the map is moved into pending_ below.
          outcome.values = parsed->values.size();
          outcome.rejected = parsed->rejected.size();
          // Replaces an earlier pending set instead of merging, so values fetched but not
          // activated are dropped. An empty object is also a success and leaves an empty set
          // pending.
          pending_ = std::move(parsed->values);
          lastSuccessMs_ = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
        }
        // Set before done runs, so the callback sees the final state and may call Activate() at
        // once.
        state_ = outcome.ok ? FetchState::Success : FetchState::Failure;
        if (outcome.ok)
          engine::log::Info("remote config: fetched {} values from {} ({} refused)", outcome.values, url,
                            outcome.rejected);
        else if (!response.Ok())  // a refused document was logged by the parser already
          engine::log::Warn("remote config: fetch of {} failed, keeping current values: {}", url, outcome.message);
        if (done) done(outcome);
      },
      [keys = keys_, url, parsed](HttpResponse& response) {
        if (response.Ok()) *parsed = ParseRemoteConfig(response.body, keys, "remote config from " + url);
      });
}

bool RemoteConfig::Activate() {
  if (!pending_) return false;
  bool changed = false;
  for (auto& [k, v] : *pending_) {
    auto it = fetched_.find(k);
    if (it == fetched_.end()) {
      fetched_.emplace(k, std::move(v));
      // Counts as a change even when the value equals the default, since the key now reads as
      // fetched.
      changed = true;
    } else if (it->second != v) {
      it->second = std::move(v);
      changed = true;
    }
  }
  pending_.reset();
  // The save result does not affect the return value, which reports that something was pending,
  // changed or not.
  if (changed) SaveCache();
  return true;
}

bool RemoteConfig::IsDeclared(std::string_view key) const { return defaults_.find(key) != defaults_.end(); }

bool RemoteConfig::IsFetched(std::string_view key) const { return fetched_.find(key) != fetched_.end(); }

// The pointer refers into one of the maps. Look the key up again after Activate(), which can
// overwrite the value or put a fetched one in front of the default.
const ConfigValue* RemoteConfig::Find(std::string_view key) const {
  if (auto it = fetched_.find(key); it != fetched_.end()) return &it->second;
  if (auto it = defaults_.find(key); it != defaults_.end()) return &it->second;
  return nullptr;
}

int64_t RemoteConfig::GetInt(std::string_view key) const {
  const ConfigValue* v = Find(key);
  if (!v) {
    engine::log::Warn("remote config: unknown key \"{}\"", key);
    return 0;
  }
  if (const auto* i = std::get_if<int64_t>(v)) return *i;
  if (const auto* b = std::get_if<bool>(v)) return *b ? 1 : 0;
  // A string is converted at read time: "12.9" gives 12, and text that is not a number gives 0
  // without a warning.
  const auto n = ReadText(std::get<std::string>(*v), ValueType::Number);
  return n ? std::get<int64_t>(*n) : 0;
}

bool RemoteConfig::GetBool(std::string_view key) const {
  const ConfigValue* v = Find(key);
  if (!v) {
    engine::log::Warn("remote config: unknown key \"{}\"", key);
    return false;
  }
  if (const auto* b = std::get_if<bool>(v)) return *b;
  // Matches the boolean rule for 1, but 2 reads as false instead of being refused.
  if (const auto* i = std::get_if<int64_t>(v)) return *i == 1;
  const auto b = ReadText(std::get<std::string>(*v), ValueType::Boolean);
  // Text that is not a boolean reads as false, with no warning.
  return b && std::get<bool>(*b);
}

std::string RemoteConfig::GetString(std::string_view key) const {
  const ConfigValue* v = Find(key);
  if (!v) {
    engine::log::Warn("remote config: unknown key \"{}\"", key);
    return {};
  }
  return ToText(*v);
}

}  // namespace OmbrelSDK
