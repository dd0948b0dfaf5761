// Kit pictures that are missing or damaged: one log line each, saying which and why, however
// often a screen asks for them. A damaged file used to log the renderer's reason, then "is
// missing" (which it was not), and be decoded and logged again on every later request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/storage/ImageCodec.h"
#include "game/ui/kit/UiKit.h"
#include "tests/support/TempFiles.h"

namespace {

struct Logs {
  std::vector<std::string> lines;
  Logs() {
    engine::log::SetCaptureSink([](engine::log::Level level, std::string_view m, void* self) {
      if (level >= engine::log::Level::Warning) static_cast<Logs*>(self)->lines.emplace_back(m);
    }, this);
  }
  ~Logs() { engine::log::SetCaptureSink(nullptr, nullptr); }
  int Count(const std::string& part) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
};

TEST(KitPicture, AMissingOrDamagedPictureLogsOnceWithItsReason) {
  engine::RendererSettings settings;
  settings.headless = true;
  settings.width = settings.height = 16;
  auto renderer = engine::Renderer::Create(settings);
  ASSERT_NE(renderer, nullptr);
  testsupport::TempDir dir;
  engine::Bitmap img;
  img.Resize(8, 8);
  const std::string png = *engine::codec::EncodePng(img);
  std::filesystem::create_directories(dir / "UI");
  testsupport::WriteRaw(dir / "UI/slices.json", "{}");
  testsupport::WriteRaw(dir / "UI/good.png", png);
  testsupport::WriteRaw(dir / "UI/cut.png", png.substr(0, 43));
  engine::DataFolder data(dir.path());
  engine::World world;
  world.Provide(renderer.get());
  world.Provide(&data);

  Logs logs;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(CoreUI::kit::Picture(world, "UI/cut.png"), nullptr);
    EXPECT_EQ(CoreUI::kit::Picture(world, "UI/gone.png"), nullptr);
  }
  EXPECT_EQ(logs.Count("UI/cut.png"), 1);
  EXPECT_EQ(logs.Count("cut short"), 1);
  EXPECT_EQ(logs.Count("UI/gone.png"), 1);
  EXPECT_EQ(logs.Count("UI/gone.png is missing"), 1);
  EXPECT_EQ(logs.lines.size(), 2u);
  EXPECT_NE(CoreUI::kit::Picture(world, "UI/good.png"), nullptr);
}

}  // namespace
