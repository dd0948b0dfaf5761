#pragma once
// Checked reads of JSON that comes from outside the program (packaged files, remote values).
//
// A field of the wrong type, or a number outside the range its use accepts, keeps the caller's
// default and is noted; the reader then logs one line per document naming it, what was wrong
// first and how many fields were affected, so a damaged file never aborts a load and never
// floods the log. Nesting is checked on the text before parsing: nlohmann's dump, comparison
// and copy recurse once per level, and a document nested tens of thousands deep overflows a
// thread's stack.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace OmbrelSDK::jsonread {

// Deeper than any document the game reads (the catalog nests six levels).
constexpr int kMaxDepth = 32;

// The deepest nesting of arrays and objects in `text`, counting brackets outside strings;
// counting stops once it passes `limit`, so the answer is at most limit + 1.
int NestingDepth(std::string_view text, int limit = kMaxDepth);

// Parses `text`; nullopt with `why` set when it is malformed or nested deeper than kMaxDepth.
std::optional<nlohmann::json> Parse(std::string_view text, std::string* why = nullptr);

// A one-line rendering of at most `maxChars` characters, built piece by piece: a large or deep
// value is never dumped whole.
std::string Preview(const nlohmann::json& v, size_t maxChars = 60);

// Collects what a document's reads refused and logs it once.
class Reader {
 public:
  // `where` names the document in the log line ("Catalog/data_item.json").
  explicit Reader(std::string where) : where_(std::move(where)) {}
  ~Reader() { Flush(); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // `object[key]`, checked. A missing key or null gives `fallback` without a note.
  int64_t Int(const nlohmann::json& object, std::string_view key, int64_t fallback,
              int64_t min = std::numeric_limits<int32_t>::min(), int64_t max = std::numeric_limits<int32_t>::max());
  double Number(const nlohmann::json& object, std::string_view key, double fallback, double min = -1e9,
                double max = 1e9);
  bool Bool(const nlohmann::json& object, std::string_view key, bool fallback);
  std::string String(const nlohmann::json& object, std::string_view key, std::string fallback = {});
  // A list of strings; entries that are not strings are left out (noted).
  std::vector<std::string> Strings(const nlohmann::json& object, std::string_view key);

  // Records a problem found by the caller ("category 3 has no item list").
  void Note(std::string what);
  int Problems() const { return count_; }
  const std::string& First() const { return first_; }
  const std::string& Where() const { return where_; }
  // Logs the one line (a warning) if anything was noted, then starts over.
  void Flush();
  // Forgets what was noted, for a caller that reports it itself.
  void Discard() {
    count_ = 0;
    first_.clear();
  }

 private:
  std::string where_;
  std::string first_;
  int count_ = 0;
};

}  // namespace OmbrelSDK::jsonread
