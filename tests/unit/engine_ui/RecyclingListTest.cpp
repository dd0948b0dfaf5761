// Recycling list: few views for many cells, the right cell in each view, reuse by template,
// reload, jumps, and taps reaching the cell shown under the finger.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/ScrollRect.h"
#include "tests/unit/engine_ui/UiTestUtil.h"

namespace engine {
namespace {

using uitest::UiWorld;
using Dir = RecyclingList::Direction;

// What a game's cell script would remember: the cell it shows.
class CellTag : public Component {
 public:
  // -1 means the view shows no cell. BindCell sets it and RecycleCell puts it back, so a view that
  // was recycled but still stands in for a cell fails the index check in CellsInSightShown.
  int index = -1;
  int templateId = 0;
  int binds = 0;
};

// A data source whose answers a test can swap while the list is running. The list works from what
// it read earlier, so the tests call Reload after changing `count`, `size` or `kind`. The counters
// are compared with the list's own figures to show when views are made, bound or handed back.
struct Source : IRecyclingListSource {
  int count = 1000;
  std::function<float(int)> size = [](int) { return 100.0f; };
  std::function<int(int)> kind = [](int) { return 0; };
  bool withButtons = false;
  bool failTemplate1 = false;
  std::set<Node*> made;
  std::vector<int> tapped;
  int creates = 0, binds = 0, recycles = 0;

  int CellCount() const override { return count; }
  float CellSize(int i) const override { return size(i); }
  int CellTemplate(int i) const override { return kind(i); }
  Node* CreateCellView(int templateId, Node& content) override {
    // Stands for a source that cannot supply a view, which the list has to cope with.
    if (failTemplate1 && templateId == 1) return nullptr;
    Node* v = content.AddChild("made");
    v->AddComponent<Image>();
    auto* tag = v->AddComponent<CellTag>();
    tag->templateId = templateId;
    // The listener holds the tag, not a cell number, so a tap reports whichever cell the view is
    // bound to at that moment. It also holds `this`, so the source has to outlive the view.
    if (withButtons) v->AddComponent<Button>()->AddListener([this, tag] { tapped.push_back(tag->index); });
    // Entries are not removed when a view is destroyed, so these pointers are for comparing
    // identity, not for following.
    made.insert(v);
    ++creates;
    return v;
  }
  void BindCell(int i, Node& v) override {
    auto* tag = v.GetComponent<CellTag>();
    tag->index = i;
    ++tag->binds;
    ++binds;
  }
  void RecycleCell(int, Node& v) override {
    v.GetComponent<CellTag>()->index = -1;
    ++recycles;
  }
};

struct Layout {
  const char* name;
  Dir dir;
  Vec2 view;
  float spacing, padStart, padEnd;
};

// Builds a list in a canvas with a source behind it, and works out from the source alone what the
// list ought to show. The tests drive it with ScrollTo and then ask CellsInSightShown whether the
// views agree.
struct ListFixture {
  Source src;  // outlives the nodes that point at it
  UiWorld ui;
  Layout layout;
  ScrollRect* scroll;
  RecyclingList* list;
  Node* content;

  explicit ListFixture(Layout l = {"vertical", Dir::Vertical, {400, 600}, 0, 0, 0},
                       std::function<void(Source&)> setup = {})
      : layout(l) {
    // Runs before the list gets its source, so the first binding already sees the changed answers.
    if (setup) setup(src);
    Image* view = UiWorld::ImageBox(ui.canvas, "list", {0, 0}, l.view);
    content = view->node().AddChild("content");
    scroll = view->node().AddComponent<ScrollRect>();
    scroll->content = Ref<Node>(content);
    list = view->node().AddComponent<RecyclingList>();
    list->direction = l.dir;
    list->spacing = l.spacing;
    list->paddingStart = l.padStart;
    list->paddingEnd = l.padEnd;
    // The list goes through one frame without a source, then a second with it, so a test starts
    // with its cells bound.
    ui.Frame();
    list->SetDataSource(&src);
    ui.Frame();
  }
  bool Vertical() const { return layout.dir == Dir::Vertical; }
  float ViewLength() const { return Vertical() ? layout.view.y : layout.view.x; }
  // How far the list has scrolled: the content's start edge past the view's start edge.
  float Scrolled() const { return Vertical() ? content->anchoredPosition().y : -content->anchoredPosition().x; }
  // Moves the content directly, with no drag and so no speed, then runs a frame for the list to
  // catch up. Scrolling on moves vertical content up (+y) but horizontal content left (-x), hence
  // the sign.
  void ScrollTo(float s) {
    content->SetAnchoredPosition(Vertical() ? Vec2{0, s} : Vec2{-s, 0});
    ui.Frame();
  }
  // Where each cell starts, worked out here rather than asked of the list.
  std::vector<float> ExpectedOffsets() const {
    std::vector<float> out;
    float at = layout.padStart;
    for (int i = 0; i < src.count; ++i) {
      // With 40 of padding, spacing 12 and cells of 100, the offsets are 40, 152, 264 and so on.
      out.push_back(at);
      at += src.size(i) + layout.spacing;
    }
    return out;
  }
  float ExpectedLength() const {
    float len = layout.padStart + layout.padEnd;
    // Spacing goes between cells, so the first adds none: 1000 cells of 100 with spacing 12 and
    // padding 40 and 25 make 65 + 100000 + 999 * 12 = 112053.
    for (int i = 0; i < src.count; ++i) len += src.size(i) + (i > 0 ? layout.spacing : 0);
    return len;
  }
  // Spare views stay children of the content but are inactive, so counting active children leaves
  // them out.
  int ActiveViews() const {
    int n = 0;
    for (auto& ch : content->children()) n += ch->activeSelf() ? 1 : 0;
    return n;
  }

  // Every cell overlapping the viewport has an active view bound to it, of its template,
  // sitting at its place on screen; no other view is active.
  ::testing::AssertionResult CellsInSightShown() const {
    const std::vector<float> offsets = ExpectedOffsets();
    const float from = Scrolled(), to = from + ViewLength();
    int shown = 0;
    for (int i = 0; i < src.count; ++i) {
      const float start = offsets[i], end = start + src.size(i);
      // A cell that merely touches an edge is not in sight. Scrolled to 100 in a 600 long view of
      // 100 long cells, cell 0 ends at 100 and cell 7 starts at 700, so both are skipped and six
      // remain.
      if (end <= from || start >= to) continue;
      ++shown;
      Node* v = list->ViewFor(i);
      if (!v) return ::testing::AssertionFailure() << "cell " << i << " is in sight but has no view";
      const auto* tag = v->GetComponent<CellTag>();
      if (tag->index != i) return ::testing::AssertionFailure() << "the view for cell " << i << " shows " << tag->index;
      if (tag->templateId != src.kind(i))
        return ::testing::AssertionFailure() << "cell " << i << " got a view of template " << tag->templateId;
      if (!v->activeInHierarchy()) return ::testing::AssertionFailure() << "cell " << i << "'s view is inactive";
      // The source names its views "made", so this name has to come from the list, and it has to
      // change each time a view moves to another cell.
      if (v->name() != "Cell " + std::to_string(i)) return ::testing::AssertionFailure() << "named " << v->name();
      // The view's start edge on screen (the view is centred on the canvas origin).
      const Vec2 p = v->WorldMatrix().TransformPoint2({0, 0});
      // Scrolled to 3050, cell 31 starts at 3100 and should be 50 below the top edge. That edge is
      // at y = 300 on the canvas, so the view's origin must be at 250. This relies on the view's
      // pivot lying on its start edge.
      const float onScreen = Vertical() ? layout.view.y / 2 - p.y : p.x + layout.view.x / 2;
      if (std::fabs(onScreen - (start - from)) > 0.01f)
        return ::testing::AssertionFailure() << "cell " << i << " sits at " << onScreen << ", not " << start - from;
      const Vec2 sz = v->Size();
      // Along the scroll axis the view has the cell's size; across it, it fills the viewport.
      if (std::fabs((Vertical() ? sz.y : sz.x) - src.size(i)) > 0.01f ||
          std::fabs((Vertical() ? sz.x : sz.y) - (Vertical() ? layout.view.x : layout.view.y)) > 0.01f)
        return ::testing::AssertionFailure() << "cell " << i << " is sized " << sz.x << " x " << sz.y;
    }
    // The loop looked at cells in sight; this catches views left active elsewhere. Bound cells
    // form one unbroken range, so its length must equal the number of active views.
    const int active = ActiveViews();
    const int bound = list->LastBound() - list->FirstBound() + 1;
    if (active != bound) return ::testing::AssertionFailure() << active << " active views for " << bound << " cells";
    // The list may keep up to two cells bound beyond those in sight.
    if (bound > shown + 2) return ::testing::AssertionFailure() << bound << " bound for " << shown << " in sight";
    return ::testing::AssertionSuccess();
  }
};

// A 600 long view shows at most 7 cells of 100 at once, and CellsInSightShown allows two more, so
// a limit of 12 views leaves a little slack while still failing if views pile up with distance.
TEST(RecyclingList, AThousandCellsKeepAboutADozenViewsWhileScrolling) {
  const Layout layouts[] = {
      {"vertical", Dir::Vertical, {400, 600}, 0, 0, 0},
      {"vertical with spacing and padding", Dir::Vertical, {400, 600}, 12, 40, 25},
      {"horizontal with spacing and padding", Dir::Horizontal, {500, 200}, 10, 20, 30},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    ListFixture f(l);
    EXPECT_FLOAT_EQ(f.list->ContentLength(), f.ExpectedLength());
    const Vec2 cs = f.content->Size();
    EXPECT_FLOAT_EQ(f.Vertical() ? cs.y : cs.x, f.ExpectedLength()) << "content size follows the source";
    // The fixture never sets the scroll axes; the list takes them from its direction.
    EXPECT_TRUE(f.scroll->vertical == f.Vertical() && f.scroll->horizontal == !f.Vertical());
    ASSERT_TRUE(f.CellsInSightShown());

    // The furthest scroll at which the content's end meets the view's end.
    const float end = f.ExpectedLength() - f.ViewLength();
    // Down in steps shorter and longer than a cell, a few long leaps, then back up.
    std::vector<float> path;
    for (float s = 0; s <= end; s += 37) path.push_back(s);
    for (float s : {end, end * 0.5f, 1234.5f, end * 0.9f, 0.0f}) path.push_back(s);
    for (float s = end; s >= 0; s -= 430) path.push_back(s);
    for (float s : path) {
      f.ScrollTo(s);
      ASSERT_TRUE(f.CellsInSightShown()) << "scrolled " << s;
      ASSERT_LE(f.list->ViewsMade(), 12) << "scrolled " << s;
    }
    EXPECT_EQ(f.list->ViewsMade(), f.src.creates);
    // Views are neither destroyed nor added by the list itself while scrolling, so the children
    // are exactly those the source created.
    EXPECT_EQ(static_cast<int>(f.content->ChildCount()), f.src.creates) << "no view is lost or left behind";
    EXPECT_GT(f.src.recycles, 0);
  }
}

// Here the scroll view moves the content by itself, frame after frame, and the list has to follow
// without ScrollTo.
TEST(RecyclingList, AFlickGlidingOverTheCellsKeepsEachViewOnItsCell) {
  ListFixture f;
  f.ui.Drag({0, -250}, {0, 250}, 3);
  ASSERT_GT(f.scroll->velocity().y, 0);
  float last = f.Scrolled();
  int moved = 0;
  for (int i = 0; i < 300; ++i) {
    f.ui.Frame();
    ASSERT_TRUE(f.CellsInSightShown()) << "frame " << i;
    moved += f.Scrolled() != last ? 1 : 0;
    last = f.Scrolled();
  }
  EXPECT_GT(moved, 10) << "the list glided";
  // The finger travels 500 units in all, so anything beyond that came from the glide.
  EXPECT_GT(f.Scrolled(), 500);
  EXPECT_LE(f.list->ViewsMade(), 12);
}

TEST(RecyclingList, SpareViewsAreReusedOnlyForCellsOfTheirTemplate) {
  // A header (template 1, shorter) before every ten rows.
  ListFixture f({"vertical", Dir::Vertical, {400, 600}, 0, 0, 0}, [](Source& s) {
    s.kind = [](int i) { return i % 10 == 0 ? 1 : 0; };
    s.size = [](int i) { return i % 10 == 0 ? 60.0f : 100.0f; };
  });
  const float end = f.ExpectedLength() - f.ViewLength();
  // An ASSERT that fails inside the lambda returns from the lambda alone, which is why it must
  // return void; the checks after the call still run.
  auto pass = [&] {
    for (float s = 0; s <= end; s += 53) {
      f.ScrollTo(s);
      ASSERT_TRUE(f.CellsInSightShown()) << "scrolled " << s;
    }
    for (float s = end; s >= 0; s -= 71) {
      f.ScrollTo(s);
      ASSERT_TRUE(f.CellsInSightShown()) << "scrolled " << s;
    }
  };
  pass();
  const int afterFirst = f.src.creates;
  // Two templates mean two separate pools, so the limit is a little higher than for a list with
  // one.
  EXPECT_LE(afterFirst, 14);
  const int binds = f.src.binds;
  pass();
  EXPECT_EQ(f.src.creates, afterFirst) << "a second trip makes no new views";
  // The trip down alone brings nearly all 1000 cells into sight, so more than 900 binds must
  // follow even though nothing is created.
  EXPECT_GT(f.src.binds, binds + 900) << "it binds the spare ones instead";
  for (auto& ch : f.content->children()) EXPECT_TRUE(f.src.made.count(ch.get())) << "only views the source made";
  // Each view made is either showing a cell or waiting as a spare.
  EXPECT_EQ(f.list->SpareViews() + f.ActiveViews(), f.list->ViewsMade());
}

// The steps build on one another, and the checks come straight after Reload with no frame between,
// so Reload itself must clamp the position, place the cells and bind them.
TEST(RecyclingList, ReloadFollowsTheSourcesCountSizesAndTemplates) {
  ListFixture f;
  f.ScrollTo(50000);
  // Cell 500 starts exactly at the top edge; 499 is the extra one kept bound just before it.
  ASSERT_EQ(f.list->FirstBound(), 499);
  const int made = f.list->ViewsMade();

  // Shorter than where we are: back into range at once, no stale cells beyond the end.
  f.src.count = 20;
  f.list->Reload();
  EXPECT_FLOAT_EQ(f.list->ContentLength(), 2000);
  // 20 cells of 100 in a view of 600 leave 2000 - 600 = 1400 to scroll.
  EXPECT_FLOAT_EQ(f.Scrolled(), 1400);
  EXPECT_TRUE(f.CellsInSightShown());
  EXPECT_LE(f.list->LastBound(), 19);
  f.ui.Frames(30);
  EXPECT_FLOAT_EQ(f.Scrolled(), 1400) << "no spring-back afterwards";

  // Longer and with new sizes: the place is kept and every cell moves to its new offset.
  f.src.count = 1000;
  // Sizes repeat as 40, 70, 100. What is kept is the distance scrolled, not the cell: at 1400 the
  // top edge used to meet cell 14 and now cuts cell 20, which starts at 1370.
  f.src.size = [](int i) { return 40.0f + static_cast<float>(i % 3) * 30; };
  f.list->Reload();
  EXPECT_FLOAT_EQ(f.Scrolled(), 1400);
  EXPECT_FLOAT_EQ(f.list->ContentLength(), f.ExpectedLength());
  EXPECT_TRUE(f.CellsInSightShown());

  // Templates changed under visible cells: they get views of the right kind.
  f.src.kind = [](int i) { return i % 2; };
  f.list->Reload();
  EXPECT_TRUE(f.CellsInSightShown());

  // The argument sends the list back to its start instead of keeping the place.
  f.list->Reload(true);
  EXPECT_FLOAT_EQ(f.Scrolled(), 0);
  EXPECT_EQ(f.list->FirstBound(), 0);
  EXPECT_TRUE(f.CellsInSightShown());

  f.src.count = 0;
  f.list->Reload();
  // An empty list reports a last index one below its first, so the usual length sum gives 0.
  EXPECT_EQ(f.list->LastBound() - f.list->FirstBound() + 1, 0);
  EXPECT_EQ(f.ActiveViews(), 0);
  EXPECT_FLOAT_EQ(f.list->ContentLength(), 0);
  EXPECT_LE(f.list->ViewsMade(), made * 2 + 2) << "the two templates need their own views, no more";
}

TEST(RecyclingList, RefreshVisibleRebindsOnlyTheCellsInSight) {
  ListFixture f;
  // Halfway into cell 30, so cells are cut at both ends of the view and seven are in sight.
  f.ScrollTo(3050);
  const int binds = f.src.binds, creates = f.src.creates;
  std::vector<Node*> before;
  for (int i = f.list->FirstBound(); i <= f.list->LastBound(); ++i) before.push_back(f.list->ViewFor(i));
  f.list->RefreshVisible();
  // The bound range counts here, including a cell kept just outside the view.
  EXPECT_EQ(f.src.binds - binds, f.list->LastBound() - f.list->FirstBound() + 1);
  EXPECT_EQ(f.src.creates, creates);
  for (int i = f.list->FirstBound(); i <= f.list->LastBound(); ++i) {
    EXPECT_EQ(f.list->ViewFor(i), before[i - f.list->FirstBound()]) << "same views, bound again";
    EXPECT_EQ(f.list->ViewFor(i)->GetComponent<CellTag>()->index, i);
  }
  EXPECT_TRUE(f.CellsInSightShown());
}

// Unlike RefreshVisible, this may not reuse anything: the bound range stays, but each cell in it
// gets a newly created view and the spares are dropped too.
TEST(RecyclingList, RemakeViewsBindsFreshViewsWhereTheOldOnesWere) {
  ListFixture f;
  f.ScrollTo(3050);
  const int first = f.list->FirstBound(), last = f.list->LastBound();
  std::set<Node*> before;
  for (int i = first; i <= last; ++i) before.insert(f.list->ViewFor(i));
  const int creates = f.src.creates;
  f.list->RemakeViews();
  EXPECT_EQ(f.list->FirstBound(), first);
  EXPECT_EQ(f.list->LastBound(), last);
  EXPECT_EQ(f.src.creates - creates, last - first + 1) << "one new view a cell in sight";
  for (int i = first; i <= last; ++i) {
    // No frame has run since the remake, so the old nodes still exist and a new view cannot have
    // taken over an old one's address. The IsDestroying check below depends on that as well.
    EXPECT_FALSE(before.count(f.list->ViewFor(i))) << "cell " << i << " kept an old view";
    EXPECT_EQ(f.list->ViewFor(i)->GetComponent<CellTag>()->index, i);
  }
  for (Node* old : before) EXPECT_TRUE(old->IsDestroying());
  EXPECT_EQ(f.list->SpareViews(), 0);
}

TEST(RecyclingList, JumpToBringsTheCellToTheStartEdgeWithinRange) {
  // Content is 100000 long, so the furthest scroll is 99400 vertically and 99500 horizontally.
  // Cell 994 is the last that can reach the top edge; later ones stop at the limit, and indices
  // outside the list are treated as the nearest end.
  const struct {
    Dir dir;
    int index;
    float want;
  } cases[] = {
      {Dir::Vertical, 500, 50000}, {Dir::Vertical, 0, 0},         {Dir::Vertical, 993, 99300},
      {Dir::Vertical, 994, 99400}, {Dir::Vertical, 999, 99400},   {Dir::Vertical, -5, 0},
      {Dir::Vertical, 4000, 99400}, {Dir::Horizontal, 10, 1000},  {Dir::Horizontal, 999, 99500},
  };
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << (c.dir == Dir::Vertical ? "vertical " : "horizontal ") << c.index);
    ListFixture f(c.dir == Dir::Vertical ? Layout{"v", Dir::Vertical, {400, 600}, 0, 0, 0}
                                         : Layout{"h", Dir::Horizontal, {500, 200}, 0, 0, 0});
    f.ScrollTo(777);  // jumps start from wherever the list is
    // Speed left over from before would carry the vertical lists away from the target during the
    // 30 frames below.
    f.scroll->SetVelocity({0, 3000});
    f.list->JumpTo(c.index);
    EXPECT_FLOAT_EQ(f.Scrolled(), c.want);
    EXPECT_TRUE(f.CellsInSightShown()) << "bound at once, before the next frame";
    f.ui.Frames(30);
    EXPECT_FLOAT_EQ(f.Scrolled(), c.want) << "stays: the jump stopped the glide";
  }
}

TEST(RecyclingList, ATapReachesTheCellNowShownUnderTheFinger) {
  ListFixture f({"vertical", Dir::Vertical, {400, 600}, 0, 0, 0}, [](Source& s) { s.withButtons = true; });
  f.ui.Tap({0, 250});  // 50 units below the view's top edge
  f.ScrollTo(12345);
  f.ui.Tap({0, 250});  // 12395 down the content
  f.ScrollTo(99400);
  f.ui.Tap({0, -260});  // the last cell, in the bottom 100 units of the view
  // The taps land at 50, 12395 and 99400 + 560 = 99960 down the content, which are cells 0, 123
  // and 999.
  EXPECT_EQ(f.src.tapped, (std::vector<int>{0, 123, 999}));
}

TEST(RecyclingList, ANewSourceGetsViewsOfItsOwn) {
  Source other;  // declared first: outlives the list
  other.count = 50;
  other.size = [](int) { return 80.0f; };
  ListFixture f;
  f.ScrollTo(2000);
  f.list->SetDataSource(&other);
  f.ui.Frame();  // the old views go at the end of the frame
  EXPECT_FLOAT_EQ(f.list->ContentLength(), 4000);
  // The new content can scroll to 4000 - 600 = 3400, so 2000 needs no clamping, and cell 25 starts
  // there at 25 * 80.
  EXPECT_FLOAT_EQ(f.Scrolled(), 2000) << "still in range: the place is kept";
  for (auto& ch : f.content->children()) EXPECT_TRUE(other.made.count(ch.get())) << "none of the old views left";
  ASSERT_NE(f.list->ViewFor(25), nullptr);
  EXPECT_EQ(f.list->ViewFor(25)->GetComponent<CellTag>()->index, 25);

  // Taking the source away empties the list: its views are destroyed, not kept as spares.
  f.list->SetDataSource(nullptr);
  f.ui.Frame();
  EXPECT_EQ(f.list->CellCount(), 0);
  EXPECT_EQ(f.content->ChildCount(), 0u);
  EXPECT_EQ(f.list->ViewFor(25), nullptr);
}

TEST(RecyclingList, BadAnswersFromTheSourceAreSurvived) {
  std::vector<std::string> logged;
  // The lambda captures nothing, so the vector reaches it through the user pointer.
  log::SetCaptureSink([](log::Level, std::string_view m, void* u) {
    static_cast<std::vector<std::string>*>(u)->emplace_back(m);
  }, &logged);

  // A negative count is treated as an empty list.
  ListFixture f({"vertical", Dir::Vertical, {400, 600}, 0, 0, 0}, [](Source& s) { s.count = -3; });
  EXPECT_EQ(f.list->CellCount(), 0);
  EXPECT_EQ(f.ActiveViews(), 0);

  f.src.count = 10;
  // Cells 3 and 4 give a NaN and a negative size. Both count as 0, so the length is 8 * 100 and
  // cell 5 starts at 300, right after cells 0 to 2.
  f.src.size = [](int i) { return i == 3 ? NAN : i == 4 ? -50.0f : 100.0f; };
  f.src.kind = [](int i) { return i == 1 ? 1 : 0; };
  f.src.failTemplate1 = true;
  f.list->Reload();
  EXPECT_FLOAT_EQ(f.list->ContentLength(), 800) << "bad sizes count as empty cells";
  // The failure stays with cell 1; cell 2 after it is still bound.
  EXPECT_EQ(f.list->ViewFor(1), nullptr) << "no view could be made";
  ASSERT_NE(f.list->ViewFor(2), nullptr);
  EXPECT_EQ(f.list->ViewFor(2)->GetComponent<CellTag>()->index, 2);
  EXPECT_FLOAT_EQ(f.list->CellOffset(5), 300);
  log::SetCaptureSink(nullptr, nullptr);

  bool sizeWarned = false, viewError = false;
  for (auto& m : logged) {
    // These look for parts of the list's log messages, so rewording a message there breaks this
    // test.
    sizeWarned = sizeWarned || m.find("bad size") != std::string::npos;
    viewError = viewError || m.find("no view made for cell 1") != std::string::npos;
  }
  EXPECT_TRUE(sizeWarned);
  EXPECT_TRUE(viewError);
}

// A wheel over the cells (a plain one for either direction) glides the list on through its
// cells, binding the ones coming into sight, as a flick would.
TEST(RecyclingList, TheWheelScrollsItThroughItsCells) {
  for (const Layout& l : {Layout{"v", Dir::Vertical, {400, 600}, 0, 0, 0}, Layout{"h", Dir::Horizontal, {500, 200}, 0, 0, 0}}) {
    ListFixture f(l);
    // A negative y moves forward through the list, and the horizontal list answers to the same y
    // movement.
    EXPECT_TRUE(f.ui.events->Scroll({0, 0}, {0, -3})) << l.name;
    // Enough frames for the glide to finish, so that the distance below is the final one.
    f.ui.Frames(300);
    EXPECT_NEAR(f.Scrolled(), 3 * f.scroll->wheelStep, 0.01f) << l.name;
    EXPECT_GT(f.list->FirstBound(), 0) << l.name;
    EXPECT_TRUE(f.CellsInSightShown()) << l.name;
  }
}

}  // namespace
}  // namespace engine
