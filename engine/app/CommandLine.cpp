/*
 * Checks argv against a table of declared flags and keeps the accepted values as text, keyed by
 * flag name. Flags must be added before Parse runs, and the lookups read what Parse stored. Each
 * flag may carry a validator, which runs during parsing, so a bad value stops the parse with a
 * message in error_.
 */
#include "engine/app/CommandLine.h"

#include <cstdlib>
#include <sstream>

namespace engine {

// Both numbers must fill their side of the first 'x': "540x960" gives 540 and 960, while "5x6x7"
// fails because the second number stops at another 'x'. The outputs are written only on success.
// An overflowing number is clamped by strtol and then fails the 16384 limit.
bool ParseSize(const std::string& text, int* w, int* h) {
  const size_t x = text.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  char* end = nullptr;
  const long a = std::strtol(text.c_str(), &end, 10);
  if (end != text.c_str() + x) return false;
  const long b = std::strtol(text.c_str() + x + 1, &end, 10);
  if (*end != '\0' || a <= 0 || b <= 0 || a > 16384 || b > 16384) return false;
  *w = static_cast<int>(a);
  *h = static_cast<int>(b);
  return true;
}

// If a name was declared twice, the first declaration wins. The pointer goes into flags_, so a
// later Add may invalidate it.
const FlagDef* CommandLine::Find(const std::string& name) const {
  for (auto& s : flags_)
    if (s.name == name) return &s;
  return nullptr;
}

bool CommandLine::Parse(int argc, const char* const* argv) {
  values_.clear();
  error_.clear();
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Searching backwards from position 0 makes this a prefix test. A bare "--" is refused too.
    if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
      error_ = "unexpected argument '" + arg + "'";
      return false;
    }
    std::string name = arg.substr(2), value;
    bool inlineValue = false;
    // The first '=' splits, so "--a=b=c" sets a to "b=c".
    if (const size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inlineValue = true;
    }
    const FlagDef* flag = Find(name);
    if (!flag) {
      error_ = "unknown option '--" + name + "'";
      return false;
    }
    if (flag->valueName.empty()) {
      if (inlineValue) {
        error_ = "option '--" + name + "' takes no value";
        return false;
      }
    } else if (!inlineValue) {
      if (i + 1 >= argc) {
        error_ = "option '--" + name + "' needs " + flag->valueName;
        return false;
      }
      // The next argument is taken as the value even if it begins with "--"; advancing i keeps the
      // loop from reading it as a flag.
      value = argv[++i];
    }
    if (flag->validate) {
      if (std::string why = flag->validate(value); !why.empty()) {
        error_ = "option '--" + name + "': " + why;
        return false;
      }
    }
    // A repeated flag keeps its last value. Values stored before a later error stay in place.
    values_[name] = value;
  }
  return true;
}

std::string CommandLine::Get(const std::string& name, const std::string& fallback) const {
  auto it = values_.find(name);
  return it == values_.end() ? fallback : it->second;
}

// Gives nothing for an absent flag, empty text or trailing characters such as "12a".
std::optional<long long> CommandLine::GetInt(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  char* end = nullptr;
  const long long v = std::strtoll(it->second.c_str(), &end, 10);
  if (end == it->second.c_str() || *end) return std::nullopt;
  return v;
}

std::string CommandLine::Usage() const {
  std::ostringstream out;
  out << "usage: " << program_;
  for (auto& s : flags_) out << " [--" << s.name << (s.valueName.empty() ? "" : " " + s.valueName) << "]";
  out << "\n\noptions:\n";
  for (auto& s : flags_) {
    std::string left = "  --" + s.name + (s.valueName.empty() ? "" : " " + s.valueName);
    // Help starts at column 30; longer names get two spaces instead, so the texts never touch.
    if (left.size() < 30) left.resize(30, ' ');
    else left += "  ";
    out << left << s.help << (s.usedYet ? "" : " (accepted; not used yet)") << "\n";
  }
  return out.str();
}

std::vector<std::string> CommandLine::UnusedGiven() const {
  std::vector<std::string> out;
  for (auto& [name, v] : values_)
    if (const FlagDef* s = Find(name); s && !s->usedYet) out.push_back(name);
  return out;
}

std::function<std::string(const std::string&)> CommandLine::OneOf(std::vector<std::string> choices) {
  return [choices](const std::string& v) -> std::string {
    for (auto& c : choices)
      if (c == v) return {};
    std::string list;
    for (auto& c : choices) list += (list.empty() ? "" : "|") + c;
    return "expected " + list + ", got '" + v + "'";
  };
}

std::function<std::string(const std::string&)> CommandLine::Integer(long long min, long long max) {
  return [min, max](const std::string& v) -> std::string {
    char* end = nullptr;
    const long long n = std::strtoll(v.c_str(), &end, 10);
    // Empty text needs its own test, since strtoll leaves end on the terminator there, as it does
    // after a complete number.
    if (v.empty() || *end) return "expected a whole number, got '" + v + "'";
    if (n < min || n > max) return "expected a number from " + std::to_string(min) + " to " + std::to_string(max);
    return {};
  };
}

std::function<std::string(const std::string&)> CommandLine::Size() {
  return [](const std::string& v) -> std::string {
    int w, h;
    return ParseSize(v, &w, &h) ? std::string{} : "expected WIDTHxHEIGHT, got '" + v + "'";
  };
}

}  // namespace engine
