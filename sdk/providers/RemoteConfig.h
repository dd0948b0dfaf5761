#pragma once
// Remote configuration on a desktop: fetch a JSON document, activate it, keep the last good
// values on disk.
//
// The document is one JSON object mapping keys to values. Only keys declared up front are read,
// each as its declared type; a value that does not fit is logged and left out, so a bad answer
// can never replace a good cached value. Fetched values go to a pending set; Activate() makes
// them current and writes them (atomically) to the cache file, from which the next run starts,
// offline or not. A key no fetch has delivered reads as its default.
//
// Main thread only, except that parsing happens on the transfer's worker thread.
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "sdk/providers/Http.h"

namespace OmbrelSDK {

enum class ValueType { Number, Boolean, String };
const char* ToString(ValueType type);

// Number values are integers: remote numbers are truncated toward zero (12.9 -> 12).
using ConfigValue = std::variant<int64_t, bool, std::string>;

// How a value prints in logs and how a string reads it back: 12, true, or the text itself.
std::string ToText(const ConfigValue& value);

struct ConfigKey {
  std::string name;
  ValueType type = ValueType::String;
  // The default as text: a decimal number, "true"/"false" (any case), or any text.
  std::string defaultText;
  // The values a number key accepts; a value outside is refused like one of the wrong type.
  // The readers store numbers as 32-bit ints, so no key accepts more than that.
  int64_t min = std::numeric_limits<int32_t>::min();
  int64_t max = std::numeric_limits<int32_t>::max();
};

// True unless `value` is a number outside the key's range.
bool InRange(const ConfigKey& key, const ConfigValue& value);

// Reads one JSON value as `type`, or nullopt with `why` set.
//  Number:  a JSON number, or a string holding one ("12.9"), truncated toward zero; it must fit
//           in 64 bits. Booleans are not numbers.
//  Boolean: true/false, the strings "true"/"false" in any case, or the numbers 1 and 0.
//  String:  a JSON string; an object or array becomes its compact JSON text (catalog-like
//           values may arrive unquoted). Numbers and booleans are not strings.
std::optional<ConfigValue> ReadValue(const nlohmann::json& value, ValueType type, std::string* why = nullptr);
// The same rules for a value written as text (defaults, command-line overrides).
std::optional<ConfigValue> ReadText(std::string_view text, ValueType type, std::string* why = nullptr);

struct ParsedConfig {
  bool documentOk = false;
  std::string error;                          // why the whole document was refused
  std::map<std::string, ConfigValue> values;  // good values of declared keys
  std::vector<std::string> rejected;          // declared keys whose value did not fit
};

// Parses a document against the declared keys, logging what it refuses; `origin` names the
// source in those log lines. Undeclared keys are ignored. A document nested deeper than
// jsonread::kMaxDepth is refused whole before it is parsed.
ParsedConfig ParseRemoteConfig(std::string_view json, const std::vector<ConfigKey>& keys,
                               std::string_view origin = "remote config");

struct FetchOutcome {
  bool ok = false;
  HttpError error = HttpError::None;
  long status = 0;
  std::string message;   // why it failed, for the log
  size_t values = 0;     // good values now pending
  size_t rejected = 0;   // declared keys whose fetched value was refused
};

enum class FetchState { NoFetchYet, Pending, Success, Failure };
const char* ToString(FetchState state);

class RemoteConfig {
 public:
  // Loads `cachePath` if present; a damaged cache is logged and moved aside to
  // "<cachePath>.corrupt", and the defaults are used. `mainQueue` must outlive this object.
  RemoteConfig(engine::MainThreadQueue& mainQueue, std::string cachePath, std::vector<ConfigKey> keys,
               HttpOptions http = {});
  ~RemoteConfig();
  RemoteConfig(const RemoteConfig&) = delete;
  RemoteConfig& operator=(const RemoteConfig&) = delete;

  // "<profile>/remote_config.json".
  static std::string CachePathIn(const std::string& profileDir);

  // Fetches `source` (an http(s):// or file:// URL, or a plain file path). `done` runs on the
  // main thread; on success the document's good values are pending until Activate(). A failed
  // or refused fetch leaves pending and active values as they were.
  void Fetch(std::string_view source, std::function<void(const FetchOutcome&)> done = {});

  // Moves pending values over the active ones (keys the fetch lacked keep theirs) and saves the
  // cache when anything changed. True when there was something pending.
  bool Activate();

  FetchState LastFetchState() const { return state_; }
  // UTC milliseconds of the last successful fetch in this run; 0 before one.
  int64_t LastSuccessUtcMillis() const { return lastSuccessMs_; }
  bool HasPending() const { return pending_.has_value(); }

  bool IsDeclared(std::string_view key) const;
  // True when the value came from a fetch (now or in an earlier run), false for a default.
  bool IsFetched(std::string_view key) const;
  // The current value: fetched, else the default. Null for an undeclared key.
  const ConfigValue* Find(std::string_view key) const;

  // Typed reads; an undeclared key logs a warning and gives 0 / false / "". A read across types
  // converts: a boolean reads as 1/0, a number is true exactly when it is 1, anything as text.
  int64_t GetInt(std::string_view key) const;
  bool GetBool(std::string_view key) const;
  std::string GetString(std::string_view key) const;

  const std::vector<ConfigKey>& Keys() const { return keys_; }
  const std::string& CachePath() const { return cachePath_; }

 private:
  void LoadCache();
  bool SaveCache() const;

  std::string cachePath_;
  std::vector<ConfigKey> keys_;
  std::map<std::string, ConfigValue, std::less<>> defaults_;
  std::map<std::string, ConfigValue, std::less<>> fetched_;
  std::optional<std::map<std::string, ConfigValue>> pending_;
  FetchState state_ = FetchState::NoFetchYet;
  int64_t lastSuccessMs_ = 0;
  std::unique_ptr<HttpWorker> worker_;
};

}  // namespace OmbrelSDK
