// Layouts by key: registration, instantiation on a later frame, handles and release.
#include <gtest/gtest.h>

#include "AssetsTestUtil.h"
#include "engine/assets/Layouts.h"
#include "engine/scene/Canvas.h"

namespace engine {
namespace {

using testutil::LogCapture;

// Counts its own destruction through a pointer it only borrows, so a test can prove OnDestroy ran
// exactly once for an instance. The counter belongs to the fixture.
struct Screen : Component {
  int* destroyed;
  explicit Screen(int* d) : destroyed(d) {}
  void OnDestroy() override { ++*destroyed; }
};

class LayoutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    layer = world.CreateRoot("screenTrans");
    // One layout that succeeds and two that fail after they have already added a child: "throws"
    // leaves HalfBuilt under the parent, "nothing" leaves Orphan and returns null. A failed build
    // therefore has something to clean up, and the tests below count the layer's children to see
    // that it was.
    registry.RegisterAll({
        {"homeScr",
         [this](Node* parent) {
           Node* root = parent->AddChild("HomeScreen");
           root->AddComponent<Screen>(&destroyed);
           root->AddChild("battleBtn");
           return root;
         }},
        {"throws",
         [](Node* parent) -> Node* {
           parent->AddChild("HalfBuilt");
           throw std::runtime_error("bad layout");
         }},
        {"nothing", [](Node* parent) -> Node* { parent->AddChild("Orphan"); return nullptr; }},
    });
    // Leaves every test body starting between two frames, with the layer already in a world that
    // has run once.
    Frame();
  }
  void Frame() { testutil::Frame(world, clock); }

  World world;
  double clock = 0;
  LayoutRegistry registry;
  Node* layer = nullptr;
  int destroyed = 0;
};

// Each refusal logs one line, hence three. Keys come back in alphabetical order, not in the order
// registered (homeScr, throws, nothing), and the refused "empty" key is absent.
TEST_F(LayoutsTest, RegistryRefusesEmptyAndDuplicateKeys) {
  LogCapture logs;
  EXPECT_FALSE(registry.Register("homeScr", [](Node* p) { return p; }));
  EXPECT_FALSE(registry.Register("", [](Node* p) { return p; }));
  EXPECT_FALSE(registry.Register("empty", nullptr));
  EXPECT_EQ(logs.lines.size(), 3u);
  EXPECT_EQ(registry.Keys(), (std::vector<std::string>{"homeScr", "nothing", "throws"}));
  EXPECT_TRUE(registry.Contains("homeScr"));
}

TEST_F(LayoutsTest, InstanceIsReadyOnALaterFrameNeverTheSameOne) {
  int calls = 0;
  LayoutHandle got;
  // The frame count at the moment of the request; the callback's own reading must be exactly one
  // higher.
  const long long asked = world.time.frameCount;
  long long readyAt = -1;
  LayoutHandle h = registry.InstantiateAsync(world, "homeScr", layer, [&](LayoutHandle r) {
    ++calls;
    got = r;
    readyAt = world.time.frameCount;
  });
  EXPECT_TRUE(h.IsValid());
  EXPECT_EQ(h.status(), LayoutHandle::Status::Pending);
  EXPECT_EQ(h.Instance(), nullptr);
  // The rest of this frame passes without the instance.
  world.RunUpdate();
  // The remaining phases of the asking frame are run by hand, because Frame() would start a new
  // one. None of them may serve the pending request.
  world.RunLateUpdate();
  world.RunEndOfFrame();
  EXPECT_EQ(layer->ChildCount(), 0u);
  EXPECT_EQ(calls, 0);

  Frame();
  ASSERT_EQ(calls, 1);
  EXPECT_EQ(readyAt, asked + 1);
  EXPECT_EQ(got, h) << "the callback gets the same handle";
  ASSERT_TRUE(h.IsDone());
  Node* inst = h.Instance();
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->name(), "HomeScreen");
  EXPECT_EQ(inst->parent(), layer);
  EXPECT_NE(h.GetComponent<Screen>(), nullptr);
  EXPECT_EQ(h.Key(), "homeScr");
  Frame();
  EXPECT_EQ(calls, 1) << "built once";
}

// Guards against a queue that is drained until it is empty: the request made inside posted work
// would then be built in the frame that asked, and calls would already be 2 after the first Frame.
TEST_F(LayoutsTest, RequestsMadeWhilePostedWorkRunsStillWaitAFrame) {
  int calls = 0;
  long long askedAt = -1, readyAt = -1;
  // The first Frame, number N, runs this work, so askedAt is N; the request it makes is built in
  // the second, so readyAt is N + 1. The outer request below is built in frame N and accounts for
  // the first call.
  world.mainQueue.Post([&] {
    askedAt = world.time.frameCount;
    registry.InstantiateAsync(world, "homeScr", layer, [&](LayoutHandle) {
      ++calls;
      readyAt = world.time.frameCount;
    });
  });
  // Asked between frames: built in the next frame. Asked from posted work inside a frame:
  // built in the frame after it, not later in the same one.
  registry.InstantiateAsync(world, "homeScr", layer, [&](LayoutHandle) { ++calls; });
  Frame();
  EXPECT_EQ(calls, 1) << "the between-frames request builds in the next frame";
  Frame();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(readyAt, askedAt + 1);
}

// Runs the same checks for both ways of releasing. The handle and its copies go invalid at once in
// either case; they differ only in when the nodes die.
TEST_F(LayoutsTest, ReleaseDestroysTheInstanceAndEmptiesItsRefs) {
  struct Case {
    const char* name;
    bool now;
  } cases[] = {{"Release (end of frame)", false}, {"ReleaseNow", true}};
  for (const Case& c : cases) {
    // Reset for each round, so the count of 1 below belongs to this instance alone.
    destroyed = 0;
    LayoutHandle h = registry.InstantiateAsync(world, "homeScr", layer);
    Frame();
    ASSERT_TRUE(h.Instance()) << c.name;
    Ref<Node> root(h.Instance());
    // A child and a component are watched beside the root, to show that the whole subtree goes and
    // not just its top node.
    Ref<Node> button(h.Instance()->Find("battleBtn"));
    Ref<Screen> screen(h.GetComponent<Screen>());
    LayoutHandle copy = h;

    // After ReleaseNow no further phase runs before the refs are checked, so the destruction has
    // to happen inside the call.
    if (c.now) h.ReleaseNow(); else h.Release();
    EXPECT_FALSE(h.IsValid()) << c.name;
    EXPECT_FALSE(copy.IsValid()) << c.name << ": every copy of the handle";
    EXPECT_EQ(h.status(), LayoutHandle::Status::Released);
    EXPECT_EQ(h.Instance(), nullptr);
    if (!c.now) {
      EXPECT_TRUE(root) << "deferred: alive until the end of the frame";
      world.RunEndOfFrame();
    }
    EXPECT_FALSE(root) << c.name;
    EXPECT_FALSE(button) << c.name;
    EXPECT_FALSE(screen) << c.name;
    EXPECT_EQ(destroyed, 1) << c.name;
    EXPECT_EQ(layer->ChildCount(), 0u) << c.name;
    h.Release();  // twice is harmless
    Frame();
  }
}

// Validity follows the life of the instance, not only calls to Release: with the node gone, the
// handle answers null rather than a dangling pointer.
TEST_F(LayoutsTest, AnInstanceDestroyedElsewhereInvalidatesItsHandle) {
  LayoutHandle h = registry.InstantiateAsync(world, "homeScr", layer);
  Frame();
  world.DestroyImmediate(h.Instance());
  EXPECT_FALSE(h.IsValid());
  EXPECT_EQ(h.Instance(), nullptr);
  h.Release();  // nothing left to release
}

// The request would have been built in the first of the two frames; the second shows it was not
// merely put off.
TEST_F(LayoutsTest, ReleasingAPendingHandleBuildsNothing) {
  int calls = 0;
  LayoutHandle h = registry.InstantiateAsync(world, "homeScr", layer, [&](LayoutHandle) { ++calls; });
  h.Release();
  Frame();
  Frame();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(layer->ChildCount(), 0u);
  EXPECT_EQ(h.status(), LayoutHandle::Status::Released);
}

TEST_F(LayoutsTest, FailuresLogBuildNothingAndDoNotCallBack) {
  // Shared by the whole table but used by its last row only, which destroys it. A row added after
  // that one must not use it as a parent.
  Node* gone = layer->AddChild("GoneParent");
  struct Case {
    const char* key;
    Node* parent;
    const char* logged;
    // True when the request can be refused inside InstantiateAsync itself, for an unknown key or a
    // null parent. The other failures show only when the build is tried, so their handle must not
    // read Failed yet on return.
    bool failsAtOnce;
  } cases[] = {
      {"noSuchScr", layer, "not registered", true},
      {"homeScr", nullptr, "no parent", true},
      {"throws", layer, "bad layout", false},
      {"nothing", layer, "built nothing", false},
      {"homeScr", gone, "parent was destroyed", false},
  };
  for (const Case& c : cases) {
    LogCapture logs;
    int calls = 0;
    const size_t before = layer->ChildCount();
    LayoutHandle h = registry.InstantiateAsync(world, c.key, c.parent, [&](LayoutHandle) { ++calls; });
    EXPECT_EQ(h.status() == LayoutHandle::Status::Failed, c.failsAtOnce) << c.key;
    // Destroyed between the request and the build, so the parent was good when asked for and is
    // missing when needed. From here on the pointer is compared, never followed.
    if (c.parent == gone) world.DestroyImmediate(gone);
    Frame();
    Frame();
    EXPECT_EQ(calls, 0) << c.key;
    EXPECT_EQ(h.status(), LayoutHandle::Status::Failed) << c.key;
    EXPECT_FALSE(h.IsValid()) << c.key;
    EXPECT_TRUE(logs.Has(c.logged)) << c.key;
    // GoneParent is in the count taken before: the first four rows start and end with 1 child, the
    // last goes from 1 to 0 because the test itself removed that node.
    EXPECT_EQ(layer->ChildCount(), c.parent == gone ? before - 1 : before) << c.key << ": nothing left behind";
  }
}

// The callback runs after the instance is built, so its exception is logged and costs neither the
// instance nor the handle.
TEST_F(LayoutsTest, AThrowingCompletionIsLoggedAndTheInstanceStays) {
  LogCapture logs;
  LayoutHandle h = registry.InstantiateAsync(world, "homeScr", layer, [](LayoutHandle) { throw std::runtime_error("oops"); });
  Frame();
  EXPECT_TRUE(logs.Has("oops"));
  EXPECT_TRUE(h.IsValid());
}

// No frame runs here: the node is returned by the call itself. A layout that throws gives null
// instead of passing the exception on, and the one remaining child is the good instance, so
// HalfBuilt was removed.
TEST_F(LayoutsTest, InstantiateNowBuildsAtOnce) {
  Node* n = registry.InstantiateNow("homeScr", layer);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->parent(), layer);
  LogCapture logs;
  EXPECT_EQ(registry.InstantiateNow("throws", layer), nullptr);
  EXPECT_EQ(layer->ChildCount(), 1u);
}

}  // namespace
}  // namespace engine
