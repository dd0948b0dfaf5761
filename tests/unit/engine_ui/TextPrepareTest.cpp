// Texts rasterised ahead: a screen built hidden prepares its texts a share a frame, and the
// frame that first shows it draws them from what was made.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"
#include "engine/ui/Text.h"
#include "tests/unit/engine_ui/UiTestUtil.h"

namespace engine {
namespace {

using uitest::UiWorld;

TEST(TextPrepare, TextsPreparedWhileHiddenAreDrawnWithoutRenderingAgain) {
  const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(font)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  RendererSettings rs;
  rs.headless = true;
  rs.width = 108;
  rs.height = 192;
  auto renderer = Renderer::Create(rs);
  ASSERT_NE(renderer, nullptr);
  TextCache cache(*renderer);
  UiWorld ui;
  ui.world.Provide<Renderer>(renderer.get());
  ui.world.Provide<TextCache>(&cache);
  Node* screen = UiWorld::Box(ui.canvas, "screen", {0, 0}, {1000, 1800});
  std::vector<Text*> texts;
  for (int i = 0; i < 6; ++i) {
    Node* n = UiWorld::Box(screen, "label" + std::to_string(i), {0, 200.0f * i - 500}, {800, 120});
    auto* t = n->AddComponent<Text>();
    t->font = font;
    t->fontSize = 40;
    t->bestFit = i % 2 == 0;  // the fitted size is searched ahead too
    t->SetText("Label number " + std::to_string(i) + " with a few words");
    texts.push_back(t);
  }
  screen->SetActive(false);

  // No budget: one text a call, so the work spreads over as many frames as there are texts.
  int calls = 1;
  while (!PrepareTexts(*screen, 0.0)) {
    ++calls;
    ASSERT_LT(calls, 50);
  }
  EXPECT_GE(calls, 6);
  const size_t made = cache.Size();
  EXPECT_GE(made, 6u);
  for (Text* t : texts) EXPECT_FALSE(t->Prepare()) << "already up to date";
  EXPECT_TRUE(PrepareTexts(*screen, 0.0)) << "nothing left: done at once";

  screen->SetActive(true);
  DrawList list;
  ui.world.CollectDraw(list);
  EXPECT_EQ(cache.Size(), made) << "the first frame shown rendered nothing new";
  EXPECT_GE(list.commands.size(), 6u);

  texts[0]->SetText("Something else");
  EXPECT_TRUE(texts[0]->Prepare()) << "a changed text renders again";
}

}  // namespace
}  // namespace engine
