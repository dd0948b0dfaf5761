// The packaged world content as the game reads it: every path the game names exists and
// decodes, pictures have their canvas sizes, nine-slice borders fit their pictures, sounds
// decode, stay short or loop without a click, never clip, and the name list is long enough.
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "tests/support/TempFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/ImageCodec.h"

namespace {

namespace fs = std::filesystem;

// The environment variable is asked first, so one built binary can be pointed at another data
// folder at run time; the path compiled in is the fallback when the variable is unset.
fs::path WorldData() {
  if (const char* env = std::getenv("PASTELIA_DATA_DIR")) return env;
  return PASTELIA_DATA_DIR;
}

std::string Read(const fs::path& p) { return testsupport::ReadRaw(p.string()); }

class WorldContent : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef PASTELIA_WORLD_CONTENT
    // One picture stands for the whole set here: without it the test is skipped instead of
    // failing. Builds that define PASTELIA_WORLD_CONTENT leave this check out, so there missing
    // content makes the tests fail.
    if (!fs::exists(WorldData() / "Background/HOME_BG.jpg")) GTEST_SKIP() << "world content is not part of this build";
#endif
  }
};

// Gives the paths 1 to 10, then, with `seconds`, the extra pictures of themes 3, 5, 7 and 9.
// Themes("HintBG/", ".jpg", true) yields HintBG/1.jpg to HintBG/10.jpg and then HintBG/3_1.jpg,
// 5_1, 7_1 and 9_1: 14 paths in all.
std::vector<std::string> Themes(const char* folder, const char* ext, bool seconds) {
  std::vector<std::string> out;
  for (int i = 1; i <= 10; ++i) out.push_back(std::string(folder) + std::to_string(i) + ext);
  if (seconds)
    for (int i : {3, 5, 7, 9}) out.push_back(std::string(folder) + std::to_string(i) + "_1" + ext);
  return out;
}

// Each entry becomes part of a file name exactly as written, so spelling and case have to match
// the file on disk; renaming one means changing both together.
const std::vector<std::string> kScreens = {"HOME_BG", "PROGRESS_BG", "WIN_BG", "LOSE_BG",
                                           "GALLERY_BG", "RANROMTHEME_BG", "INGAME_BG"};
const std::vector<std::string> kEffects = {"Tap", "Collect", "Win", "Lose", "Winner", "Random",
                                           "Waiting", "Grading", "Heart_Progress", "Camera_Upper_Half",
                                           "Camera_Lower_Half"};

struct Expected {
  std::string path;
  // The size check looks at w alone, so an entry that leaves the size open needs w at 0, and one
  // with a fixed size has to give both numbers.
  int w, h;  // 0: any size
};

std::vector<Expected> Pictures() {
  std::vector<Expected> out;
  for (const auto& n : kScreens) out.push_back({"Background/" + n + ".jpg", 1080, 1920});
  for (const auto& p : Themes("Background/", ".jpg", true)) out.push_back({p, 1080, 1920});
  for (const auto& p : Themes("HintBG/", ".jpg", true)) out.push_back({p, 540, 960});
  for (const auto& p : Themes("RandomScreen/", ".png", false)) out.push_back({p, 280, 360});
  for (int i = 1; i <= 8; ++i) out.push_back({"Avatars/" + std::to_string(i) + ".png", 256, 256});
  for (const char* ui : {"button_primary", "button_secondary", "button_round_rose", "button_close", "button_back",
                         "panel", "popup_frame", "popup_title", "tab", "tab_selected", "cell", "cell_worn",
                         "badge_worn", "badge_ad", "badge_coin", "badge_new", "badge_like", "badge_hair_up",
                         "badge_hair_down", "counter_heart", "counter_coin", "counter_key", "slider_track",
                         "slider_fill_rose", "slider_knob", "switch_on", "switch_off", "switch_knob", "switch_light",
                         "switch_dark", "switch_knob_sun", "switch_knob_moon", "hand", "transition_strip", "loading",
                         "vs_emblem", "vs_V", "vs_S", "banner_win", "banner_lose", "caption_reward", "star",
                         "star_empty", "camera_corner_tl", "camera_corner_tr", "camera_corner_bl", "camera_corner_br",
                         "fly_coin", "fly_heart", "fly_key", "gift_box", "gift_lid", "avatar_question", "row_mine",
                         "row_other", "card_highlight"})
    out.push_back({std::string("UI/") + ui + ".png", 0, 0});
  for (const char* icon : {"lock", "close", "back", "sound_on", "sound_off", "music_on", "music_off", "settings"})
    out.push_back({std::string("UI/Icons/") + icon + ".png", 120, 120});
  // The UI list above already has this picture with any size; this second entry holds it to the
  // full 1080 x 1920 canvas.
  out.push_back({"UI/loading.png", 1080, 1920});
  return out;
}

TEST_F(WorldContent, EveryPictureExistsDecodesAndHasItsSize) {
  for (const auto& e : Pictures()) {
    SCOPED_TRACE(e.path);
    const fs::path p = WorldData() / e.path;
    // The first missing or undecodable picture ends the test, as the lines below read through
    // `img`; the trace above names its path. A wrong size is only noted, and the loop goes on.
    ASSERT_TRUE(fs::exists(p)) << "missing";
    auto img = engine::codec::DecodeFile(p.string());
    ASSERT_TRUE(img.has_value()) << "does not decode";
    EXPECT_FALSE(img->Empty());
    if (e.w) {
      EXPECT_EQ(img->width, e.w);
      EXPECT_EQ(img->height, e.h);
    }
  }
}

TEST_F(WorldContent, FlagsForTheRankingList) {
  int n = 0;
  // Nothing is filtered by extension, so every entry of this folder has to decode as a picture; a
  // note or a subfolder placed here would fail the test.
  for (const auto& f : fs::directory_iterator(WorldData() / "Flags")) {
    SCOPED_TRACE(f.path().string());
    ASSERT_TRUE(engine::codec::DecodeFile(f.path().string()).has_value());
    ++n;
  }
  // Ten made-up players take two entries per flag at most.
  EXPECT_GE(n, 5);
}

// Every picture file of the world folders decodes, not only the ones the game names today.
TEST_F(WorldContent, NoPictureIsCorrupt) {
  int n = 0;
  for (const char* dir : {"Background", "HintBG", "RandomScreen", "Avatars", "Flags", "UI", "Ads"})
    for (const auto& f : fs::recursive_directory_iterator(WorldData() / dir)) {
      const auto ext = f.path().extension();
      // The match is exact: JSON files such as UI/slices.json are passed over, but so is a picture
      // ending in .PNG or .jpeg, which is then neither decoded nor counted.
      if (ext != ".png" && ext != ".jpg") continue;
      // A failure here does not end the walk, so one run lists all the corrupt files.
      EXPECT_TRUE(engine::codec::DecodeFile(f.path().string()).has_value()) << f.path();
      ++n;
    }
  // Guards against a walk that finds next to nothing, which would otherwise pass without having
  // checked much.
  EXPECT_GT(n, 100);
}

TEST_F(WorldContent, SliceBordersFitTheirPictures) {
  // With exceptions turned off, text that is not valid JSON comes back as a discarded value, which
  // is not an object, so the next line reports it as an ordinary failure.
  auto j = nlohmann::json::parse(Read(WorldData() / "UI/slices.json"), nullptr, false);
  ASSERT_TRUE(j.is_object());
  ASSERT_FALSE(j.empty());
  for (auto& [file, b] : j.items()) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(b.is_array());
    // The shape is settled before the four numbers are read by index below.
    ASSERT_EQ(b.size(), 4u);
    auto img = engine::codec::DecodeFile((WorldData() / "UI" / file).string());
    ASSERT_TRUE(img.has_value()) << "slices.json names a picture that is not there";
    // The order in the file is left, top, right, bottom, in pixels of the picture. With left and
    // right at 20 each, the picture has to be at least 41 wide to pass.
    const int l = b[0], t = b[1], r = b[2], bo = b[3];
    EXPECT_TRUE(l > 0 && t > 0 && r > 0 && bo > 0);
    // A centre of at least one pixel stays to stretch.
    EXPECT_LT(l + r, img->width);
    EXPECT_LT(t + bo, img->height);
  }
}

TEST_F(WorldContent, ThemeCardTitles) {
  auto j = nlohmann::json::parse(Read(WorldData() / "RandomScreen/titles.json"), nullptr, false);
  ASSERT_TRUE(j.is_object());
  for (int i = 1; i <= 10; ++i) {
    const auto key = std::to_string(i);
    // The key has to be known to exist before j[key] is used: on a JSON object that can be
    // changed, the lookup would insert a null, and turning that into a string throws.
    ASSERT_TRUE(j.contains(key)) << key;
    const std::string t = j[key];
    EXPECT_FALSE(t.empty());
    // The byte is taken as unsigned char because islower is undefined for negative values. In the
    // default C locale only a to z count as lower case, so digits, spaces and the bytes of
    // accented letters pass.
    EXPECT_TRUE(std::none_of(t.begin(), t.end(), [](unsigned char c) { return std::islower(c); })) << t;
  }
}

TEST_F(WorldContent, NamesAreManyDistinctAndClean) {
  const std::string text = Read(WorldData() / "Name.txt");
  EXPECT_EQ(text.find('\r'), std::string::npos) << "the game trims line feeds, not carriage returns";
  std::set<std::string> names;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Empty lines are allowed and not counted; skipping them also keeps front() and back() below
    // valid.
    if (line.empty()) continue;
    EXPECT_TRUE(line.front() != ' ' && line.front() != '\t' && line.back() != ' ' && line.back() != '\t')
        << "blank at an end of '" << line << "'";
    // The limit counts bytes, not letters: in UTF-8 an accented letter takes two or more of the
    // 16.
    EXPECT_LE(line.size(), 16u) << line;  // fits a name plate
    // The set drops repeats, so the 40 asked for below are distinct names, not lines.
    names.insert(line);
  }
  EXPECT_GE(names.size(), 40u);
}

TEST_F(WorldContent, FontsOpen) {
  ASSERT_EQ(TTF_Init(), 0);
  for (const char* f : {"Comfortaa-Bold", "Comfortaa-Regular", "Quicksand-Regular", "Quicksand-Bold"}) {
    TTF_Font* font = TTF_OpenFont((WorldData() / "Fonts" / (std::string(f) + ".ttf")).string().c_str(), 24);
    EXPECT_NE(font, nullptr) << f;
    // Each font is closed before TTF_Quit, and one that did not open is left out, so the loop can
    // go on to test the others.
    if (font) TTF_CloseFont(font);
  }
  TTF_Quit();
}

// Decoded clips in the mixer's format, for level and seam checks.
class WorldSounds : public WorldContent {
 protected:
  void SetUp() override {
    WorldContent::SetUp();
    // A skip in the base SetUp only returns from that function, so without this check the audio
    // device would still be opened for a test that is not going to run.
    if (IsSkipped()) return;
    // Headless: no sound card is needed to decode (an explicit driver choice is kept).
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    // Asks what the mixer really opened, which may differ from the request. Load works out
    // durations from this rate and channel count and reads the samples as 16-bit, hence the check
    // on the format.
    Mix_QuerySpec(&rate_, &format_, &channels_);
    ASSERT_EQ(format_, AUDIO_S16SYS);
  }
  void TearDown() override {
    // This runs after a skipped SetUp too, where both calls have nothing to close. The mixer goes
    // first because it plays through the SDL audio subsystem.
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  struct Clip {
    std::vector<int16_t> samples;  // interleaved
    double seconds = 0;
  };
  // Mix_LoadWAV converts the clip to the opened device's format, so all clips can be measured
  // alike, whatever rate or channel count their files have.
  Clip Load(const std::string& name) {
    Clip c;
    const fs::path p = WorldData() / "Sounds" / (name + ".ogg");
    EXPECT_TRUE(fs::exists(p)) << p;
    Mix_Chunk* chunk = Mix_LoadWAV(p.string().c_str());
    EXPECT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
    // A function that returns a value cannot use ASSERT, so a failed load hands back an empty clip
    // of 0 seconds, which the callers must be able to take.
    if (!chunk) return c;
    const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
    c.samples.assign(s, s + chunk->alen / 2);
    // alen is in bytes, two to a sample, and a frame holds one sample per channel. At 44100 Hz in
    // stereo, 352800 bytes are 176400 samples, 88200 frames and so 2 seconds.
    c.seconds = static_cast<double>(c.samples.size()) / channels_ / rate_;
    Mix_FreeChunk(chunk);
    return c;
  }
  static int Peak(const Clip& c) {
    int p = 0;
    // Widened to int because the magnitude of -32768 does not fit in 16 bits.
    for (int16_t v : c.samples) p = std::max(p, std::abs(static_cast<int>(v)));
    return p;
  }
  int rate_ = 0, channels_ = 0;
  Uint16 format_ = 0;
};

TEST_F(WorldSounds, EffectsAreShortAudibleAndNeverClip) {
  for (const auto& n : kEffects) {
    SCOPED_TRACE(n);
    const Clip c = Load(n);
    EXPECT_GT(c.seconds, 0.02);
    EXPECT_LT(c.seconds, 2.0);
    const int peak = Peak(c);
    EXPECT_GT(peak, 3000) << "nearly silent";
    // Full scale is 32767, so a peak this close to it is taken as a clipped wave.
    EXPECT_LT(peak, 32700) << "clipped";
  }
}

TEST_F(WorldSounds, VoiceLines) {
  for (int i = 1; i <= 11; ++i) {
    const std::string n = "Voice" + std::to_string(i);
    SCOPED_TRACE(n);
    const Clip c = Load(n);
    EXPECT_GT(c.seconds, 0.3);
    EXPECT_LT(c.seconds, 3.0);
    const int peak = Peak(c);
    EXPECT_GT(peak, 3000);
    EXPECT_LT(peak, 32700);
  }
}

// A loop that does not end where it starts clicks every time round: the step from the last
// frame back to the first must look like any other step of the music.
TEST_F(WorldSounds, MusicLoopsAreLongAndSeamless) {
  for (const char* n : {"BGM", "BattleBGM"}) {
    SCOPED_TRACE(n);
    const Clip c = Load(n);
    EXPECT_GE(c.seconds, 60.0);
    EXPECT_LE(c.seconds, 120.0);
    // Makes sure there are steps to rank: an empty list would be indexed out of range below.
    ASSERT_GT(c.samples.size(), static_cast<size_t>(channels_ * 2));
    std::vector<int> steps;
    // Samples are interleaved, so the previous value of the same channel lies channels_ back; the
    // direct neighbour belongs to the other channel in stereo.
    for (size_t i = channels_; i < c.samples.size(); ++i)
      steps.push_back(std::abs(c.samples[i] - c.samples[i - channels_]));
    // Finds the 99th percentile without a full sort, which matters with over five million steps in
    // a minute of stereo at 44100 Hz. Of 1000 steps it picks index 990, so a few sharp attacks do
    // not raise the limit.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    // In very quiet music this step can be 0; the floor of 1 still allows the smallest rounding
    // difference at the seam.
    const int typical = std::max(1, steps[steps.size() * 99 / 100]);
    for (int ch = 0; ch < channels_; ++ch) {
      // Compares the first frame with the last, channel by channel: in stereo, sample 0 with size
      // - 2 and sample 1 with size - 1.
      const int seam = std::abs(c.samples[ch] - c.samples[c.samples.size() - channels_ + ch]);
      EXPECT_LE(seam, typical) << "channel " << ch << " steps " << seam << " at the loop point";
    }
    EXPECT_LT(Peak(c), 32700);
  }
}

}  // namespace
