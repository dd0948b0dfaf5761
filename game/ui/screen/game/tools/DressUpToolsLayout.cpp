// The tools' controls on the dress-up screen: step back and forward beside undo and shuffle;
// copy and paste under the back button; the search button under the money counter, opening a
// bar over the tab strip (the field, four filters, close); a small lock in each tab's corner.
#include <SDL.h>

#include "engine/scene/Node.h"
#include "engine/ui/BackKeyButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/screen/game/BodyTabItem.h"
#include "game/ui/screen/game/GameScreen.h"
#include "game/ui/screen/game/tools/DressUpTools.h"

namespace CoreUI {

namespace {

using engine::Node;
using engine::Vec2;

// Putting both anchors on one point keeps the node's size fixed and makes its position an offset
// from that point: {0, 1} is the top left corner and {1, 1} the top right.
Node* ToolAnchored(Node* n, Vec2 anchor) {
  n->SetAnchors(anchor, anchor);
  return n;
}

engine::Button* RoundButton(Node* parent, const char* name, const char* picture, const char* icon, Vec2 pos,
                            Vec2 anchor, float size = 110) {
  engine::Button* b = kit::AddButton(parent, name, picture, {size, size}, pos, icon);
  ToolAnchored(&b->node(), anchor);
  return b;
}

// Adds a separate component per call, so one button can answer to several keys.
void Shortcut(engine::Button* b, int key, bool shift) {
  auto* s = b->node().AddComponent<engine::ShortcutKeyButton>();
  s->keycode = key;
  s->shift = shift;
}

}  // namespace

// Reads the screen's button positions, scrollTab and tabs, so those must be set before this is
// called.
DressUpTools* BuildDressUpTools(GameScreen* screen, Node* root, Node* panel) {
  Node* n = root->AddChild("DressUpTools");
  n->StretchToParent();
  auto* tools = n->AddComponent<DressUpTools>();
  tools->screen = screen;

  // Beside undo and shuffle, a little smaller: the history walks what undo would throw away.
  const float y = screen->undoBtnPos.y;
  // The offsets 150 and 280 place the two buttons 130 apart; at 110 wide, that leaves a gap of 20.
  tools->historyBackBtn =
      RoundButton(n, "historyBackBtn", "UI/button_round_white.png", "step_back", {screen->shuffleBtnPos.x + 150, y}, {0, 1});
  Shortcut(tools->historyBackBtn.Get(), SDLK_z, false);
  tools->historyForwardBtn =
      RoundButton(n, "historyForwardBtn", "UI/button_round_white.png", "redo", {screen->shuffleBtnPos.x + 280, y}, {0, 1});
  // Back and forward share the Z key, and the shift flag tells them apart. Y is a second key for
  // forward.
  Shortcut(tools->historyForwardBtn.Get(), SDLK_z, true);
  Shortcut(tools->historyForwardBtn.Get(), SDLK_y, false);

  tools->copyLookBtn = RoundButton(n, "copyLookBtn", "UI/button_round_white.png", "copy_look", {screen->backBtnPos.x, -260}, {0, 1});
  tools->pasteLookBtn =
      RoundButton(n, "pasteLookBtn", "UI/button_round_white.png", "paste_look", {screen->backBtnPos.x, -390}, {0, 1});
  tools->searchBtn = RoundButton(n, "searchBtn", "UI/button_round_white.png", "search", {-85, -260}, {1, 1});

  // The search bar lies over the tab strip while it is open.
  Node* bar = kit::Child(panel, "searchBar", {0, GameScreen::kTabStripHei}, {0, 0});
  // The anchors span the panel's full width, so the width of 0 given above means "as wide as the
  // panel". The top pivot hangs the bar from the panel's upper edge.
  bar->SetAnchors({0, 1}, {1, 1});
  bar->SetPivot({0.5f, 1});
  auto* barImg = bar->AddComponent<engine::Image>();
  barImg->color = kit::kCream;
  // Lets the bar itself take taps that fall between its controls.
  barImg->raycastTarget = true;
  tools->searchBar = bar;
  // OpenSearch hides this node and CloseSearch shows it again; without a scrollTab both skip it.
  if (screen->scrollTab) tools->tabStrip = &screen->scrollTab->node();

  Node* field = kit::Child(bar, "searchInput", {370, 100}, {-335, -4});
  kit::AddImage(field, "UI/name_plate.png", true);
  auto* input = field->AddComponent<engine::InputField>();
  input->textComponent = kit::AddLabel(field, "text", "", 44, {330, 90}, {0, 0}, false);
  input->textComponent->color = kit::kCream;
  input->placeholder = kit::AddLabel(field, "placeholder", "Search items", 40, {330, 90}, {0, 0}, false);
  input->placeholder->color = kit::kCream.WithAlpha(0.65f);
  input->caretColor = kit::kCream;
  input->characterLimit = 24;
  tools->searchInput = input;

  // The names are the strings DressUpTools::Keeps compares, so a name changed here alone would
  // filter nothing. An entry without a label shows its icon instead.
  const struct {
    const char* name;
    const char* label;
    const char* icon;
  } kFilters[] = {{"owned", "Owned", nullptr}, {"locked", "Locked", nullptr}, {"favourites", nullptr, "heart"}, {"hints", "Hints", nullptr}};
  // x is the left edge of the next chip. The first is 122 wide and centred at -74; the next then
  // starts at -135 + 122 + 10 = -3. The last ends at 347, short of the close button.
  float x = -135;
  for (const auto& f : kFilters) {
    const float w = f.label ? 122 : 86;
    Node* chip = kit::Child(bar, std::string("Filter ") + f.name, {w, 84}, {x + w / 2, -4});
    kit::AddImage(chip, "UI/button_secondary.png", true);
    DressUpTools::Filter filter;
    filter.name = f.name;
    filter.button = chip->AddComponent<engine::Button>();
    Node* on = kit::Child(chip, "onGO", {0, 0}, {0, 0});
    on->StretchToParent();
    kit::AddImage(on, "UI/button_primary.png");
    // Hidden to match the filter's initial off state; ToggleFilter changes the two together.
    on->SetActive(false);
    filter.onGO = on;
    if (f.label) {
      kit::AddLabel(chip, "label", f.label, 28, {w - 14, 70}, {0, 2}, false)->color = kit::kInk;
    } else {
      Node* icon = kit::Child(chip, "icon", {56, 56}, {0, 0});
      kit::AddImage(icon, std::string("UI/Icons/") + f.icon + ".png");
    }
    tools->filters.push_back(std::move(filter));
    x += w + 10;
  }
  tools->closeSearchBtn = kit::AddButton(bar, "closeSearchBtn", "UI/button_round_rose.png", {90, 90}, {468, -4}, "close");

  // A lock in each tab's corner: dim and open while the shuffle may change the category.
  for (auto& tab : screen->tabs) {
    DressUpTools::TabLock lock;
    if (tab) {
      Node* b = kit::Child(&tab->node(), "lockBtn", {64, 64}, {-26, -26});
      ToolAnchored(b, {1, 1});
      auto* hit = b->AddComponent<engine::Image>();
      // The image is fully transparent and serves as the tap area, which is larger than the 48
      // unit open lock drawn inside it.
      hit->color = engine::Color::White().WithAlpha(0);
      hit->raycastTarget = true;
      lock.button = b->AddComponent<engine::Button>();
      Node* open = kit::Child(b, "unlockedGO", {48, 48}, {0, 0});
      kit::AddImage(open, "UI/Icons/unlock.png")->color = engine::Color::White().WithAlpha(0.55f);
      Node* shut = kit::Child(b, "lockedGO", {56, 56}, {0, 0});
      kit::AddImage(shut, "UI/Icons/locked.png");
      // The open face shows until RefreshLocks reads the stored locks.
      shut->SetActive(false);
      lock.unlockedGO = open;
      lock.lockedGO = shut;
    }
    // An empty tab still gets an entry, so that locks[i] goes on matching tabs[i]; its button
    // stays unset and gets no listener.
    tools->locks.push_back(std::move(lock));
  }
  return tools;
}

}  // namespace CoreUI
