#pragma once
// A small GNU-style option parser over a table of flags the program declares.
// "--flag value" and "--flag=value" both work; unknown flags and missing values are errors.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct FlagDef {
  std::string name;       // without the leading "--"
  std::string valueName;  // empty: a switch that takes no value
  std::string help;
  // Returns an error message for a bad value, or empty when it is fine.
  std::function<std::string(const std::string&)> validate;
  bool usedYet = true;    // false: accepted and announced as not yet used
};

class CommandLine {
 public:
  explicit CommandLine(std::string program) : program_(std::move(program)) {}
  void Add(FlagDef flag) { flags_.push_back(std::move(flag)); }

  // False on an error (the message is in error()).
  bool Parse(int argc, const char* const* argv);
  bool Has(const std::string& name) const { return values_.count(name) > 0; }
  std::string Get(const std::string& name, const std::string& fallback = {}) const;
  std::optional<long long> GetInt(const std::string& name) const;
  const std::string& error() const { return error_; }
  std::string Usage() const;
  // Flags given that are not used yet, for a notice at start.
  std::vector<std::string> UnusedGiven() const;

  // Validators.
  static std::function<std::string(const std::string&)> OneOf(std::vector<std::string> choices);
  static std::function<std::string(const std::string&)> Integer(long long min, long long max);
  static std::function<std::string(const std::string&)> Size();  // WxH

 private:
  const FlagDef* Find(const std::string& name) const;
  std::string program_;
  std::vector<FlagDef> flags_;
  std::map<std::string, std::string> values_;
  std::string error_;
};

// Parses "540x960" into width and height; false when malformed or not positive.
bool ParseSize(const std::string& text, int* w, int* h);

}  // namespace engine
