/*
 * Checks how CommandLine turns an argument array into options, values and error texts. Make
 * registers the same four options for every parse: a bare flag, a size, a bounded integer and a
 * fixed choice. One test runs a table of argument lists, each on a fresh parser so that no state
 * carries over; the other reads values back from a single accepted line.
 */
#include <gtest/gtest.h>

#include "engine/app/CommandLine.h"

namespace engine {
namespace {

CommandLine Make() {
  CommandLine cl("prog");
  cl.Add({"headless", "", "no window"});
  cl.Add({"window", "WxH", "size", CommandLine::Size()});
  cl.Add({"frames", "N", "frames", CommandLine::Integer(0, 1000)});
  // The closing false marks the option as not used yet: it still parses, but UnusedGiven and Usage
  // point it out.
  cl.Add({"net", "MODE", "net", CommandLine::OneOf({"online", "offline"}), false});
  return cl;
}

TEST(CommandLine, AcceptsAndRejects) {
  struct Row {
    std::vector<const char*> args;
    bool ok;
    const char* errorPart;
  };
  const std::vector<Row> rows = {
      {{"prog"}, true, ""},
      {{"prog", "--headless", "--window", "540x960", "--frames=30"}, true, ""},
      {{"prog", "--bogus"}, false, "unknown option '--bogus'"},
      {{"prog", "--window"}, false, "needs WxH"},
      {{"prog", "--window", "540by960"}, false, "expected WIDTHxHEIGHT"},
      {{"prog", "--window", "0x960"}, false, "expected WIDTHxHEIGHT"},
      {{"prog", "--frames", "-1"}, false, "from 0 to 1000"},
      {{"prog", "--frames", "12abc"}, false, "whole number"},
      {{"prog", "--headless=yes"}, false, "takes no value"},
      {{"prog", "--net", "maybe"}, false, "expected online|offline"},
      {{"prog", "stray"}, false, "unexpected argument"},
  };
  for (const Row& r : rows) {
    CommandLine cl = Make();
    const bool ok = cl.Parse(static_cast<int>(r.args.size()), r.args.data());
    EXPECT_EQ(ok, r.ok) << r.args.back();
    if (!r.ok) {
      // Matching a fragment leaves the rest of the message free to change.
      EXPECT_NE(cl.error().find(r.errorPart), std::string::npos) << cl.error();
    }
  }
}

TEST(CommandLine, ValuesAndNotYetUsedFlags) {
  CommandLine cl = Make();
  const char* argv[] = {"prog", "--frames", "30", "--net", "offline"};
  ASSERT_TRUE(cl.Parse(5, argv));
  EXPECT_EQ(cl.GetInt("frames").value(), 30);
  EXPECT_EQ(cl.Get("net"), "offline");
  EXPECT_FALSE(cl.Has("headless"));
  EXPECT_EQ(cl.UnusedGiven(), std::vector<std::string>{"net"});
  EXPECT_NE(cl.Usage().find("--net MODE"), std::string::npos);
  EXPECT_NE(cl.Usage().find("not used yet"), std::string::npos);
}

}  // namespace
}  // namespace engine
