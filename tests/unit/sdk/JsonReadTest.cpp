// Checked reads of outside JSON: wrong types keep defaults, one log line per document, bounded
// previews, and nesting refused before parsing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SdkTestSupport.h"
#include "sdk/providers/JsonRead.h"

namespace OmbrelSDK::jsonread {
namespace {

using nlohmann::json;

// Collects log lines while it lives. The sink gets this as its user pointer, so the object must
// stay where it was built, and its end clears the sink instead of restoring an earlier one, so two
// should not overlap.
struct Lines {
  std::vector<std::string> all;
  Lines() {
    engine::log::SetCaptureSink([](engine::log::Level, std::string_view m, void* u) {
      static_cast<Lines*>(u)->all.emplace_back(m);
    }, this);
  }
  ~Lines() { engine::log::SetCaptureSink(nullptr, nullptr); }
};

TEST(JsonRead, WrongTypesAndRangesKeepTheDefaultAndLogOnceNamingTheDocument) {
  // The good flag speaks of the Int read with range 0 to 100. 7.9 is cut to 7, while 4294967297
  // must be refused, since narrowing it to 32 bits would give 1, a value within range.
  const struct {
    const char* field;
    bool good;
  } rows[] = {
      {"7", true},       {"7.9", true},          {"\"7\"", false}, {"true", false},       {"null", true},
      {"[7]", false},    {"{\"a\":7}", false},   {"1e18", false},  {"4294967297", false}, {"2147483648", false},
      {"-1", false},     {"1e300", false},       {"-1e300", false}, {"\"NaN\"", false},
  };
  for (const auto& r : rows) {
    Lines lines;
    {
      // The inner scope matters: the Reader logs its summary when destroyed, so the lines are
      // counted after it closes.
      Reader read("Some/file.json");
      const json doc = json::parse(std::string("{\"n\":") + r.field + ",\"b\":" + r.field + ",\"s\":" + r.field + "}");
      const int64_t n = read.Int(doc, "n", 5, 0, 100);
      if (r.good) EXPECT_EQ(n, std::string(r.field) == "null" ? 5 : 7) << r.field;
      else EXPECT_EQ(n, 5) << r.field;
      EXPECT_EQ(read.Bool(doc, "b", true), true) << r.field;
      read.String(doc, "s", "x");
    }
    // No value suits all three reads, so each document has something wrong; however much, it
    // gets one line. Null reads as missing: nothing to report.
    if (std::string(r.field) == "null") {
      EXPECT_TRUE(lines.all.empty());
      continue;
    }
    ASSERT_EQ(lines.all.size(), 1u) << r.field;
    EXPECT_NE(lines.all[0].find("Some/file.json"), std::string::npos) << lines.all[0];
  }
}

TEST(JsonRead, ListsKeepOnlyStrings) {
  Lines lines;
  Reader read("list.json");
  const json doc = json::parse(R"({"l":["a",1,"b",null,[2]],"notalist":"a"})");
  EXPECT_EQ(read.Strings(doc, "l"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(read.Strings(doc, "notalist").empty());
  // Three list entries (1, null and [2]) plus the field that is no list. The log line spells out
  // one problem and counts the other 3.
  EXPECT_EQ(read.Problems(), 4);
  read.Flush();
  ASSERT_EQ(lines.all.size(), 1u);
  EXPECT_NE(lines.all[0].find("and 3 more"), std::string::npos) << lines.all[0];
}

TEST(JsonRead, PreviewsStayShortWhateverTheValue) {
  json wide = json::array();
  for (int i = 0; i < 100000; ++i) wide.push_back(std::string(100, 'x'));
  json deep = json::array();
  json* at = &deep;
  // Indexing a null value turns it into an array, so each pass adds a level. The result is 1
  // inside 50 arrays, 101 characters when written out, which is over the 60 allowed.
  for (int i = 0; i < 50; ++i) at = &(*at)[0];
  *at = 1;
  for (const json* v : {&wide, &deep}) {
    const std::string p = Preview(*v, 60);
    EXPECT_LE(p.size(), 60u) << p;
    EXPECT_FALSE(p.empty());
  }
  EXPECT_EQ(Preview(json::parse(R"({"a":[1,2]})")), R"({"a":[1,2]})");
  EXPECT_EQ(Preview(json(std::string(1 << 20, 'y')), 10).size(), 10u);
}

TEST(JsonRead, NestingIsCountedOutsideStrings) {
  EXPECT_EQ(NestingDepth("[[{}]]"), 3);
  // Only the outer bracket counts. The escaped quote does not end its string, so the brackets
  // after it are still text.
  EXPECT_EQ(NestingDepth(R"(["[[[[", "\"[[["])"), 1);
  EXPECT_EQ(NestingDepth(std::string(100000, '['), 32), 33) << "counting stops past the limit";
  std::string why;
  // 40 levels fail and 32 pass below, so the default limit includes 32. The lone brace is shallow
  // enough and fails in the parser instead, with a different message.
  EXPECT_FALSE(Parse(std::string(40, '[') + std::string(40, ']'), &why));
  EXPECT_NE(why.find("nested deeper"), std::string::npos);
  EXPECT_TRUE(Parse(std::string(32, '[') + std::string(32, ']'), &why));
  EXPECT_FALSE(Parse("{", &why));
  EXPECT_NE(why.find("malformed"), std::string::npos);
}

}  // namespace
}  // namespace OmbrelSDK::jsonread
