// Nodes, components, activation, deferred destruction and Ref<T>.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Canvas.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// Writes each lifecycle callback it receives to a log shared with the test, as "tag.Callback", so
// order can be checked by comparing whole vectors. The log is borrowed, not owned, and must stay
// alive for as long as the component can still receive a callback.
struct Recorder : Component {
  std::vector<std::string>* log;
  std::string tag;
  Recorder(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
  void Awake() override { log->push_back(tag + ".Awake"); }
  void OnEnable() override { log->push_back(tag + ".OnEnable"); }
  void Start() override { log->push_back(tag + ".Start"); }
  void Update() override { log->push_back(tag + ".Update"); }
  void OnDisable() override { log->push_back(tag + ".OnDisable"); }
  void OnDestroy() override { log->push_back(tag + ".OnDestroy"); }
};

// Plays one 60 Hz frame by calling the world's phases in order. The clock is absolute time kept by
// the caller, so successive calls must pass the same variable. Destruction requested before the
// call has happened by the time it returns.
void Frame(World& w, double& clock) {
  clock += 1.0 / 60;
  w.BeginFrame(clock);
  w.RunUpdate();
  w.RunCoroutines();
  w.RunLateUpdate();
  w.RunEndOfFrame();
}

TEST(Node, LifecycleOrderAcrossActivationAndDestroy) {
  World w;
  double clock = 0;
  std::vector<std::string> log;
  Node* root = w.CreateRoot("Root");
  Node* child = root->AddChild("Child");
  // The node must be inactive before the component is added, otherwise Awake and OnEnable could
  // run at once and the empty-log check would mean nothing.
  child->SetActive(false);
  child->AddComponent<Recorder>(&log, "c");
  EXPECT_TRUE(log.empty()) << "an inactive node's component is not awoken";

  // Awake and OnEnable run inside SetActive itself, before any frame. Start waits for the next
  // frame, where it comes just before the component's first Update.
  child->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  log.clear();
  Frame(w, clock);
  EXPECT_EQ(log, (std::vector<std::string>{"c.Start", "c.Update"}));
  log.clear();

  root->SetActive(false);  // a parent's deactivation reaches the child
  EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable"}));
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  log.clear();
  Frame(w, clock);
  EXPECT_TRUE(log.empty()) << "no Update while inactive";

  root->SetActive(true);
  // Drops whatever the reactivation logged, so that the next check sees only what Destroy does on
  // the spot.
  log.clear();
  w.Destroy(child);
  EXPECT_TRUE(log.empty()) << "destroy is deferred to the end of the frame";
  Frame(w, clock);
  // Only the last entry is compared, because the frame may log other callbacks before the node
  // goes away.
  EXPECT_EQ(log.back(), "c.OnDestroy");
  EXPECT_EQ(root->ChildCount(), 0u);
}

TEST(Node, RefReadsEmptyAfterDestroyForNodesAndComponents) {
  World w;
  Node* root = w.CreateRoot("Root");
  Node* a = root->AddChild("A");
  Node* b = a->AddChild("B");
  auto* comp = b->AddComponent<Canvas>();
  // The refs are taken while the objects are alive. After the destruction the raw pointers a, b
  // and comp dangle, so the later checks go through the refs alone.
  Ref<Node> ra(a), rb(b);
  Ref<Canvas> rc(comp);
  Ref<Node> copy = rb;
  EXPECT_EQ(rb.Get(), b);
  // Destroying A takes B and B's Canvas along at once, with no frame needed. A ref copied from
  // another ref must read empty as well, not just the one made from the pointer.
  w.DestroyImmediate(a);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb) << "a destroyed parent takes its children";
  EXPECT_FALSE(copy);
  EXPECT_FALSE(rc);
  EXPECT_EQ(rc.Get(), nullptr);
}

// An endless routine that counts its resumptions. The wait comes before the increment, so starting
// it counts nothing by itself. The counter is held by reference and has to outlive the routine.
Task Forever(int& ticks) {
  for (;;) {
    co_await NextFrame();
    ++ticks;
  }
}

TEST(Node, RoutinesStopWhenTheirNodeIsDeactivatedOrDestroyed) {
  struct Case {
    const char* what;
    bool destroy;
    bool deactivateParent;
  };
  for (Case c : {Case{"deactivate self", false, false}, Case{"deactivate parent", false, true},
                 Case{"destroy", true, false}}) {
    World w;
    double clock = 0;
    Frame(w, clock);
    Node* root = w.CreateRoot("Root");
    Node* n = root->AddChild("N");
    auto* comp = n->AddComponent<Canvas>();
    int nodeTicks = 0, compTicks = 0;
    // One routine belongs to the node and one to a component on it, since both kinds of owner must
    // stop their routines.
    n->StartCoroutine(Forever(nodeTicks));
    comp->StartCoroutine(Forever(compTicks));
    Frame(w, clock);
    // Shows that the routines really ran. Without this, a count that stays at 1 later on could not
    // be told from a routine that never worked.
    ASSERT_EQ(nodeTicks, 1) << c.what;
    ASSERT_EQ(compTicks, 1) << c.what;
    if (c.destroy) w.Destroy(n);
    else if (c.deactivateParent) root->SetActive(false);
    else n->SetActive(false);
    // Destruction waits for the end of the frame, yet in the destroy case the count must not rise
    // even in the first of these frames, so a pending Destroy already stops the routines.
    Frame(w, clock);
    Frame(w, clock);
    if (!c.destroy) {
      (c.deactivateParent ? root : n)->SetActive(true);  // reactivating does not revive them
      Frame(w, clock);
    }
    EXPECT_EQ(nodeTicks, 1) << c.what;
    EXPECT_EQ(compTicks, 1) << c.what;
    // The routines must be gone from the scheduler, not merely paused, or it would keep collecting
    // dead entries.
    EXPECT_EQ(w.scheduler.RunningCount(), 0u) << c.what;
  }
}

TEST(Node, FindByNameAndPathAndSiblingOrder) {
  World w;
  Node* root = w.CreateRoot("HomeScreen");
  Node* panel = root->AddChild("Panel");
  Node* ok = panel->AddChild("okBtn");
  Node* other = root->AddChild("Tab 02_Hair");
  // A bare name is found at any depth, and a path matches a chain of parents and children. If the
  // last step of a path is missing the result is null, not the deepest node that did match.
  EXPECT_EQ(w.Find("okBtn"), ok);
  EXPECT_EQ(w.Find("HomeScreen/Panel/okBtn"), ok);
  EXPECT_EQ(w.Find("Panel/okBtn"), ok) << "a path may start below the roots";
  EXPECT_EQ(w.Find("Tab 02_Hair"), other);
  EXPECT_EQ(w.Find("Panel/missing"), nullptr);
  EXPECT_EQ(ok->Path(), "HomeScreen/Panel/okBtn");
  // Moving Panel to the end shifts its sibling down: the order goes from Panel, Tab to Tab, Panel,
  // so Tab now has index 0 and Panel index 1.
  panel->SetAsLastSibling();
  EXPECT_EQ(root->Child(1), panel);
  EXPECT_EQ(other->SiblingIndex(), 0);
}

TEST(Node, SetParentKeepingTheWorldPlace) {
  World w;
  Node* a = w.CreateRoot("A");
  a->SetLocalPosition({100, 50, 0});
  a->SetLocalScale(2);
  Node* b = w.CreateRoot("B");
  b->SetLocalPosition({-30, 10, 0});
  Node* n = a->AddChild("N");
  n->SetSizeDelta({0, 0});
  n->SetLocalPosition({10, 0, 0});
  const Vec3 before = n->WorldPosition();
  // N sits at world (100 + 2 * 10, 50) = (120, 50). To stay there under B at (-30, 10), its local
  // position becomes (150, 40) and its local scale takes over A's factor of 2.
  n->SetParent(b, true);
  EXPECT_NEAR(n->WorldPosition().x, before.x, 1e-3);
  EXPECT_NEAR(n->WorldPosition().y, before.y, 1e-3);
  EXPECT_NEAR(n->localScale().x, 2, 1e-4);
  // Without keeping the world place, the local x of 150 computed for B is carried over unchanged,
  // so the node jumps on screen.
  n->SetParent(a, false);
  EXPECT_NEAR(n->localPosition().x, 150, 1e-3) << "without keeping, local values stay";
}

TEST(RectTransform, AnchorsPivotAndStretch) {
  World w;
  Node* canvas = w.CreateRoot("Canvas");
  canvas->SetSizeDelta({1080, 1920});
  Node* topRight = canvas->AddChild("TopRight");
  topRight->SetAnchor({1, 1});
  topRight->SetPivot({1, 1});
  topRight->SetSizeDelta({200, 100});
  // The canvas is centred on the origin, so its top right corner is (540, 960). With anchor and
  // pivot both at that corner, the offset moves the node's own top right corner to (520, 930), and
  // the size extends left and down from there.
  topRight->SetAnchoredPosition({-20, -30});
  const Affine m = topRight->WorldMatrix();
  const Rect r = topRight->LocalRect();
  const Vec2 maxCorner = m.TransformPoint2(r.Max());
  EXPECT_NEAR(maxCorner.x, 540 - 20, 1e-3);
  EXPECT_NEAR(maxCorner.y, 960 - 30, 1e-3);

  Node* fill = canvas->AddChild("Fill");
  fill->StretchToParent();
  EXPECT_EQ(fill->Size(), (Vec2{1080, 1920}));
  // On a stretched node the size delta is added to the parent's size instead of being the size:
  // 1080 - 100 = 980.
  fill->SetSizeDelta({-100, 0});
  EXPECT_EQ(fill->Size(), (Vec2{980, 1920}));
  fill->SetLocalPosition({12, -3, 1});
  EXPECT_NEAR(fill->localPosition().x, 12, 1e-4);
  EXPECT_NEAR(fill->localPosition().z, 1, 1e-6);
}

TEST(Canvas, MultiScreenRule) {
  struct Row {
    float w, h, uiW, uiH;
  };
  // The rows fit one rule: divide the screen by the smaller of w / 1080 and h / 1920. For
  // 1536x2048 the factors are 1.422 and 1.067, and dividing by the latter gives 1440x1920. So
  // neither side falls below the 1080x1920 layout, and the spare room goes to the other side.
  for (Row r : {Row{1080, 2400, 1080, 2400}, Row{1536, 2048, 1440, 1920}, Row{1080, 1920, 1080, 1920},
                Row{540, 960, 1080, 1920}, Row{720, 1600, 1080, 2400}}) {
    const Vec2 s = CanvasSizeFor(r.w, r.h);
    EXPECT_NEAR(s.x, r.uiW, 0.01) << r.w << "x" << r.h;
    EXPECT_NEAR(s.y, r.uiH, 0.01) << r.w << "x" << r.h;
  }
}

}  // namespace
}  // namespace engine
