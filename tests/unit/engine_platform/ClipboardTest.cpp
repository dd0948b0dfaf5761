// The clipboard without a system clipboard (no video, or kept to the program's own copy): what
// was set reads back, and an empty clipboard reads empty.
#include <gtest/gtest.h>

#include "engine/platform/Clipboard.h"

namespace engine {
namespace {

TEST(Clipboard, KeepsItsOwnCopyWhereThereIsNoSystemClipboard) {
  for (bool system : {false, true}) {  // no SDL video here: the system one is never ready
    Clipboard c(system);
    EXPECT_EQ(c.GetText(), "");
    c.SetText("PLabc");
    EXPECT_EQ(c.GetText(), "PLabc");
    c.SetText("");
    EXPECT_EQ(c.GetText(), "");
  }
}

}  // namespace
}  // namespace engine
