/*
 * Checks the choice between GPU and software drawing: Auto is settled from facts about the
 * machine, an explicit request overrides them, and command-line words parse into the request.
 */
#include "engine/render/Backend.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(BackendChoiceTest, AutoAsksForAGpuOnlyWhereOneIsLikely) {
  struct Case {
    const char* what;
    // Filled by position, so reordering the flags in BackendFacts would silently change what these
    // rows mean.
    BackendFacts facts;
    RenderBackend want;
  };
  const Case cases[] = {
      {"desktop Linux with a render node", {false, false, true, true}, RenderBackend::Gpu},
      {"desktop Linux without one (a server, a container, Xvfb)", {false, false, true, false}, RenderBackend::Software},
      {"GL told to rasterise on the CPU", {false, true, true, true}, RenderBackend::Software},
      {"a driver named in the environment wins", {true, true, true, false}, RenderBackend::Gpu},
      {"systems without device nodes to look at keep the GPU", {false, false, false, false}, RenderBackend::Gpu},
  };
  for (const Case& c : cases) {
    const BackendChoice choice = ChooseBackend(RenderBackend::Auto, c.facts);
    EXPECT_EQ(choice.backend, c.want) << c.what;
    EXPECT_FALSE(choice.reason.empty()) << c.what;
  }
}

TEST(BackendChoiceTest, AnAskedBackendIsKeptWhateverTheMachine) {
  // Under Auto these facts give Software and Gpu respectively, as the table above shows, so each
  // request below goes against what the machine suggests.
  const BackendFacts noGpu{false, false, true, false}, gpu{false, false, true, true};
  EXPECT_EQ(ChooseBackend(RenderBackend::Gpu, noGpu).backend, RenderBackend::Gpu);
  EXPECT_EQ(ChooseBackend(RenderBackend::Software, gpu).backend, RenderBackend::Software);
}

TEST(BackendChoiceTest, ParsesTheCommandLineWords) {
  RenderBackend b = RenderBackend::Gpu;
  EXPECT_TRUE(ParseBackend("auto", &b));
  EXPECT_EQ(b, RenderBackend::Auto);
  EXPECT_TRUE(ParseBackend("software", &b));
  EXPECT_EQ(b, RenderBackend::Software);
  // An unknown word must leave the output alone: b still holds Software from the parse before, so
  // the order of these calls matters.
  EXPECT_FALSE(ParseBackend("vulkan", &b));
  EXPECT_EQ(b, RenderBackend::Software);
}

}  // namespace
}  // namespace engine
