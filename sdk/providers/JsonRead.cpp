/*
 * Turns text into JSON and reads typed fields out of it without letting bad data stop the caller.
 * Text is scanned for bracket depth, then parsed; a failure comes back as an empty optional with a
 * reason. The field reads share one pattern: a non-object, a missing key or a null gives the
 * default (or an empty list) silently, while a misfit goes to Note() with a shortened rendering of
 * the value. The reader holds the first note and a count until Flush(), which its destructor also
 * calls, so its lifetime decides which problems share a log line.
 */
#include "sdk/providers/JsonRead.h"

#include <cmath>

#include "engine/core/Log.h"

namespace OmbrelSDK::jsonread {

using nlohmann::json;

// One pass with a counter and no recursion, so the scan itself cannot exhaust the stack.
// {"a":["]"]} gives 2, because the bracket inside the string is skipped. Bracket kinds are not
// matched against each other; that is left to the parser.
int NestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (const char c : text) {
    if (inString) {
      // An escape covers one character: in "a\"[" the inner quote does not end the string, so the
      // bracket stays uncounted.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      if (deepest > limit) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A stray closer at depth 0 is ignored; a negative depth would hide as many later openings
      // from the count.
      --depth;
    }
  }
  return deepest;
}

std::optional<json> Parse(std::string_view text, std::string* why) {
  // The scan's default limit is also kMaxDepth, so 32 levels pass and the 33rd refuses the text
  // before the parser sees it.
  if (NestingDepth(text) > kMaxDepth) {
    if (why) *why = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
    return std::nullopt;
  }
  try {
    return json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    if (why) *why = std::string("malformed JSON: ") + e.what();
    return std::nullopt;
  }
}

namespace {

// Appends a rendering of `v` while `out` is shorter than `budget`; containers below two levels
// show as "[...]" / "{...}".
void PreviewInto(const json& v, std::string& out, size_t budget, int level) {
  if (out.size() >= budget) return;
  if (v.is_array() || v.is_object()) {
    const bool array = v.is_array();
    // Tested before the level, so an empty container shows as [] or {} at any depth and "[...]"
    // means something was left out.
    if (v.empty()) {
      out += array ? "[]" : "{}";
      return;
    }
    if (level >= 2) {
      out += array ? "[...]" : "{...}";
      return;
    }
    out += array ? '[' : '{';
    bool first = true;
    // The budget is tested between entries, so the last one may run past it; Preview() trims the
    // excess.
    for (auto it = v.begin(); it != v.end() && out.size() < budget; ++it) {
      if (!first) out += ',';
      first = false;
      if (!array) {
        // The cut can split a multi-byte character. The replace handler then writes a substitute,
        // where the default handler would throw.
        std::string key = it.key().substr(0, budget);
        out += json(key).dump(-1, ' ', false, json::error_handler_t::replace) + ':';
      }
      PreviewInto(*it, out, budget, level + 1);
    }
    out += array ? ']' : '}';
    return;
  }
  if (v.is_string()) {
    // Only the part that can show is copied and escaped.
    const std::string& s = v.get_ref<const std::string&>();
    out += json(s.substr(0, budget)).dump(-1, ' ', false, json::error_handler_t::replace);
    return;
  }
  out += v.dump();  // a number, boolean or null: short
}

std::string TypeAndPreview(const json& v) { return std::string("a ") + v.type_name() + " (" + Preview(v, 40) + ")"; }

}  // namespace

std::string Preview(const json& v, size_t maxChars) {
  std::string out;
  // Asking for one character more than allowed makes an early stop visible as an overlong result.
  // With maxChars 5, [1,2,3,4] builds "[1,2,3]" and is cut to "[1...".
  PreviewInto(v, out, maxChars + 1, 0);
  if (out.size() > maxChars) out = out.substr(0, maxChars > 3 ? maxChars - 3 : 0) + "...";
  return out;
}

void Reader::Note(std::string what) {
  if (count_++ == 0) first_ = std::move(what);
}

void Reader::Flush() {
  if (count_ == 0) return;
  if (count_ == 1)
    engine::log::Warn("{}: {}", where_, first_);
  else
    engine::log::Warn("{}: {} (and {} more problems like it)", where_, first_, count_ - 1);
  // Starting over keeps the destructor from logging the same problems again after an explicit
  // Flush().
  count_ = 0;
  first_.clear();
}

int64_t Reader::Int(const json& object, std::string_view key, int64_t fallback, int64_t min, int64_t max) {
  if (!object.is_object()) return fallback;
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return fallback;
  std::optional<int64_t> n;
  // Tested first because is_number_integer() is also true for unsigned values. One above the int64
  // maximum leaves n empty and is reported below as out of range.
  if (it->is_number_unsigned()) {
    const uint64_t u = it->get<uint64_t>();
    if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) n = static_cast<int64_t>(u);
  } else if (it->is_number_integer()) {
    n = it->get<int64_t>();
  } else if (it->is_number_float()) {
    // The range applies before truncation: with max 12, 12.9 is refused although it would truncate
    // to 12.
    const double d = it->get<double>();
    // Checked against the range as a double first: casting an out-of-range double is undefined.
    if (std::isfinite(d) && d >= static_cast<double>(min) && d <= static_cast<double>(max))
      n = static_cast<int64_t>(std::trunc(d));
  }
  if (!it->is_number()) {
    Note(fmt::format("\"{}\" is {}, not a number; {} kept", key, TypeAndPreview(*it), fallback));
    return fallback;
  }
  if (!n || *n < min || *n > max) {
    Note(fmt::format("\"{}\" = {} is outside {}..{}; {} kept", key, Preview(*it, 40), min, max, fallback));
    return fallback;
  }
  return *n;
}

double Reader::Number(const json& object, std::string_view key, double fallback, double min, double max) {
  if (!object.is_object()) return fallback;
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return fallback;
  if (!it->is_number()) {
    Note(fmt::format("\"{}\" is {}, not a number; {} kept", key, TypeAndPreview(*it), fallback));
    return fallback;
  }
  const double d = it->get<double>();
  // NaN makes both comparisons false, so it needs the isfinite() test to be refused.
  if (!std::isfinite(d) || d < min || d > max) {
    Note(fmt::format("\"{}\" = {} is outside {}..{}; {} kept", key, Preview(*it, 40), min, max, fallback));
    return fallback;
  }
  return d;
}

bool Reader::Bool(const json& object, std::string_view key, bool fallback) {
  if (!object.is_object()) return fallback;
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return fallback;
  // Stricter than ReadValue() for remote keys: 1 and "true" are refused here.
  if (!it->is_boolean()) {
    Note(fmt::format("\"{}\" is {}, not true or false; {} kept", key, TypeAndPreview(*it), fallback));
    return fallback;
  }
  return it->get<bool>();
}

std::string Reader::String(const json& object, std::string_view key, std::string fallback) {
  if (!object.is_object()) return fallback;
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return fallback;
  if (!it->is_string()) {
    Note(fmt::format("\"{}\" is {}, not a string; \"{}\" kept", key, TypeAndPreview(*it), fallback));
    return fallback;
  }
  return it->get<std::string>();
}

std::vector<std::string> Reader::Strings(const json& object, std::string_view key) {
  std::vector<std::string> out;
  if (!object.is_object()) return out;
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return out;
  if (!it->is_array()) {
    Note(fmt::format("\"{}\" is {}, not a list; left empty", key, TypeAndPreview(*it)));
    return out;
  }
  for (const json& e : *it) {
    // Noted per entry: ["a",1,null] returns one string and adds two to the problem count. Order
    // and duplicates are kept.
    if (e.is_string()) out.push_back(e.get<std::string>());
    else Note(fmt::format("\"{}\" holds {}, not a string; left out", key, TypeAndPreview(e)));
  }
  return out;
}

}  // namespace OmbrelSDK::jsonread
