// Saving looks and photos in the shipped main scene (headless, a fresh profile): what a save
// writes, and that a write failing at any step of the atomic write keeps the earlier file and the
// record as they were, tells the player and reports failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <unistd.h>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/storage/Files.h"
#include "engine/storage/ImageCodec.h"
#include "engine/ui/Text.h"
#include "game/app/Boot.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/archives/ArchivesScreen.h"
#include "game/ui/screen/loading_screen/LoadingScreen.h"
#include "tests/support/RealGame.h"

namespace {

namespace fs = std::filesystem;
using engine::files::AtomicStep;

fs::path DataDir() { return testsupport::PackagedDataDir(); }

struct Scene : testsupport::RealGame {
  Scene() : RealGame("looks") {}
  ~Scene() override { engine::files::FailAtomicStepForTesting(AtomicStep::None); }
  bool Ready() { return HomeReady(); }
  // Runs a save to its report; nullopt when it never reported.
  std::optional<bool> Save(const std::function<void(CoreUI::UIManager::SaveAct)>& start) {
    auto result = std::make_shared<std::optional<bool>>();
    start([result](bool ok) { *result = ok; });
    RunUntil([result] { return result->has_value(); }, 5);
    return *result;
  }
};

std::string Read(const fs::path& p) { return engine::files::ReadFile(p.string(), true).value_or(""); }
bool IsJpeg(const std::string& bytes) {
  const auto info = engine::codec::Inspect(bytes);
  return info.Ok() && info.format == engine::codec::PictureFormat::Jpeg;
}
std::string Toast() {
  auto* u = CoreUI::UIManager::Instance();
  return u && u->notiTxt && u->notiTxt->node().activeInHierarchy() ? u->notiTxt->text() : "";
}

const std::pair<const char*, AtomicStep> kSteps[] = {
    {"open", AtomicStep::Open}, {"write", AtomicStep::Write}, {"sync", AtomicStep::Sync}, {"rename", AtomicStep::Rename}};

TEST(LookSave, AFailedWriteKeepsTheEarlierThumbnailAndRecord) {
  if (!fs::exists(DataDir() / "Doll" / "doll.skel.json")) GTEST_SKIP() << "content is not part of this build";
  Scene s;
  ASSERT_TRUE(s.session);
  ASSERT_TRUE(s.Ready());
  auto* ui = CoreUI::UIManager::Instance();
  auto* db = DataCore::DataBaseManager::Instance();
  ui->editArchiveId = -1;
  ASSERT_EQ(s.Save([ui](auto act) { ui->SaveToArchives(act, 3); }), true);
  const fs::path thumb = s.profile / "Thumbnails" / "screenshot_1.png";
  const std::string before = Read(thumb);
  ASSERT_TRUE(IsJpeg(before)) << "the thumbnail is a whole JPEG, although it is named .png";
  EXPECT_EQ(db->GetAmountSavedArchives(), 1);
  EXPECT_EQ(db->GetArchivesBackgroundId(1), 3);
  const std::string outfit = db->GetArchivesFullItem(1);
  EXPECT_EQ(outfit, ui->GetDataAllItem());

  for (const auto& [name, step] : kSteps) {
    // Editing look 1 in front of background 5 while the write fails at this step.
    ui->editArchiveId = 1;
    engine::files::FailAtomicStepForTesting(step);
    EXPECT_EQ(s.Save([ui](auto act) { ui->SaveToArchives(act, 5); }), false) << name;
    engine::files::FailAtomicStepForTesting(AtomicStep::None);
    EXPECT_EQ(Toast(), CoreUI::UIManager::SAVE_UNSUCCESSFUL) << name;
    EXPECT_EQ(Read(thumb), before) << name << ": the earlier thumbnail is kept whole";
    EXPECT_EQ(db->GetArchivesBackgroundId(1), 3) << name;
    EXPECT_EQ(db->GetAmountSavedArchives(), 1) << name;
    // A new look is not counted either, and leaves no file behind.
    ui->editArchiveId = -1;
    engine::files::FailAtomicStepForTesting(step);
    EXPECT_EQ(s.Save([ui](auto act) { ui->SaveToArchives(act, 0); }), false) << name;
    engine::files::FailAtomicStepForTesting(AtomicStep::None);
    EXPECT_EQ(db->GetAmountSavedArchives(), 1) << name;
    EXPECT_FALSE(fs::exists(s.profile / "Thumbnails" / "screenshot_2.png")) << name;
    for (const auto& e : fs::directory_iterator(s.profile / "Thumbnails"))
      EXPECT_EQ(e.path().filename(), "screenshot_1.png") << name << ": no temporary file is left";
  }
  // With room again the edit lands on look 1.
  ui->editArchiveId = 1;
  EXPECT_EQ(s.Save([ui](auto act) { ui->SaveToArchives(act, 5); }), true);
  EXPECT_EQ(db->GetArchivesBackgroundId(1), 5);
  EXPECT_EQ(db->GetAmountSavedArchives(), 1);
  EXPECT_TRUE(IsJpeg(Read(thumb)));
}

TEST(LookSave, PhotosAreNumberedByTheOnesWrittenAndAFailedOneIsNotCounted) {
  if (!fs::exists(DataDir() / "Doll" / "doll.skel.json")) GTEST_SKIP() << "content is not part of this build";
  Scene s;
  ASSERT_TRUE(s.session);
  ASSERT_TRUE(s.Ready());
  auto* ui = CoreUI::UIManager::Instance();
  auto* db = DataCore::DataBaseManager::Instance();
  // Never the player's own folder in a test run.
  ASSERT_EQ(fs::path(ui->picturesDir), s.profile / "Pictures");
  const fs::path album = s.profile / "Pictures" / "Pastelia";
  for (const auto& [name, step] : kSteps) {
    engine::files::FailAtomicStepForTesting(step);
    EXPECT_EQ(s.Save([ui](auto act) { ui->SaveToGallery(act); }), false) << name;
    engine::files::FailAtomicStepForTesting(AtomicStep::None);
    EXPECT_EQ(Toast(), CoreUI::UIManager::UNABLE_TO_SAVE) << name;
    EXPECT_EQ(db->GetGalleryId(), 0) << name;
    EXPECT_FALSE(fs::exists(album / "PasteliaSS1.jpg")) << name;
  }
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(s.Save([ui](auto act) { ui->SaveToGallery(act); }), true) << n;
    EXPECT_EQ(db->GetGalleryId(), n);
    EXPECT_TRUE(IsJpeg(Read(album / ("PasteliaSS" + std::to_string(n) + ".jpg")))) << n;
  }
  EXPECT_EQ(Toast(), CoreUI::UIManager::SAVED_TO_LIBRARY);
}

// Analytics and attribution events, read from the service layer's log lines.
struct Events {
  std::vector<std::string> lines;
  Events() {
    engine::log::SetLevel(engine::log::Level::Debug);
    engine::log::SetCaptureSink(
        [](engine::log::Level, std::string_view m, void* u) { static_cast<Events*>(u)->lines.emplace_back(m); }, this);
  }
  ~Events() {
    engine::log::SetCaptureSink(nullptr, nullptr);
    engine::log::SetLevel(engine::log::Level::Info);
  }
  // Lines "af_sendEvent NAME" (attribution) and "LogEvent NAME" (analytics), NAME whole.
  int Count(const std::string& event) const {
    int n = 0;
    for (const auto& l : lines)
      for (const char* kind : {"af_sendEvent ", "LogEvent "}) {
        const size_t at = l.find(kind + event);
        const size_t end = at + std::string(kind).size() + event.size();
        if (at != std::string::npos && (end == l.size() || l[end] == ' ')) ++n;
      }
    return n;
  }
};

// Each saved look counts as a look created: the attribution event up to the 20th, the analytics
// event up to the 11th.
TEST(LookSave, TheLooksCreatedCounterSendsItsEventsUpToTheirLimits) {
  if (!fs::exists(DataDir() / "Doll" / "doll.skel.json")) GTEST_SKIP() << "content is not part of this build";
  Scene s;
  ASSERT_TRUE(s.session);
  ASSERT_TRUE(s.Ready());
  auto* ui = CoreUI::UIManager::Instance();
  auto* db = DataCore::DataBaseManager::Instance();
  struct Case {
    int before;
    bool attribution, analytics;
  };
  const Case cases[] = {{0, true, true}, {10, true, true}, {11, true, false}, {19, true, false}, {20, false, false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(db->SetAmountCharacterCreated(c.before));
    Events events;
    ui->editArchiveId = -1;
    ASSERT_EQ(s.Save([ui](auto act) { ui->SaveToArchives(act, 0); }), true);
    const int n = c.before + 1;
    EXPECT_EQ(db->GetAmountCharacterCreated(), n);
    EXPECT_EQ(events.Count("completed_level_" + std::to_string(n)), c.attribution ? 1 : 0) << "look " << n;
    EXPECT_EQ(events.Count("finish_doll_" + std::to_string(n - 1)), c.analytics ? 1 : 0) << "look " << n;
  }
}

engine::Node* FindNamed(engine::Node* n, const std::string& name) {
  if (!n) return nullptr;
  if (n->name() == name) return n;
  for (auto& c : n->children())
    if (engine::Node* hit = FindNamed(c.get(), name)) return hit;
  return nullptr;
}

// The gallery's first ad card (two looks, ads on): its native card is laid out for the card's
// size. Its rows are made active, and a card layout woken before its parts were set once laid
// out nothing and kept it (a call-to-action button of its 10-unit placeholder size). A new canvas
// shape sizes the cards again.
TEST(LookSave, TheGallerysAdCardAndCardsAreLaidOutForTheirSize) {
  if (!fs::exists(DataDir() / "Doll" / "doll.skel.json")) GTEST_SKIP() << "content is not part of this build";
  Scene s;
  ASSERT_TRUE(s.session);
  ASSERT_TRUE(s.Ready());
  auto* ui = CoreUI::UIManager::Instance();
  for (int i = 0; i < 2; ++i) {
    ui->editArchiveId = -1;
    ASSERT_EQ(s.Save([ui](auto act) { ui->SaveToArchives(act, 0); }), true);
  }
  ui->SpawnArchivesScreen();
  s.RunUntil([ui] { return ui->archivesScr && ui->archivesScr->node().activeInHierarchy(); }, 3);
  s.RunUntil([] { return false; }, 1);
  ASSERT_TRUE(ui->archivesScr);
  engine::Node* card = FindNamed(&ui->archivesScr->node(), "Ad -998");
  ASSERT_NE(card, nullptr) << "the ad card opens the second row";
  engine::Node* cta = FindNamed(card, "adCtaBtn");
  ASSERT_NE(cta, nullptr);
  EXPECT_GT(cta->Size().x, 0.5f * card->Size().x);

  // A wider window (a tablet's 3:4): the grid and its cards follow the new canvas width.
  const float before = FindNamed(&ui->archivesScr->node(), "Archive 2")->Size().x;
  ui->UI_Width = 1440;
  ui->ResizeLooksScreens();
  s.RunUntil([] { return false; }, 0.2);
  engine::Node* look = FindNamed(&ui->archivesScr->node(), "Archive 2");
  ASSERT_NE(look, nullptr);
  EXPECT_NEAR(look->Size().x, 1440.0f / 1080 * 400, 0.5f);
  EXPECT_GT(look->Size().x, before);
  EXPECT_NEAR(ui->archivesScr->archivesRect->Size().x, 1440, 0.5f);
}

}  // namespace
