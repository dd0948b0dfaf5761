// Text entry: focus by tap, limits in characters, backspace, end of editing.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiGeometry.h"
#include "tests/unit/engine_ui/UiTestUtil.h"

namespace engine {
namespace {

using uitest::UiWorld;

// Builds a field with its text and placeholder and records both of its events. The listeners
// capture this, so a fixture must stay where it was built and not be copied or moved. The raw
// pointers refer to nodes in the ui member.
struct FieldFixture {
  UiWorld ui;
  InputField* field;
  Text* shown;
  Text* hint;
  // One entry is added per notification, so comparing the whole vector also checks how often an
  // event fired and in what order.
  std::vector<std::string> changes, ends;
  explicit FieldFixture(int limit) {
    Image* bg = UiWorld::ImageBox(ui.canvas, "nameInput", {0, 0}, {600, 100});
    shown = UiWorld::Box(&bg->node(), "Text", {0, 0}, {560, 80})->AddComponent<Text>();
    hint = UiWorld::Box(&bg->node(), "Placeholder", {0, 0}, {560, 80})->AddComponent<Text>();
    hint->SetText("Your name");
    field = bg->node().AddComponent<InputField>();
    field->textComponent = Ref<Text>(shown);
    field->placeholder = Ref<Text>(hint);
    field->characterLimit = limit;
    field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
    // This gives taps a target away from the field: it spans y 400 to 600, the field -50 to 50.
    UiWorld::ImageBox(ui.canvas, "elsewhere", {0, 500}, {200, 200});
    ui.Frame();
  }
  void Focus() { ui.Tap({0, 0}); }
};

TEST(InputField, LimitCountsCharactersNotBytes) {
  struct Case {
    const char* name;
    int limit;
    // Each string arrives as a separate text event, so the limit has to count what is already in
    // the field.
    std::vector<std::string> typed;
    std::string want;
  };
  // The emoji literal is split before its ab because a hex escape takes in every hex digit that
  // follows, and a and b are hex digits. In the euro case ab leaves one place: the three-byte sign
  // fills it and the next letter is dropped whole.
  const Case cases[] = {
      {"ascii beyond the limit is dropped", 5, {"abc", "defg"}, "abcde"},
      {"two-byte letters count once", 4, {"Zoé", "éé"}, "Zoéé"},
      {"emoji (four bytes) count once", 3, {"\xF0\x9F\x8C\xB8", "ab", "c"}, "\xF0\x9F\x8C\xB8" "ab"},
      {"a chunk crossing the limit keeps whole characters", 3, {"ab", "\xE2\x82\xAC\xC3\xA9"}, "ab\xE2\x82\xAC"},
      {"no limit", 0, {"a long name with spaces"}, "a long name with spaces"},
      {"control characters and malformed bytes are dropped", 10, {"a\tb\n", "\xC3", "c\xFF"}, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldFixture f(c.limit);
    f.Focus();
    // Without focus typed text is ignored, and the comparisons below would fail for the wrong
    // reason.
    ASSERT_TRUE(f.field->isFocused());
    for (auto& t : c.typed) f.ui.events->TextInput(t);
    EXPECT_EQ(f.field->text(), c.want);
    EXPECT_EQ(f.shown->text(), c.want);
    // A limit of 0 means none, so the count is not held against it.
    EXPECT_EQ(InputField::CharacterCount(f.field->text()) <= static_cast<size_t>(c.limit) || c.limit == 0, true);
  }
}

TEST(InputField, SetTextIsCutToTheLimitToo) {
  FieldFixture f(3);
  // Setting the text from code needs no focus but passes through the same cut, after three
  // characters and six bytes.
  f.field->SetText("ééééé");
  EXPECT_EQ(f.field->text(), "ééé");
}

TEST(InputField, BackspaceRemovesAWholeCharacter) {
  FieldFixture f(0);
  f.Focus();
  f.ui.events->TextInput("añ\xF0\x9F\x8C\xB8");
  f.ui.events->Key(SDLK_BACKSPACE);
  EXPECT_EQ(f.field->text(), "añ");
  f.ui.events->Key(SDLK_BACKSPACE);
  EXPECT_EQ(f.field->text(), "a");
  f.ui.events->Key(SDLK_BACKSPACE);
  // This fourth backspace meets an empty field. It must change nothing and must not notify, which
  // is why the list below has four entries and not five.
  f.ui.events->Key(SDLK_BACKSPACE);
  EXPECT_EQ(f.field->text(), "");
  EXPECT_EQ(f.changes, (std::vector<std::string>{"añ\xF0\x9F\x8C\xB8", "añ", "a", ""}));
  EXPECT_TRUE(f.hint->node().activeSelf()) << "the placeholder is back for an empty field";
}

TEST(InputField, EnterOrATapElsewhereEndsEditing) {
  FieldFixture f(12);
  f.ui.events->TextInput("ignored");
  EXPECT_EQ(f.field->text(), "") << "no focus, no typing";

  f.Focus();
  f.ui.events->TextInput("Mia");
  EXPECT_FALSE(f.hint->node().activeSelf());
  Node* caret = f.shown->node().Find("Caret");
  ASSERT_NE(caret, nullptr);
  // Return ends editing: focus goes, the caret hides and onEndEdit reports the final text once.
  f.ui.events->Key(SDLK_RETURN);
  EXPECT_FALSE(f.field->isFocused());
  EXPECT_EQ(f.ends, (std::vector<std::string>{"Mia"}));
  EXPECT_FALSE(caret->activeSelf());
  f.ui.events->TextInput("x");
  EXPECT_EQ(f.field->text(), "Mia");

  // Focusing again keeps the old text, and the next character is added at its end, giving Mia!.
  f.Focus();
  f.ui.events->TextInput("!");
  f.ui.Tap({0, 20}) ;  // tapping the field again keeps the focus
  EXPECT_TRUE(f.field->isFocused());
  f.ui.Tap({0, 500});
  EXPECT_FALSE(f.field->isFocused());
  // Two entries for two rounds of editing; the tap on the field itself did not end one.
  EXPECT_EQ(f.ends, (std::vector<std::string>{"Mia", "Mia!"}));
}

TEST(InputField, CaretBlinksWhileFocused) {
  FieldFixture f(0);
  f.Focus();
  Node* caret = f.shown->node().Find("Caret");
  ASSERT_NE(caret, nullptr);
  // The node's active state is sampled once a frame. More than 30 of 120 samples on either side
  // rules out a caret that is stuck on or off, without fixing the blink rate.
  int on = 0, off = 0;
  for (int i = 0; i < 120; ++i) {
    f.ui.Frame();
    (caret->activeSelf() ? on : off)++;
  }
  EXPECT_GT(on, 30);
  EXPECT_GT(off, 30);
}


// A centred field with an empty text: the caret waits just before the placeholder's first letter,
// not in the middle of its words; once typing starts it follows the typed text's end.
TEST(InputField, CaretOfAnEmptyCentredFieldSitsBeforeThePlaceholder) {
  const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // The positions depend on real glyph widths, so without the font the test is skipped rather than
  // failed.
  if (!std::filesystem::exists(font)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  RendererSettings rs;
  rs.headless = true;
  rs.width = 108;
  rs.height = 192;
  auto renderer = Renderer::Create(rs);
  ASSERT_NE(renderer, nullptr);
  renderer->SetView({108, 192});  // one pixel per layout unit
  TextCache cache(*renderer);
  // Declared after the renderer and the cache, the fixture is destroyed before them, so the world
  // never outlives the services it is given below as plain pointers.
  FieldFixture f(0);
  f.ui.world.Provide<Renderer>(renderer.get());
  f.ui.world.Provide<TextCache>(&cache);
  for (Text* t : {f.shown, f.hint}) {
    t->font = font;
    t->fontSize = 48;
    t->alignment = TextAlign::Center;
  }
  f.field->caretWidth = 4;
  f.Focus();
  Node* caret = f.shown->node().Find("Caret");
  ASSERT_NE(caret, nullptr);
  // The caret's left and right edges are worked out anew at each call, in the same world
  // coordinates as the text bounds below.
  auto caretSpan = [&] {
    const Rect r = TransformedBounds(caret->WorldMatrix(), caret->LocalRect());
    return std::pair<float, float>{r.x, r.x + r.w};
  };
  const float hintW = f.hint->TextSize().x;
  ASSERT_GT(hintW, 100) << "the font measures";
  // Centred text begins half its width to the left of its box's centre.
  const float hintLeft = TransformedBounds(f.hint->node().WorldMatrix(), f.hint->node().LocalRect()).Center().x - hintW / 2;
  auto [left, right] = caretSpan();
  EXPECT_LE(right, hintLeft) << "the caret stands in the placeholder's words";
  // The caret is 4 wide, so this allows a gap of up to 12 units between it and the first letter.
  EXPECT_GE(left, hintLeft - 16) << "the caret is far from where the hint begins";

  // The field is called directly and no frame follows, so the caret has to be in place as soon as
  // the call returns.
  f.field->OnTextInput("Zo");
  ASSERT_FALSE(f.hint->node().activeSelf());
  const float typedRight =
      TransformedBounds(f.shown->node().WorldMatrix(), f.shown->node().LocalRect()).Center().x + f.shown->TextSize().x / 2;
  std::tie(left, right) = caretSpan();
  EXPECT_NEAR(left, typedRight, 1.0f) << "after typing, the caret follows the text";

  f.field->OnKey(SDLK_BACKSPACE);
  f.field->OnKey(SDLK_BACKSPACE);
  std::tie(left, right) = caretSpan();
  EXPECT_LE(right, hintLeft) << "emptied again: back before the placeholder";

  // Left-aligned, the hint starts at the field's edge: the caret stays inside the field there.
  for (Text* t : {f.shown, f.hint}) t->alignment = TextAlign::Left;
  // No frame runs between the change of alignment and the next reading, so the caret has to be
  // right straight after this call.
  f.field->SetTextWithoutNotify("");
  const Rect field = TransformedBounds(f.shown->node().WorldMatrix(), f.shown->node().LocalRect());
  std::tie(left, right) = caretSpan();
  // Left of the hint there is no room inside the field, so the caret stays at the field's own left
  // edge instead of standing before the first letter.
  EXPECT_NEAR(left, field.x, 0.5f) << "at the start of the field";
}

}  // namespace
}  // namespace engine
