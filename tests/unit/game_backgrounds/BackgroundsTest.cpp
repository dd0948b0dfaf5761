// The coordinator's backgrounds and avatars over real JPEG/PNG files in a scratch data folder:
// which file each operation shows, the caches, the remote theme replacements and their
// preload, failures that leave the screen as it was, and arrival order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Bitmap.h"
#include "engine/core/Log.h"
#include "engine/storage/ImageCodec.h"
#include "tests/unit/game_shell/ShellFixture.h"

namespace {

using CoreUI::UIManager;
using shelltest::Shell;

// Checks the coordinator's pictures by what ends up on the background image, in its two caches and
// in the log. A request for an uncached picture only starts a load, so a test usually makes the
// request, then calls Settle, which waits for decodes and steps frames until nothing is pending,
// and then reads the names of the textures. Cached pictures switch without a frame. The
// configuration tests pass JSON to BackgroundRemoteConfigHandle and look at the entries it stored
// or at the file BackgroundFile now picks.
engine::Bitmap Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  engine::Bitmap img;
  img.Resize(w, h);
  for (size_t i = 0; i < img.rgba.size(); i += 4) {
    img.rgba[i] = r, img.rgba[i + 1] = g, img.rgba[i + 2] = b, img.rgba[i + 3] = 255;
  }
  return img;
}

// Collects log messages for as long as it lives. The sink holds this object's address, so it must
// not be copied or moved while capturing. The destructor clears the sink instead of restoring an
// earlier one, so two of these must not overlap.
struct LogLines {
  std::vector<std::string> lines;
  LogLines() {
    // The lambda captures nothing; the object reaches it through the user pointer given as the
    // last argument.
    engine::log::SetCaptureSink([](engine::log::Level, std::string_view m, void* u) {
      static_cast<LogLines*>(u)->lines.emplace_back(m);
    }, this);
  }
  ~LogLines() { engine::log::SetCaptureSink(nullptr, nullptr); }
  bool Has(std::string_view part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

// Every picture the coordinator names, except the ones a test leaves out, written as small
// files; textures carry their file's relative path as their name, so a test reads which file
// is on screen from the picture itself.
struct BackgroundsTest : ::testing::Test {
  Shell s;
  std::filesystem::path data;
  std::unique_ptr<engine::Assets> assets;
  engine::Image* bg = nullptr;

  void SetUp() override {
    data = s.dir / "data";
    // These names serve as both file stems and cache keys, so RANROMTHEME_BG has to keep this
    // spelling to match the key that the coordinator uses.
    const char* screens[] = {"HOME_BG", "INGAME_BG", "WIN_BG", "LOSE_BG", "PROGRESS_BG", "GALLERY_BG", "RANROMTHEME_BG"};
    for (const char* name : screens) Write(std::string("Background/") + name + ".jpg");
    for (int id = 1; id <= 10; ++id) Write("Background/" + std::to_string(id) + ".jpg");
    // Only these four themes get a second picture, which leaves theme 4 to show the fallback to
    // the first one.
    for (int id : {3, 5, 7, 9}) Write("Background/" + std::to_string(id) + "_1.jpg");
    // Replacements for both 5 and 7 are on disk, so when 7 later keeps its packaged picture, the
    // configuration decided that and not an absent file.
    for (int id : {5, 7}) Write("ReplaceBg/" + std::to_string(id) + ".jpg");
    for (int id = 1; id <= 8; ++id) Write("Avatars/" + std::to_string(id) + ".png");

    // Takes only the size and name from the decoded bitmap and drops its pixels, so tests can
    // identify a picture but not look at its colours.
    auto factory = [](const engine::Bitmap& px, const std::string& name) {
      return std::make_shared<engine::Texture>(nullptr, px.width, px.height, name);
    };
    assets = std::make_unique<engine::Assets>(s.world, engine::DataFolder(data.string()), factory);
    engine::Node* n = s.root->AddChild("gameBG");
    bg = n->AddComponent<engine::Image>();
    // Starts hidden, so a later true from Visible() has to come from the coordinator.
    n->SetActive(false);
    s.ui->gameBG = bg;
  }
  // Assets was built over s.world, so it is released while that world still exists.
  void TearDown() override { assets.reset(); }

  // The extension picks the codec. Red comes from the path length, so "Avatars/1.png" with 13
  // characters gets 91; paths of equal length share a colour, and the texture name is what tells
  // files apart. A failed assertion leaves only this function, so SetUp goes on to the next file.
  void Write(const std::string& rel) {
    std::filesystem::create_directories((data / rel).parent_path());
    const bool png = rel.ends_with(".png");
    const engine::Bitmap px = Solid(8, 6, static_cast<uint8_t>(rel.size() * 7), 120, 200);
    ASSERT_TRUE(png ? engine::codec::SavePng(px, (data / rel).string())
                    : engine::codec::SaveJpeg(px, (data / rel).string()))
        << rel;
  }
  void Remove(const std::string& rel) { std::filesystem::remove(data / rel); }

  // Frames until every requested picture has been delivered (or has failed).
  void Settle() {
    // The limit of 200 frames turns a picture that never arrives into a failed assertion instead
    // of an endless loop. Waiting for the decodes before each step gives that frame finished work
    // to deliver.
    for (int i = 0; i < 200 && assets->loader().Pending() > 0; ++i) {
      assets->loader().WaitForDecodes();
      s.Step();
    }
    ASSERT_EQ(assets->loader().Pending(), 0u);
  }
  static std::string FileOf(const UIManager::Picture& p) {
    return p && p->texture ? p->texture->Name() : std::string("<none>");
  }
  std::string OnScreen() const { return FileOf(s.ui->GetBG()); }
  std::string Cached(const std::string& key) const {
    // Uses find because operator[] would insert an empty entry and alter the cache size that some
    // tests check.
    auto it = s.ui->dicBackground.find(key);
    return it == s.ui->dicBackground.end() ? std::string("<none>") : FileOf(it->second);
  }
  // Reads the node's own flag, whatever the state of its parents.
  bool Visible() const { return bg->node().activeSelf(); }
};

// ---- which file each operation shows ------------------------------------------------------

TEST_F(BackgroundsTest, EachOperationShowsItsFileMakesTheBackgroundVisibleAndCachesIt) {
  struct Case {
    const char* what;
    void (*op)(UIManager&);
    // The key follows the file that is really shown: SetSecondBG(3) caches under "3_1", but theme
    // 4 has no second picture and caches under "4".
    const char* key;
    const char* file;
  } cases[] = {
      {"SetHomeBG", [](UIManager& u) { u.SetHomeBG(); }, "HOME_BG", "Background/HOME_BG.jpg"},
      {"SetInGameBG", [](UIManager& u) { u.SetInGameBG(); }, "INGAME_BG", "Background/INGAME_BG.jpg"},
      {"SetWinBG", [](UIManager& u) { u.SetWinBG(); }, "WIN_BG", "Background/WIN_BG.jpg"},
      {"SetLoseBG", [](UIManager& u) { u.SetLoseBG(); }, "LOSE_BG", "Background/LOSE_BG.jpg"},
      {"SetLeaderboardBG", [](UIManager& u) { u.SetLeaderboardBG(); }, "PROGRESS_BG", "Background/PROGRESS_BG.jpg"},
      {"SetGalleryBG", [](UIManager& u) { u.SetGalleryBG(); }, "GALLERY_BG", "Background/GALLERY_BG.jpg"},
      {"SetRandomThemeBG", [](UIManager& u) { u.SetRandomThemeBG(); }, "RANROMTHEME_BG",
       "Background/RANROMTHEME_BG.jpg"},
      {"SetFirstBG(3)", [](UIManager& u) { u.SetFirstBG(3); }, "3", "Background/3.jpg"},
      {"SetSecondBG(3)", [](UIManager& u) { u.SetSecondBG(3); }, "3_1", "Background/3_1.jpg"},
      {"SetSecondBG(4) has no second", [](UIManager& u) { u.SetSecondBG(4); }, "4", "Background/4.jpg"},
      {"SetFirstBG(10)", [](UIManager& u) { u.SetFirstBG(10); }, "10", "Background/10.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one shell, and the previous one left the image visible. Hiding it again lets
    // the last visibility check prove that this arrival turned it on.
    bg->node().SetActive(false);
    c.op(*s.ui);
    EXPECT_FALSE(Visible()) << "unchanged until the picture arrives";
    Settle();
    EXPECT_EQ(OnScreen(), c.file);
    // Has to be read before the next cases run, because the cache holds two backgrounds and later
    // ones push this entry out.
    EXPECT_EQ(Cached(c.key), c.file);
    EXPECT_TRUE(Visible());
    const UIManager::Picture& p = s.ui->GetBG();
    EXPECT_FLOAT_EQ(p->pivot.x, 0.5f);
    EXPECT_FLOAT_EQ(p->pivot.y, 0.5f);
    EXPECT_FLOAT_EQ(p->pixelsPerUnit, 100);
    // The region covers the whole 8 by 6 picture that Write produced.
    EXPECT_EQ(p->region.w, 8);
    EXPECT_EQ(p->region.h, 6);
  }
}

TEST_F(BackgroundsTest, NonPositiveThemeIdsAndTheFurnitureBackgroundUseTheirScreenPictures) {
  struct Case {
    const char* what;
    void (*op)(UIManager&);
    const char* file;
  } cases[] = {
      {"SetFirstBG(0)", [](UIManager& u) { u.SetFirstBG(0); }, "Background/INGAME_BG.jpg"},
      {"SetSecondBG(-1)", [](UIManager& u) { u.SetSecondBG(-1); }, "Background/INGAME_BG.jpg"},
      {"SetFurnitureBg", [](UIManager& u) { u.SetFurnitureBg(); }, "Background/WIN_BG.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.op(*s.ui);
    Settle();
    EXPECT_EQ(OnScreen(), c.file);
  }
  // Ids of zero or below are turned into a screen's key before the cache is used, so they leave no
  // entries under their own numbers.
  EXPECT_EQ(Cached("0"), "<none>");
  EXPECT_EQ(Cached("-1"), "<none>");
}

TEST_F(BackgroundsTest, ACachedBackgroundSwitchesInTheSameFrameWithoutTouchingTheFile) {
  s.ui->SetHomeBG();
  // Two backgrounds are as many as the cache holds, so neither pushes the other out before it is
  // shown again.
  s.ui->SetFirstBG(2);
  Settle();
  // With the files gone a fresh load could only fail, so the pictures shown below must come from
  // the cache.
  Remove("Background/HOME_BG.jpg");
  Remove("Background/2.jpg");

  s.ui->SetHomeBG();
  EXPECT_EQ(OnScreen(), "Background/HOME_BG.jpg") << "no frame needed";
  EXPECT_EQ(assets->loader().Pending(), 0u);
  s.ui->SetFirstBG(2);
  EXPECT_EQ(OnScreen(), "Background/2.jpg");
  EXPECT_EQ(assets->loader().Pending(), 0u);
}

TEST_F(BackgroundsTest, SetBGShowsThePictureAndGetBGReturnsIt) {
  auto tex = std::make_shared<engine::Texture>(nullptr, 4, 4, "made");
  auto pic = engine::Sprite::Whole(tex);
  // The picture is handed over ready-made, so it is on screen and visible when the call returns,
  // with no Settle.
  s.ui->SetBG(pic);
  EXPECT_EQ(s.ui->GetBG(), pic);
  EXPECT_TRUE(Visible());
}

// ---- failures and arrival order -----------------------------------------------------------

TEST_F(BackgroundsTest, AMissingOrCorruptPictureLeavesTheBackgroundAsItWas) {
  s.ui->SetHomeBG();
  Settle();
  // HOME_BG stays as the picture while the node is hidden, so a failed load that touched either
  // the sprite or the visibility would show up.
  bg->node().SetActive(false);
  Remove("Background/6.jpg");
  std::filesystem::create_directories(data / "Background");
  {
    // 8.jpg exists but cannot be decoded, while 6.jpg is absent, so both kinds of failure are
    // covered. The temporary stream closes at the end of this statement, before a load reads the
    // file.
    std::ofstream(data / "Background/8.jpg", std::ios::binary | std::ios::trunc) << "not a picture";
  }
  LogLines logs;
  for (int id : {6, 8}) {
    SCOPED_TRACE(id);
    s.ui->SetFirstBG(id);
    Settle();
    EXPECT_EQ(OnScreen(), "Background/HOME_BG.jpg");
    EXPECT_FALSE(Visible()) << "the completion step did not run";
    // A failure leaves no empty entry behind that a later request could mistake for a cached
    // picture.
    EXPECT_EQ(Cached(std::to_string(id)), "<none>");
  }
  EXPECT_TRUE(logs.Has("Background/6.jpg"));
  EXPECT_TRUE(logs.Has("Background/8.jpg"));

  // The general loader runs nothing either.
  engine::Node* n = s.root->AddChild("thumb");
  auto* img = n->AddComponent<engine::Image>();
  int ran = 0;
  s.ui->LoadImagePackaged(img, "Collection/missing.png", [&] { ++ran; });
  Settle();
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(img->sprite, nullptr);
}

TEST_F(BackgroundsTest, ALoadArrivingAfterALaterChangeStillTakesTheScreen) {
  s.ui->SetWinBG();
  // Puts WIN_BG in the cache, so that the second SetWinBG below is answered at once and HOME_BG is
  // the only load still in flight.
  Settle();
  s.ui->SetHomeBG();  // not cached: on its way
  s.ui->SetWinBG();   // cached: on screen at once
  EXPECT_EQ(OnScreen(), "Background/WIN_BG.jpg");
  Settle();
  EXPECT_EQ(OnScreen(), "Background/HOME_BG.jpg") << "the last load to arrive wins";
}

TEST_F(BackgroundsTest, APictureForAnImageDestroyedMeanwhileRunsNothing) {
  engine::Node* n = s.root->AddChild("thumb");
  auto* img = n->AddComponent<engine::Image>();
  int ran = 0;
  s.ui->LoadImagePackaged(img, "Avatars/3.png", [&] { ++ran; });
  // No frame has run since the request, so the load is still pending when its target goes. From
  // here on img dangles and must not be read.
  s.world.DestroyImmediate(n);
  Settle();
  EXPECT_EQ(ran, 0);
}

TEST_F(BackgroundsTest, LoadImagePackagedRunsItsStepAfterThePictureAndSwallowsItsFailure) {
  engine::Node* n = s.root->AddChild("thumb");
  auto* img = n->AddComponent<engine::Image>();
  std::string seen;
  s.ui->LoadImagePackaged(img, "Avatars/3.png", [&] {
    seen = FileOf(img->sprite);
    // Thrown after the name is recorded, so the test can tell that the step ran. If the exception
    // got out of the frame, Settle would not return and the test would fail.
    throw std::runtime_error("screen gone");
  });
  EXPECT_TRUE(seen.empty()) << "never inside the call";
  Settle();
  EXPECT_EQ(seen, "Avatars/3.png");
}

TEST_F(BackgroundsTest, FileLocationJoinsTheDataFolder) {
  // The expected path goes through the same Join, because the scratch folder differs from a fixed
  // literal.
  EXPECT_EQ(s.ui->GetFileLocationPackaged("Background/HOME_BG.jpg"),
            engine::DataFolder::Join(data.string(), "Background/HOME_BG.jpg"));
}

// ---- avatars ------------------------------------------------------------------------------

TEST_F(BackgroundsTest, AnAvatarNotYetCachedShowsOnArrivalWithoutChangingVisibility) {
  engine::Node* n = s.root->AddChild("avatar");
  auto* img = n->AddComponent<engine::Image>();
  // Hidden on purpose, because the two paths differ: a first load sets the sprite and runs the
  // step but leaves the node hidden, while a cached avatar also activates its node.
  n->SetActive(false);
  int ran = 0;
  s.ui->LoadCharacterAvatar(img, 4, [&] { ++ran; });
  EXPECT_EQ(ran, 0);
  Settle();
  EXPECT_EQ(FileOf(img->sprite), "Avatars/4.png");
  EXPECT_FALSE(n->activeSelf());
  EXPECT_EQ(ran, 1);
  // Checked with count first, since the operator[] on the next line would insert an empty entry
  // for an absent id.
  ASSERT_TRUE(s.ui->dicAvatars.count(4));
  EXPECT_EQ(s.ui->dicAvatars[4], img->sprite);

  // Cached now: shown, made visible and the step run, all at once.
  engine::Node* n2 = s.root->AddChild("avatar2");
  auto* img2 = n2->AddComponent<engine::Image>();
  n2->SetActive(false);
  s.ui->LoadCharacterAvatar(img2, 4, [&] { ++ran; });
  EXPECT_EQ(img2->sprite, img->sprite);
  EXPECT_TRUE(n2->activeSelf());
  EXPECT_EQ(ran, 2);

  // A null image is accepted: its step is not run and avatar 5 is not cached, so the counter keeps
  // the 2 from the earlier calls.
  s.ui->LoadCharacterAvatar(nullptr, 5, [&] { ++ran; });
  Settle();
  EXPECT_EQ(ran, 2);
  EXPECT_FALSE(s.ui->dicAvatars.count(5));
}

// ---- start-up preloading ------------------------------------------------------------------

TEST_F(BackgroundsTest, PreloadFillsTheAvatarCacheAndDecodesOnlyTheHomeBackgroundWithoutShowingAnything) {
  s.ui->PreloadAvatar();
  s.ui->PreloadUIBackgrounds();
  Settle();
  for (int id = 1; id <= 8; ++id) EXPECT_EQ(FileOf(s.ui->dicAvatars[id]), "Avatars/" + std::to_string(id) + ".png");
  EXPECT_EQ(Cached("HOME_BG"), "Background/HOME_BG.jpg");
  EXPECT_EQ(s.ui->dicBackground.size(), 1u) << "the other screens' pictures wait until a screen asks";
  // All seven keys already map to their files, although only one of those pictures has been
  // decoded.
  for (const char* name : {"HOME_BG", "PROGRESS_BG", "WIN_BG", "LOSE_BG", "GALLERY_BG", "RANROMTHEME_BG", "INGAME_BG"})
    EXPECT_EQ(s.ui->BackgroundFile(name), std::string("Background/") + name + ".jpg");
  EXPECT_EQ(s.ui->GetBG(), nullptr);
  EXPECT_FALSE(Visible());
}

TEST_F(BackgroundsTest, TheConfigurationsReplacementsApplyToEveryLaterShow) {
  // An entry counts only if its version equals this string, so the 1.4.0 entry for theme 5 applies
  // and the 1.3.9 entry for theme 7 does not.
  s.ui->applicationVersion = "1.4.0";
  s.ui->SetFirstBG(5);  // on demand, before the configuration: the packaged file
  Settle();
  EXPECT_EQ(Cached("5"), "Background/5.jpg");

  // Starts a routine that waits across frames for the configuration. The ten steps show that
  // waiting by itself neither loads nor caches anything.
  s.ui->WaitBackgroundRemoteConfig();
  for (int i = 0; i < 10; ++i) s.Step();
  EXPECT_EQ(assets->loader().Pending(), 0u) << "nothing loads until the configuration is handled";
  EXPECT_EQ(Cached("1"), "<none>");

  s.ui->BackgroundRemoteConfigHandle(R"({"data":[
      {"version":"1.4.0","id":5,"rate":0.5,"isReplace":true,"replaceData":{"name":"Gala"}},
      {"version":"1.3.9","id":7,"rate":0,"isReplace":true}]})");
  s.Step();  // the waiting routine sees the flag on its next frame
  // Dropping the cache entry releases only the cache's reference. The image on screen holds its
  // own, so the old picture stays there until the next show.
  EXPECT_EQ(Cached("5"), "<none>") << "the packaged picture decoded before is dropped";
  EXPECT_EQ(OnScreen(), "Background/5.jpg") << "what is on screen stays";
  EXPECT_EQ(assets->loader().Pending(), 0u) << "nothing is decoded ahead of a screen asking";
  for (int id = 1; id <= 10; ++id) {
    const std::string want = id == 5 ? "ReplaceBg/5.jpg" : "Background/" + std::to_string(id) + ".jpg";
    EXPECT_EQ(s.ui->BackgroundFile(std::to_string(id)), want) << id;
  }
  EXPECT_EQ(s.ui->BackgroundFile("5_1"), "ReplaceBg/5.jpg") << "the replacement serves both backgrounds";
  for (int id : {3, 7, 9})
    EXPECT_EQ(s.ui->BackgroundFile(std::to_string(id) + "_1"), "Background/" + std::to_string(id) + "_1.jpg");

  // Key 5 is no longer cached, so this is a new load, and it now resolves to the replacement file.
  s.ui->SetFirstBG(5);
  Settle();
  EXPECT_EQ(OnScreen(), "ReplaceBg/5.jpg");
  s.ui->SetSecondBG(5);
  Settle();
  EXPECT_EQ(OnScreen(), "ReplaceBg/5.jpg");
  s.ui->SetSecondBG(7);
  Settle();
  EXPECT_EQ(OnScreen(), "Background/7_1.jpg") << "the entry for another version is ignored";
}

// ---- how many stay decoded ------------------------------------------------------------------
// Every background decoded at start and kept for the run was 40 MB at 540x960 (160 MB at
// 1080x1920); only the last few shown or asked for stay now.

TEST_F(BackgroundsTest, OnlyTheLastBackgroundsStayDecodedTheLeastRecentlyUsedGoingFirst) {
  // The steps below are worked out for a limit of two, so a different limit stops the test here
  // instead of failing in confusing places.
  ASSERT_EQ(UIManager::DECODED_BACKGROUNDS, 2u);
  s.ui->SetHomeBG();
  Settle();
  s.ui->SetWinBG();
  Settle();
  // A weak pointer lets the test see when the texture is freed without keeping it alive itself.
  std::weak_ptr<engine::Texture> win = s.ui->dicBackground.at("WIN_BG")->texture;
  s.ui->SetHomeBG();  // cached: at once, and now the most recent
  EXPECT_EQ(OnScreen(), "Background/HOME_BG.jpg");
  // HOME_BG was loaded first but used last, so WIN_BG is now the oldest and makes room for
  // LOSE_BG. Eviction by load order would have dropped HOME_BG instead.
  s.ui->SetLoseBG();
  Settle();
  EXPECT_EQ(OnScreen(), "Background/LOSE_BG.jpg");
  EXPECT_EQ(Cached("HOME_BG"), "Background/HOME_BG.jpg");
  EXPECT_EQ(Cached("LOSE_BG"), "Background/LOSE_BG.jpg");
  EXPECT_EQ(Cached("WIN_BG"), "<none>") << "the least recently used went";
  EXPECT_TRUE(win.expired()) << "its pixels are freed, not kept by another cache";

  // The one on screen lives on while evicted, until something replaces it.
  std::weak_ptr<engine::Texture> lose = s.ui->dicBackground.at("LOSE_BG")->texture;
  // Two prepared pictures fill both slots and push LOSE_BG out of the cache, though it is the one
  // being shown.
  s.ui->PrepareBackground("INGAME_BG");
  s.ui->PrepareBackground("GALLERY_BG");
  Settle();
  EXPECT_EQ(Cached("LOSE_BG"), "<none>");
  EXPECT_EQ(OnScreen(), "Background/LOSE_BG.jpg");
  // INGAME_BG is still cached, so it switches without a frame. Replacing the sprite drops the last
  // reference to LOSE_BG's texture, which is why the weak pointer expires.
  s.ui->SetInGameBG();
  EXPECT_EQ(OnScreen(), "Background/INGAME_BG.jpg");
  EXPECT_TRUE(lose.expired());
  EXPECT_EQ(s.ui->dicBackground.size(), UIManager::DECODED_BACKGROUNDS);
}

TEST_F(BackgroundsTest, APreparedBackgroundIsNotShownUntilAskedThenSwitchesInTheSameFrame) {
  s.ui->SetHomeBG();
  Settle();
  s.ui->PrepareBackground("WIN_BG");
  // Finishes the decode before the picture is asked for on screen, so the show below finds it in
  // the cache.
  Settle();
  EXPECT_EQ(OnScreen(), "Background/HOME_BG.jpg");
  s.ui->SetWinBG();
  EXPECT_EQ(OnScreen(), "Background/WIN_BG.jpg") << "no frame needed";
  EXPECT_EQ(assets->loader().Pending(), 0u);
}

TEST_F(BackgroundsTest, ABackgroundAskedForAgainWhileItsDecodeIsInFlightIsDecodedOnce) {
  // No frame runs between these four calls, so they all meet the same unfinished decode. The first
  // call only prepares, yet the picture must still be shown on arrival because SetLoseBG joined
  // in.
  s.ui->PrepareBackground("LOSE_BG");
  s.ui->SetLoseBG();
  s.ui->PrepareBackground("LOSE_BG");
  s.ui->SetLoseBG();
  int uploads = 0;
  // Repeats the loop of Settle because LastFrame() describes a single frame, so its uploads have
  // to be added up after each step.
  for (int i = 0; i < 200 && assets->loader().Pending() > 0; ++i) {
    assets->loader().WaitForDecodes();
    s.Step();
    uploads += assets->loader().LastFrame().uploads;
  }
  EXPECT_EQ(uploads, 1);
  EXPECT_EQ(OnScreen(), "Background/LOSE_BG.jpg");
  EXPECT_TRUE(Visible());
  EXPECT_EQ(Cached("LOSE_BG"), "Background/LOSE_BG.jpg");
}

TEST_F(BackgroundsTest, ABackgroundThatFailsToDecodeLeavesThePreviousOneAndLogsOnce) {
  s.ui->SetHomeBG();
  Settle();
  {
    std::ofstream(data / "Background/WIN_BG.jpg", std::ios::binary | std::ios::trunc) << "not a picture";
  }
  LogLines logs;
  // The bad file is asked for three times in all, by one prepare and two shows, and still only one
  // line may name it.
  s.ui->PrepareBackground("WIN_BG");
  Settle();
  for (int i = 0; i < 2; ++i) {
    s.ui->SetWinBG();
    Settle();
  }
  EXPECT_EQ(OnScreen(), "Background/HOME_BG.jpg");
  EXPECT_EQ(Cached("WIN_BG"), "<none>");
  int lines = 0;
  // The comparison adds 0 or 1, so a line counts once however often it contains the path.
  for (const auto& l : logs.lines) lines += l.find("Background/WIN_BG.jpg") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

// The screens that change background without a transition over it get theirs decoded when
// they are asked for.
TEST_F(BackgroundsTest, TheBattlesIntroAndScoringPrepareTheBackgroundsTheySwitchTo) {
  s.ui->themeId = 3;
  s.ui->SpawnPKScreen();
  Settle();
  EXPECT_EQ(Cached(s.ui->ThemeBackgroundKey(3)), s.ui->BackgroundFile(s.ui->ThemeBackgroundKey(3)));
  // The win and lose pictures together take both cache slots, so the theme picture prepared above
  // gives way to them.
  s.ui->SpawnScoringScreen(0);
  Settle();
  EXPECT_EQ(Cached("WIN_BG"), "Background/WIN_BG.jpg");
  EXPECT_EQ(Cached("LOSE_BG"), "Background/LOSE_BG.jpg");
  EXPECT_EQ(s.ui->GetBG(), nullptr) << "nothing shown by preparing";
  EXPECT_EQ(s.ui->ThemeBackgroundKey(0), "INGAME_BG");
}

// ---- the background configuration ---------------------------------------------------------

TEST_F(BackgroundsTest, ConfigurationValuesOfAtMostFourteenCharactersAreIgnoredButMarkItLoaded) {
  // The version has to equal the one the shell starts with, since this test sets none; the size
  // assertion after the first call would catch a mismatch.
  const std::string entry = R"({"data":[{"version":"0.1.0","id":2,"isReplace":true}]})";
  struct Case {
    std::string json;
    size_t entries;  // after the value, starting from one entry already held
    bool logsError;
  } cases[] = {
      {"", 1, false},
      {"{}", 1, false},
      {R"({"data":[]})", 1, false},
      {"{not json her}", 1, false},   // 14 characters: not even parsed
      {"{not json here}", 0, true},   // 15: parsed, fails, empties the configuration
      {R"({"data":[ ]}   )", 1, false},  // 15, valid, no entries: nothing added
      {"null           ", 1, false},   // a document that yields nothing
      {entry, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // Clears what earlier cases appended, so each one starts from exactly one held entry.
    s.ui->bgConfigData = {};
    s.ui->isLoadBgConfigCompleted = false;
    s.ui->BackgroundRemoteConfigHandle(entry);
    ASSERT_EQ(s.ui->bgConfigData.data.size(), 1u);
    // The call that added the first entry also set this flag, so it is cleared again to show what
    // the value under test does.
    s.ui->isLoadBgConfigCompleted = false;
    // Created after that first call, so only messages caused by the value under test are captured.
    LogLines logs;
    s.ui->BackgroundRemoteConfigHandle(c.json);
    EXPECT_TRUE(s.ui->isLoadBgConfigCompleted);
    // The repeated entry gives 2 because values are appended without dropping an id already held.
    // Only the 15-character text that fails to parse gives 0.
    EXPECT_EQ(s.ui->bgConfigData.data.size(), c.entries);
    EXPECT_EQ(logs.Has("background config unreadable"), c.logsError);
  }
}

TEST_F(BackgroundsTest, ConfigurationKeepsEntriesOfThisVersionInOrderWithFieldDefaults) {
  s.ui->applicationVersion = "2.0.1";
  s.ui->BackgroundRemoteConfigHandle(R"({"data":[
      {"version":"2.0.1","id":9,"rate":0.25,"isReplace":true,
       "replaceData":{"name":"Night forest","description":"Glow","itemNames":["dress_3","shoes_1"]}},
      {"version":"2.0.10","id":1,"rate":1},
      {"version":"2.0.1","id":4},
      {"version":"2.0.1","id":"6","rate":"high","isReplace":1,"replaceData":{"itemNames":["a",2]}},
      {"id":2}]})");
  // Refers to the live list, so the entry appended at the end of the test is visible through it.
  const auto& d = s.ui->bgConfigData.data;
  // Five entries come in and three stay. "2.0.10" merely begins with "2.0.1", so the match must
  // cover the whole string, and the last entry has no version.
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].id, 9);
  EXPECT_FLOAT_EQ(d[0].rate, 0.25f);
  EXPECT_TRUE(d[0].isReplace);
  EXPECT_EQ(d[0].replaceData.name, "Night forest");
  EXPECT_EQ(d[0].replaceData.description, "Glow");
  EXPECT_EQ(d[0].replaceData.itemNames, (std::vector<std::string>{"dress_3", "shoes_1"}));
  EXPECT_EQ(d[1].id, 4);
  EXPECT_EQ(d[1].rate, 0);
  EXPECT_FALSE(d[1].isReplace);
  EXPECT_TRUE(d[1].replaceData.name.empty());
  // Fields of the wrong type keep their defaults instead of dropping the document.
  EXPECT_EQ(d[2].id, 0);
  EXPECT_EQ(d[2].rate, 0);
  EXPECT_FALSE(d[2].isReplace);
  // The list is filtered item by item: "a" stays and the number 2 is left out, without discarding
  // the rest.
  EXPECT_EQ(d[2].replaceData.itemNames, std::vector<std::string>{"a"});

  // A later fetch appends.
  s.ui->BackgroundRemoteConfigHandle(R"({"data":[{"version":"2.0.1","id":3}]})");
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[3].id, 3);
}

// Ids and rates were converted unchecked: 4,294,967,297 wrapped to theme 1 (replacing it), and
// 1e300 has no int at all. Out-of-range numbers keep the field's default, in one line.
TEST_F(BackgroundsTest, ConfigurationNumbersOutsideTheirRangeKeepTheDefault) {
  s.ui->applicationVersion = "2.0.1";
  // 2147483648 is 2^31, one more than a 32-bit int can hold. -3 fits both an int and a float, so
  // it is refused for its range and not because it cannot be converted.
  for (const char* bad : {"4294967297", "1e300", "-1e300", "-3", "2147483648", "1e18"}) {
    SCOPED_TRACE(bad);
    s.ui->bgConfigData = {};
    LogLines logs;
    // The same text is inserted without quotes as both id and rate, so each field sees a JSON
    // number and not a string.
    s.ui->BackgroundRemoteConfigHandle(std::string(R"({"data":[{"version":"2.0.1","isReplace":true,"id":)") + bad +
                                       ",\"rate\":" + bad + "}]}");
    ASSERT_EQ(s.ui->bgConfigData.data.size(), 1u);
    EXPECT_EQ(s.ui->bgConfigData.data[0].id, 0);
    EXPECT_EQ(s.ui->bgConfigData.data[0].rate, 0);
    int lines = 0;
    for (const auto& l : logs.lines) lines += l.find("background config") != std::string::npos;
    // Both fields of the entry are out of range, but they are reported together in one line.
    EXPECT_EQ(lines, 1);
  }
}

}  // namespace
