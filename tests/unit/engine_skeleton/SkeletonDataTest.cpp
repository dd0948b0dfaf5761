// Reading skeleton and atlas files: what a good file gives, and what bad input costs.
#include <gtest/gtest.h>

#include "SkeletonTestUtil.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {
namespace {

using testing_skeleton::Fixture;
using testing_skeleton::LogRecorder;

// Bones, slots, skins, attachments and animations are checked in that order, because later items
// refer to earlier ones by index or name. ASSERT is used where the lines after it rely on a
// pointer or a list size.
TEST(SkeletonData, ReadsBonesSlotsSkinsAttachmentsAndAnimations) {
  std::vector<std::string> pagesAsked;
  LogRecorder logs;
  // The callback is asked for the page by its full path in the fixture folder, once for the one
  // page. Returning an empty TexturePtr costs a warning, not the load.
  auto data = SkeletonData::LoadFile(Fixture("basic.skel.json"), [&](const std::string& p) {
    pagesAsked.push_back(p);
    return TexturePtr();  // no renderer here: everything but the pixels must still work
  });
  ASSERT_NE(data, nullptr) << logs.All();
  // The only complaint: the page picture the loader could not give.
  ASSERT_EQ(logs.lines.size(), 1u) << logs.All();
  EXPECT_TRUE(logs.Has(log::Level::Warning, {"basic.png", "untextured"})) << logs.All();
  EXPECT_EQ(data->name, "basic");
  ASSERT_EQ(pagesAsked.size(), 1u);
  EXPECT_EQ(pagesAsked[0], Fixture("basic.png"));

  ASSERT_EQ(data->bones.size(), 3u);
  const BoneData* arm = data->FindBone("arm");
  ASSERT_NE(arm, nullptr);
  // A parent is held as an index into the bone list, and -1 marks a bone without one.
  EXPECT_EQ(arm->parent, data->FindBoneIndex("body"));
  EXPECT_EQ(data->FindBone("root")->parent, -1);
  EXPECT_FLOAT_EQ(arm->rotation, 90);
  EXPECT_FLOAT_EQ(arm->scaleX, 2);
  EXPECT_FLOAT_EQ(arm->scaleY, 1) << "absent fields take their defaults";

  ASSERT_EQ(data->slots.size(), 4u);
  const SlotData* body = data->FindSlot("BODY");
  EXPECT_EQ(body->index, 1) << "slot order is the setup draw order";
  EXPECT_EQ(body->bone, data->FindBoneIndex("body"));
  EXPECT_EQ(skel::NameOf(body->attachment), "body");
  // Colour bytes are divided by 255: 128 / 255 is about 0.50196, so the tolerance of 1e-6 would
  // reject a plain 0.5.
  EXPECT_NEAR(body->color.g, 128 / 255.0f, 1e-6);
  EXPECT_NEAR(body->color.a, 128 / 255.0f, 1e-6);
  // Attachment names are interned: NameOf turns the stored value back into text, FindName turns
  // text into the stored value. The slot keeps the name "hat" even though the default skin has no
  // such attachment.
  EXPECT_EQ(data->FindSlot("HAT")->attachment, skel::FindName("hat"));

  ASSERT_EQ(data->skins.size(), 2u);
  ASSERT_NE(data->defaultSkin, nullptr);
  EXPECT_EQ(data->defaultSkin->name(), "default");
  const Skin* cap = data->FindSkin("hats/cap");
  ASSERT_NE(cap, nullptr);
  EXPECT_EQ(cap->size(), 2u);

  // Attachments are filed under slot index and name together, so a name alone does not find one.
  const Attachment* back = data->defaultSkin->GetAttachment(data->FindSlotIndex("BACK"), "back");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->path, "back") << "the path defaults to the attachment name";
  EXPECT_TRUE(back->hasRegion);
  EXPECT_EQ(back->src, (Rect{0, 0, 64, 64}));
  // A 200 x 100 picture centred on the origin starts at -200 / 2 = -100 and -100 / 2 = -50. The
  // drawn size does not depend on the 64 x 64 source region.
  EXPECT_EQ(back->rect, (Rect{-100, -50, 200, 100})) << "drawn at its given size, centred";

  const Attachment* hat = cap->GetAttachment(data->FindSlotIndex("HAT"), "hat");
  ASSERT_NE(hat, nullptr);
  EXPECT_EQ(hat->src, (Rect{0, 64, 64, 32}));

  const Attachment* mesh = data->defaultSkin->GetAttachment(data->FindSlotIndex("ARM"), "arm");
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->type, Attachment::Type::Mesh);
  ASSERT_EQ(mesh->vertices.size(), 4u);
  EXPECT_EQ(mesh->triangles, (std::vector<int>{0, 1, 2, 2, 3, 0}));
  // Region-relative uvs become page uvs: region "arm" is x 128..192, y 0..32 of a 256 x 128 page.
  EXPECT_FLOAT_EQ(mesh->uvs[2].x, 0.75f);
  // Vertex 2 lies at the region's far corner: u = 192 / 256 = 0.75 and v = 32 / 128 = 0.25. Vertex
  // 0 is at the near edge, u = 128 / 256 = 0.5.
  EXPECT_FLOAT_EQ(mesh->uvs[2].y, 0.25f);
  EXPECT_FLOAT_EQ(mesh->uvs[0].x, 0.5f);

  ASSERT_EQ(data->animations.size(), 2u);
  EXPECT_FLOAT_EQ(data->FindAnimation("wave")->duration, 2);
  EXPECT_FLOAT_EQ(data->FindAnimation("blink")->duration, 0.5f);
  EXPECT_EQ(data->FindAnimation("wave")->timelines.size(), 2u);
  EXPECT_EQ(data->FindAnimation("missing"), nullptr);
}

TEST(SkeletonData, BadItemsAreLoggedWithFileAndNameAndSkipped) {
  LogRecorder logs;
  auto data = SkeletonData::LoadFile(Fixture("faulty.skel.json"));
  ASSERT_NE(data, nullptr) << "a file with bad items still loads; " << logs.All();
  const std::string file = "faulty.skel.json";

  struct Expect {
    const char* what;
    std::vector<std::string> parts;
  };
  // The faults form a chain: "nowhere" does not exist, so "orphan" is skipped, and with it go its
  // child, the slot LOST that hangs on it, LOST's skin entries and the timeline in "move". Each
  // loss needs its own log line, so that a reader can follow the chain back to its cause.
  for (const Expect& e : {
           Expect{"missing parent", {file, "orphan", "nowhere"}},
           Expect{"a child of a skipped bone", {file, "orphan_child"}},
           Expect{"slot on an unknown bone", {file, "LOST", "orphan"}},
           Expect{"missing region", {file, "ghost", "no/such/region"}},
           Expect{"skin entries for a skipped slot", {file, "unknown slot 'LOST'"}},
           Expect{"animation of an unknown bone", {file, "move", "orphan"}},
       })
    EXPECT_TRUE(logs.Has(log::Level::Error, e.parts)) << e.what << "\n" << logs.All();
  // The errors above stand for dropped items; these warnings stand for values that were replaced
  // or repaired while the item stayed. Has accepts the given level or a higher one, so an error
  // line would satisfy these checks too.
  EXPECT_TRUE(logs.Has(log::Level::Warning, {file, "'body'", "\"y\" is not a number"})) << logs.All();
  EXPECT_TRUE(logs.Has(log::Level::Warning, {file, "TINTED", "colour"})) << logs.All();
  EXPECT_TRUE(logs.Has(log::Level::Warning, {file, "not in time order"})) << logs.All();

  EXPECT_EQ(data->bones.size(), 2u);
  EXPECT_EQ(data->FindBone("orphan"), nullptr);
  EXPECT_FLOAT_EQ(data->FindBone("body")->y, 0) << "a bad number falls back to its default";
  // BODY and TINTED remain; LOST went with its bone.
  EXPECT_EQ(data->slots.size(), 2u);
  EXPECT_EQ(data->FindSlot("TINTED")->color, Color::White());
  const int bodySlot = data->FindSlotIndex("BODY");
  EXPECT_NE(data->defaultSkin->GetAttachment(bodySlot, "body"), nullptr);
  // A region missing from a readable atlas drops the attachment. An atlas that cannot be read at
  // all keeps its attachments, as UnreadableAtlasKeepsAttachmentsUntextured checks.
  EXPECT_EQ(data->defaultSkin->GetAttachment(bodySlot, "ghost"), nullptr);
  const Animation* move = data->FindAnimation("move");
  ASSERT_NE(move, nullptr);
  // Only the timeline of the skipped bone is lost; the animation keeps the other one. The ASSERT
  // also guards the index into timelines below.
  ASSERT_EQ(move->timelines.size(), 1u);
  EXPECT_FLOAT_EQ(move->timelines[0].keys[0].time, 0) << "keys were put in time order";
  EXPECT_FLOAT_EQ(move->duration, 1);

  Skeleton sk(data);  // what was read is usable
  sk.UpdateWorldTransform();
  // No SetSkin call was made, so the setup attachment must have been resolved through the default
  // skin when the skeleton was built.
  EXPECT_NE(sk.FindSlot("BODY")->attachment, nullptr);
}

// Where the faulty fixture loses single items, these inputs leave nothing to build on, so the
// result is null instead of partial data.
TEST(SkeletonData, MalformedInputGivesNullAndALogLine) {
  struct Case {
    const char* what;
    const char* text;  // null: read the named fixture instead
    // With inline text this is just the label that the log line must carry; without it, it is also
    // the fixture to open.
    const char* file;
    const char* logPart;
  };
  // The last row marks the boundary with skipping: a bone without a name is normally just left
  // out, but here it was the only one, and data without bones is refused.
  for (const Case& c : {
           Case{"missing file", nullptr, "nope.skel.json", "cannot read"},
           Case{"truncated JSON", nullptr, "truncated.skel.json", "not valid JSON"},
           Case{"not an object", "[1, 2]", "array.skel.json", "not a JSON object"},
           Case{"no bones", R"({"slots": []})", "nobones.skel.json", "\"bones\""},
           Case{"bones not an array", R"({"bones": {"root": {}}})", "bonesobj.skel.json", "\"bones\""},
           Case{"every bone unreadable", R"({"bones": [{"x": 1}]})", "unnamed.skel.json", "no bone"},
       }) {
    // A fresh recorder for each case keeps a line logged by an earlier one from satisfying this
    // check.
    LogRecorder logs;
    std::shared_ptr<SkeletonData> data =
        c.text ? SkeletonData::Parse(c.text, c.file, nullptr) : SkeletonData::LoadFile(Fixture(c.file));
    EXPECT_EQ(data, nullptr) << c.what;
    EXPECT_TRUE(logs.Has(log::Level::Error, {c.file, c.logPart})) << c.what << "\n" << logs.All();
  }
}

TEST(AtlasData, MalformedAtlasesAndRegionsAreReported) {
  struct Case {
    const char* what;
    const char* text;
    // False where the page list or the JSON itself is bad, which fails the whole atlas; true where
    // only a region is bad, which costs that region alone.
    bool loads;
    const char* logPart;
  };
  // Page indexes count from 0, so page 3 does not exist in an atlas with one page.
  for (const Case& c : {
           Case{"not JSON", "{", false, "not valid JSON"},
           Case{"no pages", R"({"regions": {}})", false, "\"pages\""},
           Case{"page without size", R"({"pages": [{"file": "a.png"}], "regions": {}})", false, "page 0"},
           Case{"region on a missing page",
                R"({"pages": [{"file": "a.png", "width": 8, "height": 8}],
                    "regions": {"r": {"page": 3, "x": 0, "y": 0, "w": 4, "h": 4}}})",
                true, "'r' is on page 3"},
           Case{"region without size",
                R"({"pages": [{"file": "a.png", "width": 8, "height": 8}], "regions": {"r": {"x": 0}}})", true,
                "'r' needs"},
       }) {
    LogRecorder logs;
    auto atlas = AtlasData::Parse(c.text, "t.atlas.json", ".");
    EXPECT_EQ(atlas != nullptr, c.loads) << c.what;
    // The lookup needs an atlas, so the rows that fail to load skip it. In the others "r" must be
    // gone, not kept with made-up values.
    if (atlas) {
      EXPECT_EQ(atlas->FindRegion("r"), nullptr) << c.what;
    }
    EXPECT_TRUE(logs.Has(log::Level::Error, {"t.atlas.json", c.logPart})) << c.what << "\n" << logs.All();
  }
}

TEST(SkeletonData, UnreadableAtlasKeepsAttachmentsUntextured) {
  LogRecorder logs;
  const std::string text = R"({"atlas": "missing.atlas.json", "bones": [{"name": "root"}],
    "slots": [{"name": "S", "bone": "root", "attachment": "a"}],
    "skins": [{"name": "default", "attachments": {"S": {"a": {"width": 10, "height": 20}}}}]})";
  auto data = SkeletonData::Parse(text, "untextured.skel.json", nullptr);
  ASSERT_NE(data, nullptr);
  // S is the only slot, so its index is 0.
  const Attachment* a = data->defaultSkin->GetAttachment(0, "a");
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->hasRegion);
  // The size comes from the skeleton file, not the atlas, so the rectangle is still right: -10 / 2
  // = -5 and -20 / 2 = -10.
  EXPECT_EQ(a->rect, (Rect{-5, -10, 10, 20}));
}

TEST(SkeletonData, WarnsAboutSkinEntriesNoSlotEverAsksFor) {
  LogRecorder logs;
  // The slot's setup names "shirt" and there are no animations, so nothing can ask for "tee". The
  // text also has neither an atlas nor a skin called "default", and must load all the same.
  const std::string text = R"({"bones": [{"name": "root"}],
    "slots": [{"name": "SHIRT", "bone": "root", "attachment": "shirt"}],
    "skins": [{"name": "10_Shirt/Tee", "attachments": {"SHIRT": {"tee": {"width": 1, "height": 1},
                                                                 "shirt": {"width": 1, "height": 1}}}}]})";
  auto data = SkeletonData::Parse(text, "names.skel.json", nullptr);
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(logs.Has(log::Level::Warning, {"names.skel.json", "'tee'", "never shown"})) << logs.All();
  EXPECT_FALSE(logs.Has(log::Level::Warning, {"'shirt'", "never shown"})) << logs.All();
}

}  // namespace
// Numbers beyond float's (or int's) range were converted unchecked, which is undefined: a bone
// at x 1e300 became infinity, an atlas region at 1e300 any int. They now fall back like a
// value of the wrong type, with the file named.
TEST(SkeletonData, NumbersOutOfRangeFallBackToTheirDefaults) {
  // 1e39 lies just past float's largest value, about 3.4e38. The last number is about 4.3e19,
  // which a float could hold but an int could not; the checks below want the default for it as
  // well.
  for (const char* big : {"1e300", "-1e300", "1e39", "4294967297e10"}) {
    SCOPED_TRACE(big);
    LogRecorder logs;
    // The number is spliced in without quotes, so that it reaches the reader as a JSON number and
    // not as a string, which would test the wrong-type path instead.
    const std::string text = std::string(R"({"bones": [{"name": "root", "x": )") + big + R"(, "scaleX": )" + big +
                             R"(}], "slots": [{"name": "S", "bone": "root"}],
      "skins": [{"name": "default", "attachments": {"S": {"a": {"width": 10, "height": 20, "x": )" + big + R"(}}}}]})";
    auto data = SkeletonData::Parse(text, "big.skel.json", nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_FLOAT_EQ(data->FindBone("root")->x, 0);
    // The default depends on the field: 0 for a position, but 1 for a scale.
    EXPECT_FLOAT_EQ(data->FindBone("root")->scaleX, 1);
    EXPECT_TRUE(logs.Has(log::Level::Warning, {"big.skel.json", "out of range"})) << logs.All();

    // There is one capture sink, so from here on lines go to atlasLogs and `logs` receives no
    // more.
    LogRecorder atlasLogs;
    auto atlas = AtlasData::Parse(std::string(R"({"pages": [{"file": "a.png", "width": 8, "height": 8}],
        "regions": {"r": {"x": )") + big + R"(, "y": 0, "w": 4, "h": 4}, "q": {"x": 0, "y": 0, "w": 4, "h": 4}}})",
                                  "big.atlas.json", ".");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->FindRegion("r"), nullptr) << "a region at an impossible place is skipped";
    // The good neighbour survives, and without a "page" field.
    EXPECT_NE(atlas->FindRegion("q"), nullptr);
    EXPECT_TRUE(atlasLogs.Has(log::Level::Error, {"big.atlas.json", "'r'"})) << atlasLogs.All();
  }
}

}  // namespace
