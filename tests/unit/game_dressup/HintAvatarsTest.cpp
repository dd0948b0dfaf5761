// The theme hint popup (texts, pictures and recommended items per theme, with its switch and a
// replacing background configuration; the start button; the wobble) and the profile popup
// (choosing an avatar, the name filter and its eight characters, an emptied field).
#include "DressUpFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/character/CharacterEffect.h"
#include "game/system/DataBaseManager.h"
#include "game/ombrel_sdk/mediation/MediationManager.h"
#include "game/ui/manager/AssetsManager.h"
#include "game/ui/popup/avatars/AvatarsPopup.h"
#include "game/ui/popup/hint/HintPopup.h"
#include "game/ui/screen/home/HomeScreen.h"

namespace dressup {
namespace {

// Drives the hint and profile popups on a simulated world and reads their widgets back. The
// fixtures build one popup each on the shared canvas. The tests put their choices in the database
// or UI manager, show the popup, let it settle and run simulated time before looking. Buttons are
// pressed by invoking their click events, and time moves only through Step and Run, so a check
// placed between two runs sees a half-finished transition. Two further tests time the battle
// look's request for the hint and sample the wobble frame by frame.
struct Hint : DressUp {
  CoreUI::HintPopup* hint = nullptr;
  void SetUp() override {
    DressUp::SetUp();
    // A skip in the base SetUp only returns from that function, so it is tested again here before
    // the canvas is used.
    if (IsSkipped()) return;
    hint = CoreUI::BuildHintPopup(canvas)->GetComponent<CoreUI::HintPopup>();
  }
  // Theme ids count from 1. The wait after Settle lets the tests read an opened popup.
  void ShowTheme(int themeId) {
    hint->Show(themeId);
    Settle();
    s->Run(0.5);
  }
  // Lists the active slots in order. An active slot without a sprite becomes "(none)", so
  // comparing lists catches a missing picture as well as a wrong count.
  std::vector<std::string> SlotIcons() const {
    std::vector<std::string> out;
    for (auto& slot : hint->items)
      if (slot->node().activeSelf()) out.push_back(slot->icon->sprite ? slot->icon->sprite->name : "(none)");
    return out;
  }
  // Turns item keys into sprite names in the same order: "10_Shirt_Tee" becomes
  // "Thumbnails/10_Shirt_Tee.png".
  static std::vector<std::string> Thumbs(const std::vector<std::string>& keys) {
    std::vector<std::string> out;
    for (const auto& k : keys) out.push_back("Thumbnails/" + k + ".png");
    return out;
  }
};

TEST_F(Hint, ThemesShowTheirTextPictureAndHintItemsWithTheSwitchChoosingTheSet) {
  struct Case {
    int theme;
    bool switchOn;
    const char* text;
    const char* picture;
    // Which table the row expects. It is separate from switchOn because theme 1 keeps the ordinary
    // list even with its switch on.
    bool switchList;
  } cases[] = {
      {5, true, "You are the spotlight of the gala dinner. Dress up!", "HintBG/5_1.jpg", true},
      {5, false, "Time to take the spotlight! You are a star!", "HintBG/5.jpg", false},
      {3, true, "Love is in the air. Be the bride of your dreams", "HintBG/3_1.jpg", true},
      // Theme 1 has no second background: its switch changes nothing.
      {1, true, "Friends gather for the best time of our lives!", "HintBG/1.jpg", false},
      {10, false, "There is no place like home, where our true self is.", "HintBG/10.jpg", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.theme);
    s->db->SetSwitchBackground(c.theme, c.switchOn ? 1 : 0);
    ShowTheme(c.theme);
    EXPECT_EQ(hint->description->text(), c.text);
    EXPECT_EQ(hint->backgroundPath, c.picture);
    ASSERT_NE(hint->bg->sprite, nullptr) << "the packaged picture loads";
    const auto& table = c.switchList ? screen->switchHintData : screen->hintData;
    // The tables count from 0 and the themes from 1, so theme 10 reads entry 9.
    EXPECT_EQ(SlotIcons(), Thumbs(table[static_cast<size_t>(c.theme - 1)].items));
    EXPECT_EQ(hint->titleTxt->text(), table[static_cast<size_t>(c.theme - 1)].title);
    // Each row closes the popup and waits, so the next Show starts from a closed one.
    hint->ClosePopup(nullptr);
    s->Run(0.5);
  }
}

TEST_F(Hint, EveryThemeHasAPictureAndEveryHintItemAThumbnail) {
  for (int theme = 1; theme <= 10; ++theme) {
    for (int sw : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "theme " << theme << " switch " << sw);
      s->db->SetSwitchBackground(theme, sw);
      ShowTheme(theme);
      EXPECT_NE(hint->bg->sprite, nullptr) << hint->backgroundPath;
      for (const auto& icon : SlotIcons()) EXPECT_NE(icon, "(none)");
      // The loop above passes on an empty list, so the count makes sure there were icons to look
      // at.
      EXPECT_GE(SlotIcons().size(), 4u);
    }
  }
}

TEST_F(Hint, TheAdvertisementSlotFollowsTheNativeAndImmersiveSwitches) {
  struct Case {
    // Two inputs, then the two expected results. The immersive slot needs both switches and then
    // takes the native one's place; immersive alone shows neither.
    bool native, immersive, nativeShown, immersiveShown;
  } cases[] = {{true, false, true, false}, {true, true, false, true}, {false, true, false, false}, {false, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "native " << c.native << " immersive " << c.immersive);
    SetSwitches({true, c.native, c.immersive});
    ShowTheme(1);
    EXPECT_EQ(On(hint->nativeAd), c.nativeShown);
    EXPECT_EQ(On(hint->immersiveAd), c.immersiveShown);
    hint->ClosePopup(nullptr);
    s->Run(0.5);
  }
}

TEST_F(Hint, AReplacingConfigurationBringsItsOwnTextAndHidesTheSpareSlots) {
  CoreUI::BackgroundConfigData entry;
  // The id matches the theme shown below. The picture path is expected to come from that same
  // number, since the entry sets none.
  entry.id = 4;
  entry.isReplace = true;
  entry.replaceData.description = "Neon night at the club";
  entry.replaceData.itemNames = {"10_Shirt_Tee", "13_Pants_Jeans"};
  s->ui->bgConfigData.data = {entry};
  ShowTheme(4);
  EXPECT_EQ(hint->description->text(), "Neon night at the club");
  EXPECT_EQ(hint->backgroundPath, "ReplaceBg/HintBG/4.jpg");
  // Two names must leave exactly two active slots, because SlotIcons passes over the inactive
  // ones.
  EXPECT_EQ(SlotIcons(), Thumbs(entry.replaceData.itemNames));
  EXPECT_TRUE(hint->node().activeSelf()) << "a missing replacement picture still shows the popup";
}

TEST_F(Hint, StartClosesThePopupBeforeTheDollMakesItsEntrance) {
  SimpleDoll::CharacterEffect* fx = SimpleDoll::CharacterEffect::Build(&doll->node());
  doll->characterEffect = fx;
  s->Step();
  engine::Node* appearance = fx->effects[static_cast<int>(SimpleDoll::EFFECT_CHARACTER::APPEARANCE)].Get();
  ASSERT_NE(appearance, nullptr);
  ShowTheme(2);
  // The effect has to be off beforehand, or finding it on at the end would prove nothing.
  ASSERT_FALSE(appearance->activeSelf());
  hint->startBtn->onClick.Invoke();
  // One frame after the click the popup is still closing; the half second further down lets it
  // finish.
  s->Step();
  EXPECT_FALSE(appearance->activeSelf()) << "not while the popup still closes";
  s->Run(0.5);
  EXPECT_FALSE(hint->node().activeSelf());
  EXPECT_TRUE(appearance->activeSelf());
}

// The battle look asks for the hint popup a quarter of a second after the screen's Show; a free
// look never does. The spawner builds the popup's layout when asked, so the build time tells.
TEST_F(DressUp, ABattleLookAsksForTheHintPopupAQuarterSecondAfterShow) {
  std::vector<double> builtAt;
  // A bare node takes the place of the popup's layout. Each build adds one time, so the list gives
  // both the number of builds and their moments.
  assets->layouts().Register("hintPop", [this, &builtAt](engine::Node* parent) {
    builtAt.push_back(s->world.time.time);
    return parent->AddChild("hintPop");
  });
  engine::Node* n = s->root->AddChild("AssetsManager");
  auto* am = n->AddComponent<CoreUI::AssetsManager>();
  am->screenTrans = n->AddChild("screens");
  am->popupTrans = n->AddChild("popups");
  am->assetTrans = n->AddChild("assets");
  am->furnitureTrans = n->AddChild("rooms");
  s->Step();

  // A theme of -1 makes this a free look. The full second that follows is four times the delay, so
  // an empty list cannot just mean that it was read too early.
  s->ui->themeId = -1;
  screen->Show();
  s->Run(1.0);
  EXPECT_TRUE(builtAt.empty()) << "a free look has no hint";

  s->ui->themeId = 5;
  const double shown = s->world.time.time;
  screen->Show();
  s->Run(0.2);
  EXPECT_TRUE(builtAt.empty()) << "not before a quarter of a second";
  s->Run(0.3);
  ASSERT_EQ(builtAt.size(), 1u);
  // The tolerance is two and a half frames at 60 a second, about 0.04 s, because the delay can
  // only end on a frame.
  EXPECT_NEAR(builtAt[0] - shown, 0.25, 2.5 / 60);
  // ResetInstance is static: the instance it clears would otherwise outlast this test.
  CoreUI::AssetsManager::ResetInstance();
}

TEST(AutoRotate, WobblesToTheFinishAndBackAfterEachPause) {
  shelltest::Shell s;
  engine::Node* n = s.root->AddChild("wobbler");
  // The node stays off while the fields are set, so the component first becomes active with its
  // final values.
  n->SetActive(false);
  auto* w = n->AddComponent<CoreUI::AutoRotateAngle>();
  w->startVt = {0, 0, -10};
  w->finishVt = {0, 0, 20};
  w->duration = 0;  // not positive: half a second
  // 90 lies outside the swing from -10 to 20, so reading -10 after activation shows that the
  // component set the rotation itself.
  n->SetLocalEulerAngles({0, 0, 90});
  n->SetActive(true);
  EXPECT_FLOAT_EQ(w->duration, 0.5f);
  EXPECT_FLOAT_EQ(n->localEulerAngles().z, -10) << "starts at the start rotation";
  // The rotation over 2.5 s, one sample a frame.
  std::vector<std::pair<double, float>> trace;
  const double t0 = s.world.time.time;
  // 150 frames at 60 a second make the 2.5 s.
  for (int i = 0; i < 150; ++i) {
    s.Step();
    trace.emplace_back(s.world.time.time - t0, n->localEulerAngles().z);
  }
  // Lowest and highest angle among the samples in a window, both ends included. A window without
  // samples gives 1e9 and -1e9, which fails the equality and nearness checks below.
  auto range = [&](double from, double to) {
    float lo = 1e9f, hi = -1e9f;
    for (auto [t, z] : trace)
      if (t >= from && t <= to) lo = std::min(lo, z), hi = std::max(hi, z);
    return std::pair{lo, hi};
  };
  // One round is a 0.5 s pause, 0.5 s over and 0.3 s back, 1.3 s in all. The second pause
  // therefore lasts from 1.3 to 1.8 and the second swing peaks near 2.3. The windows stop a little
  // short of these edges to allow for whole frames.
  EXPECT_EQ(range(0, 0.48), std::pair(-10.0f, -10.0f)) << "pauses first";
  EXPECT_NEAR(range(0.5, 1.05).second, 20, 0.6f) << "over to the finish in the duration";
  EXPECT_EQ(range(1.36, 1.78), std::pair(-10.0f, -10.0f)) << "back in 0.6 of it, then pauses again";
  EXPECT_NEAR(range(1.8, 2.4).second, 20, 0.6f) << "and again";
  // Over the whole trace the angle must not overshoot either end.
  EXPECT_GE(range(0, 2.5).first, -10.0f);
  EXPECT_LE(range(0, 2.5).second, 20.0f);
}

// ---- the profile popup --------------------------------------------------------------------

struct Avatars : DressUp {
  CoreUI::AvatarsPopup* pop = nullptr;
  CoreUI::HomeScreen* home = nullptr;
  engine::Image* homeAvatar = nullptr;
  // Holds the flag that the popup writes and reads through the two function slots set in SetUp.
  bool skip = false;
  void SetUp() override {
    DressUp::SetUp();
    if (IsSkipped()) return;
    engine::Node* h = canvas->AddChild("home");
    // The home node is off before its component is added and stays off, as only its avatar picture
    // is wired up here.
    h->SetActive(false);
    home = h->AddComponent<CoreUI::HomeScreen>();
    homeAvatar = h->AddChild("avatarImg")->AddComponent<engine::Image>();
    home->avatarImg = homeAvatar;
    s->ui->homeScr = home;
    pop = CoreUI::BuildAvatarsPopup(canvas)->GetComponent<CoreUI::AvatarsPopup>();
    pop->setSkipResumeAds = [this](bool v) { skip = v; };
    pop->isSkipResumeAds = [this] { return skip; };
  }
  void OpenPopup() {
    pop->Show();
    Settle();
    s->Run(0.5);
  }
  // Feeds the text through OnTextInput one character at a time, so the filter and the length limit
  // meet each character as it arrives.
  void Type(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
      // UTF-8 continuation bytes have the form 10xxxxxx and stay with their lead byte: C3 AB goes
      // out as one two-byte piece. Starting at 1 keeps the loop advancing on every byte.
      size_t n = 1;
      while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
      pop->nameInput->OnTextInput(text.substr(i, n));
      i += n;
    }
  }
  // A missing image or sprite gives an empty name, so a comparison fails instead of crashing.
  static std::string Pic(const engine::Image* img) { return img && img->sprite ? img->sprite->name : ""; }
};

TEST_F(Avatars, ShowsTheStoredAvatarAndNameWithItsCardSelected) {
  s->db->SetAvatarId(3);
  // The stored name ends in a newline, which the field must not show.
  s->db->SetDisplayName("Mia\n");
  OpenPopup();
  EXPECT_EQ(pop->nameInput->text(), "Mia");
  EXPECT_EQ(Pic(pop->currentAvatar.Get()), "Avatars/3.png");
  ASSERT_EQ(pop->items.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pop->items[i]->id, i + 1);
    EXPECT_TRUE(pop->items[i]->node().activeSelf()) << "shown with its picture";
    EXPECT_EQ(Pic(pop->items[i]->myImg.Get()), "Avatars/" + std::to_string(i + 1) + ".png");
    // Ids count from 1 and cards from 0, so avatar 3 is card 2.
    EXPECT_EQ(On(pop->items[i]->selection), i == 2);
  }
  EXPECT_EQ(pop->currentItem.Get(), pop->items[2].Get());
}

TEST_F(Avatars, ChoosingAnAvatarStoresItAtOnceAndTheHomeScreenFollows) {
  OpenPopup();
  EXPECT_EQ(s->db->GetAvatarId(), 1);
  // Card 5 carries id 6. The popup stays open, so the checks below show that storing does not wait
  // for it to close.
  pop->items[5]->myBtn->onClick.Invoke();
  Settle();
  EXPECT_EQ(s->db->GetAvatarId(), 6);
  EXPECT_EQ(Pic(homeAvatar), "Avatars/6.png");
  EXPECT_EQ(Pic(pop->currentAvatar.Get()), "Avatars/6.png");
  EXPECT_TRUE(On(pop->items[5]->selection));
  EXPECT_FALSE(On(pop->items[0]->selection)) << "the previous card's frame goes";

  // The chosen one again: nothing is stored.
  s->db->SetAvatarId(2);  // stands in for a value only a new store would overwrite
  pop->items[5]->myBtn->onClick.Invoke();
  EXPECT_EQ(s->db->GetAvatarId(), 2);
}

TEST_F(Avatars, ATypedNameIsFilteredAndCutToEightCharacters) {
  s->db->SetDisplayName("You");
  OpenPopup();
  pop->editBtn->onClick.Invoke();
  EXPECT_TRUE(pop->nameInput->isFocused());
  EXPECT_TRUE(skip) << "the keyboard's focus loss shows no resume advertisement";
  pop->nameInput->SetText("");
  struct Case {
    std::string typed, shown;
  } cases[] = {
      {"Zo\xC3\xAB Anna", "Zo Anna"},    // a letter outside the set is dropped
      {"Annabelle Lee", "Annabell"},      // cut to eight
      {"\xF0\x9F\x98\x80Lou", "Lou"},     // an emoji is dropped
  };
  // Each row starts from an emptied field, so the limit counts only its own characters. The last
  // row's "Lou" is still in the field when the popup closes and is the name expected in the
  // database.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    pop->nameInput->SetText("");
    Type(c.typed);
    EXPECT_EQ(pop->nameInput->text(), c.shown);
  }
  pop->OnClickCloseBtn();
  s->Run(0.5);
  EXPECT_FALSE(pop->node().activeSelf());
  EXPECT_EQ(s->db->GetDisplayName(), "Lou");
}

TEST_F(Avatars, AnEmptiedFieldKeepsTheOldNameOnEveryWayOut) {
  // A player who never set a name keeps the default.
  OpenPopup();
  EXPECT_EQ(pop->nameInput->text(), "You");
  pop->nameInput->SetText("");
  pop->OnClickCloseBtn();
  s->Run(0.5);
  EXPECT_EQ(s->db->GetDisplayName(), "You");
  // Way 0 leaves by the close button and way 1 by the background.
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way);
    s->db->SetDisplayName("Rosa");
    OpenPopup();
    pop->nameInput->SetText("");
    if (way == 0) pop->OnClickCloseBtn();
    else pop->backgroundBtn->onClick.Invoke();
    s->Run(0.5);
    EXPECT_FALSE(pop->node().activeSelf());
    EXPECT_EQ(s->db->GetDisplayName(), "Rosa");
  }
  OpenPopup();
  EXPECT_EQ(pop->nameInput->text(), "Rosa") << "the field shows the kept name next time";
}

TEST_F(Avatars, ANameIsStoredWhenThePopupGoesAnyWay) {
  OpenPopup();
  // Set without typing, so it is the closing that has to store the name.
  pop->nameInput->SetText("Kiki");
  pop->backgroundBtn->onClick.Invoke();
  s->Run(0.5);
  EXPECT_EQ(s->db->GetDisplayName(), "Kiki");
}

TEST_F(Avatars, WithoutSlotsTheMediationFlagIsSet) {
  // With both slots empty the popup must fall back to the static flag, which is reset first
  // because it outlives a single test.
  pop->setSkipResumeAds = nullptr;
  pop->isSkipResumeAds = nullptr;
  OmbrelSDK::MediationManager::IsSkipResumeAds = false;
  OpenPopup();
  pop->OnClickEditBtn();
  EXPECT_TRUE(OmbrelSDK::MediationManager::IsSkipResumeAds);
  s->world.BroadcastFocus(false);
  s->world.BroadcastFocus(true);
  s->Run(0.7);
  EXPECT_FALSE(OmbrelSDK::MediationManager::IsSkipResumeAds) << "cleared 0.55 s after the focus came back";
}

TEST_F(Avatars, FocusBackClearsTheResumeFlagAfterAMoment) {
  OpenPopup();
  pop->OnClickEditBtn();
  ASSERT_TRUE(skip);
  s->world.BroadcastFocus(false);
  s->world.BroadcastFocus(true);
  // 0.3 s is still inside the 0.55 s delay; the next 0.4 s brings the total to 0.7 s, past it.
  s->Run(0.3);
  EXPECT_TRUE(skip);
  s->Run(0.4);
  EXPECT_FALSE(skip);
}

}  // namespace
}  // namespace dressup
