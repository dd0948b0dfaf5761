// The backgrounds of the shipped main scene: after a visit to the dress-up screen and back only
// the last few are decoded, where every one of them was decoded at start and kept for the run.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "game/ui/manager/UIManager.h"
#include "tests/support/RealGame.h"

namespace {

using CoreUI::UIManager;

size_t LiveBackgrounds(engine::World& world) {
  auto* r = world.Get<engine::Renderer>();
  if (!r) return 0;
  for (const engine::TextureGroup& g : r->TextureMemory())
    if (g.group == "Background") return g.count;
  return 0;
}

TEST(ShippedBackgrounds, OnlyTheLastOnesShownStayDecoded) {
  if (!testsupport::HasPackagedData()) GTEST_SKIP() << "content is not part of this build";
  testsupport::RealGame game("backgrounds", testsupport::HeadlessConfig(540, 960));
  ASSERT_TRUE(game.HomeReady());
  UIManager* ui = UIManager::Instance();
  ASSERT_NE(ui, nullptr);
  game.Run(3);  // the remote configuration handled, any start-up loads landed
  EXPECT_LE(LiveBackgrounds(game.world()), 1u) << "the home screen's alone";

  ui->SpawnGameScreen(-1);
  game.Run(3);
  ui->SetInGameBG();
  game.Run(1);
  ui->SetFirstBG(3);
  game.Run(1);
  ui->SetHomeBG();
  game.Run(1);
  ASSERT_NE(ui->GetBG(), nullptr);
  EXPECT_EQ(ui->GetBG()->texture->Name().find("HOME_BG") != std::string::npos, true);
  EXPECT_LE(ui->dicBackground.size(), UIManager::DECODED_BACKGROUNDS);
  EXPECT_LE(LiveBackgrounds(game.world()), UIManager::DECODED_BACKGROUNDS + 1) << "the cache's and the one on screen";
}

}  // namespace
