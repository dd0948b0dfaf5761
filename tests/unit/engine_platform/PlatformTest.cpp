#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <optional>
#include <thread>

#include "engine/platform/FocusState.h"
#include "engine/platform/Notifications.h"
#include "engine/platform/PhotoAlbum.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/Url.h"
#include "tests/unit/engine_storage/TestSupport.h"

namespace engine {
namespace {

using testsupport::ReadRaw;
using testsupport::TempDir;
using testsupport::WriteRaw;

TEST(Reachability, OverridesWinAndAutoReadsTheInterfacesAtMostOncePerSecond) {
  VirtualClock clock;
  int probes = 0;
  bool interfacesUp = true;
  Reachability net(&clock, [&] {
    ++probes;
    return interfacesUp;
  });

  EXPECT_TRUE(net.IsReachable());
  interfacesUp = false;
  clock.Advance(0.5);
  EXPECT_TRUE(net.IsReachable()) << "cached within the second";
  EXPECT_EQ(probes, 1);
  clock.Advance(0.5);
  EXPECT_FALSE(net.IsReachable());
  EXPECT_EQ(probes, 2);

  struct Step {
    NetOverride mode;
    bool up;
    bool want;
  };
  for (const Step s : {Step{NetOverride::Online, false, true}, Step{NetOverride::Offline, true, false},
                       Step{NetOverride::Online, true, true}, Step{NetOverride::Auto, true, true},
                       Step{NetOverride::Offline, false, false}, Step{NetOverride::Auto, false, false}}) {
    interfacesUp = s.up;
    net.SetOverride(s.mode);
    EXPECT_EQ(net.IsReachable(), s.want) << ToString(s.mode) << " with interfaces " << (s.up ? "up" : "down");
  }
  // Returning to Auto re-reads at once, even within the second.
  const int before = probes;
  net.SetOverride(NetOverride::Online);
  interfacesUp = true;
  net.SetOverride(NetOverride::Auto);
  EXPECT_TRUE(net.IsReachable());
  EXPECT_EQ(probes, before + 1);

  // The real check runs and answers without a probe (this machine's answer either way).
  Reachability real(&clock);
  EXPECT_EQ(real.IsReachable(), Reachability::InterfacesUp());
}

// A re-read in the background never holds the caller: while the probe is still out (here held
// on a gate) the last answer stands, and the new one is taken on the first call after it.
TEST(Reachability, BackgroundRereadsNeverWaitForTheProbe) {
  VirtualClock clock;
  std::atomic<int> probes{0};
  std::atomic<bool> up{true};
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  Reachability net(
      &clock,
      [&, open] {
        if (probes++ > 0) open.wait();  // the first check is the one made at once
        return up.load();
      },
      Reachability::Recheck::Background);

  EXPECT_TRUE(net.IsReachable());
  EXPECT_EQ(probes, 1);
  up = false;
  clock.Advance(1.0);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(net.IsReachable()) << "the old answer while the re-read is out";
  gate.set_value();
  bool seen = true;
  for (int i = 0; i < 2000 && seen; ++i) {
    seen = net.IsReachable();
    if (seen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(seen) << "the re-read's answer is taken once it is in";
  EXPECT_EQ(probes, 2) << "one re-read a second, however often it is asked";

  // A forced mode answers at once; back to Auto reads again at once, not from a stale re-read.
  clock.Advance(1.0);
  EXPECT_FALSE(net.IsReachable());  // starts a re-read (the gate is open: it answers false)
  up = true;
  net.SetOverride(NetOverride::Offline);
  EXPECT_FALSE(net.IsReachable());
  net.SetOverride(NetOverride::Auto);
  EXPECT_TRUE(net.IsReachable());
}

TEST(Reachability, ParseNetOverride) {
  NetOverride m = NetOverride::Online;
  for (const char* bad : {"", "Online", "on", "offline "}) {
    EXPECT_FALSE(ParseNetOverride(bad, &m)) << bad;
    EXPECT_EQ(m, NetOverride::Online) << "untouched on failure";
  }
  for (const NetOverride mode : {NetOverride::Auto, NetOverride::Online, NetOverride::Offline}) {
    ASSERT_TRUE(ParseNetOverride(ToString(mode), &m));
    EXPECT_EQ(m, mode);
  }
}

TEST(FocusState, EventsChangeTheStateAndListenersHearEachChangeOnce) {
  FocusState focus;
  std::vector<FocusState::Change> heard;
  const int id = focus.AddListener([&](FocusState::Change c) { heard.push_back(c); });
  auto window = [](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  };
  auto app = [](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
  };
  using C = FocusState::Change;
  struct Row {
    SDL_Event event;
    bool changed, focused, paused;
    std::vector<C> told;
  };
  const Row rows[] = {
      {window(SDL_WINDOWEVENT_FOCUS_LOST), true, false, false, {C::FocusLost}},
      {window(SDL_WINDOWEVENT_FOCUS_LOST), false, false, false, {}},
      {window(SDL_WINDOWEVENT_FOCUS_GAINED), true, true, false, {C::FocusGained}},
      {window(SDL_WINDOWEVENT_RESIZED), false, true, false, {}},
      {app(SDL_APP_WILLENTERBACKGROUND), true, false, true, {C::FocusLost, C::Paused}},
      {app(SDL_APP_DIDENTERFOREGROUND), true, true, false, {C::Resumed, C::FocusGained}},
      {app(SDL_MOUSEMOTION), false, true, false, {}},
  };
  for (const Row& r : rows) {
    heard.clear();
    EXPECT_EQ(focus.OnEvent(r.event), r.changed);
    EXPECT_EQ(focus.IsFocused(), r.focused);
    EXPECT_EQ(focus.IsPaused(), r.paused);
    EXPECT_EQ(heard, r.told);
  }

  // A listener that removes another during a change: the removed one is not called.
  int second = 0, third = 0;
  int thirdId = 0;
  focus.AddListener([&](C) {
    ++second;
    focus.RemoveListener(thirdId);
  });
  thirdId = focus.AddListener([&](C) { ++third; });
  focus.RemoveListener(id);
  heard.clear();
  EXPECT_TRUE(focus.SetFocused(false));
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(second, 1);
  EXPECT_EQ(third, 0);
}

TEST(Url, OnlyWebMailAndStoreLinksOpen) {
  const std::pair<const char*, bool> rows[] = {
      {"https://example.org/page?x=1", true},
      {"HTTP://example.org", true},
      {"http://example.org", true},
      {"mailto:help@example.org", true},
      {"market://details?id=org.example.app", true},
      {"itms-apps://itunes.example.com/app/id1", true},
      {"", false},
      {"https://", false},
      {"https:///path", false},
      {"https:example.org", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"intent://scan/#Intent;end", false},
      {"ftp://example.org", false},
      {"mailto:", false},
      {"mailto:@x", false},
      {"https://example.org/a b", false},
      {"https://example.org/\nx", false},
      {"--help", false},
      {"example.org", false},
  };
  for (const auto& [url, allowed] : rows) EXPECT_EQ(platform::IsAllowedUrl(url), allowed) << url;

  std::vector<std::string> opened;
  platform::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  EXPECT_TRUE(platform::OpenUrl("https://example.org"));
  EXPECT_FALSE(platform::OpenUrl("file:///tmp/x"));
  platform::SetUrlOpener({});
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org"});
}

// Sets environment variables for one scope and puts the old values back.
class EnvGuard {
 public:
  void Set(const char* name, std::optional<std::string> value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~EnvGuard() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
      else unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(PhotoAlbum, PicturesFolderComesFromTheEnvironmentThenUserDirsThenHome) {
  TempDir home;
  WriteRaw(home / "dirs-home", "# made by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  WriteRaw(home / "dirs-abs", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"/srv/pics/\"\n");
  WriteRaw(home / "dirs-off", "XDG_PICTURES_DIR=\"$HOME/\"\n");
  WriteRaw(home / "dirs-relative", "XDG_PICTURES_DIR=\"pics\"\n");
  struct Row {
    const char* name;
    std::optional<std::string> env;
    const char* userDirs;  // file copied to <config>/user-dirs.dirs, or null
    std::string want;
  };
  const Row rows[] = {
      {"environment", "/data/photos", "dirs-home", "/data/photos"},
      {"relative environment ignored", "photos", "dirs-home", home / "Bilder"},
      {"user-dirs with $HOME", std::nullopt, "dirs-home", home / "Bilder"},
      {"user-dirs absolute", std::nullopt, "dirs-abs", "/srv/pics"},
      {"user-dirs says none", std::nullopt, "dirs-off", home / "Pictures"},
      {"user-dirs relative ignored", std::nullopt, "dirs-relative", home / "Pictures"},
      {"no user-dirs", std::nullopt, nullptr, home / "Pictures"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TempDir config;
    if (r.userDirs) WriteRaw(config / "user-dirs.dirs", ReadRaw(home / r.userDirs));
    EnvGuard env;
    env.Set("HOME", home.path());
    env.Set("XDG_CONFIG_HOME", config.path());
    env.Set("XDG_PICTURES_DIR", r.env);
    EXPECT_EQ(PhotoAlbum::PicturesDir(), r.want);
  }
}

TEST(PhotoAlbum, NamesNeverLeaveTheAlbumFolder) {
  const std::pair<const char*, bool> names[] = {
      {"Pastelia", true},  {"PasteliaSS12.jpg", true}, {"a..b.jpg", true}, {".hidden", true},
      {"", false},         {".", false},               {"..", false},      {"../x.jpg", false},
      {"a/b.jpg", false},  {"a\\b.jpg", false},        {"/abs", false},    {"tab\tname", false},
  };
  for (const auto& [name, safe] : names) EXPECT_EQ(PhotoAlbum::IsSafeName(name), safe) << name;
  EXPECT_FALSE(PhotoAlbum::IsSafeName(std::string("nul\0x", 5)));

  TempDir root;
  const PhotoAlbum album(root / "Pictures");
  const std::string path = album.Save("Pastelia", "PasteliaSS1.jpg", "jpeg bytes");
  EXPECT_EQ(path, root / "Pictures/Pastelia/PasteliaSS1.jpg");
  EXPECT_EQ(ReadRaw(path), "jpeg bytes");
  EXPECT_EQ(album.Save("Pastelia", "PasteliaSS1.jpg", "newer"), path);
  EXPECT_EQ(ReadRaw(path), "newer");

  EXPECT_EQ(album.Save("..", "x.jpg", "x"), "");
  EXPECT_EQ(album.Save("Pastelia", "../../x.jpg", "x"), "");
  EXPECT_EQ(album.Save("a/b", "x.jpg", "x"), "");
  EXPECT_EQ(std::filesystem::directory_entry(root / "x.jpg").exists(), false);
  EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(root.path()), {}), 3)
      << "only Pictures/, Pastelia/ and the one picture";
}

TEST(Notifications, DesktopAllowsAndRequestsAnswerAtOnce) {
  Notifications n;
  EXPECT_TRUE(n.Enabled());
  std::vector<bool> answers;
  n.RequestPermission([&](bool granted) { answers.push_back(granted); });
  n.SetEnabled(false);
  n.RequestPermission([&](bool granted) { answers.push_back(granted); });
  n.RequestPermission();
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  EXPECT_EQ(n.RequestCount(), 3);
}

}  // namespace
}  // namespace engine
