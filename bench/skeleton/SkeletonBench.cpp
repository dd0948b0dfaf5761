// Costs of the skeleton runtime on a doll-sized skeleton built here (40 bones, 80 slots, 21
// wardrobe categories of skins), and on the packaged doll when the data folder holds one.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonDraw.h"

namespace engine {
namespace {

constexpr int kBones = 40, kSlots = 80, kCategories = 21, kItemsPerCategory = 8;

Timeline::Key Key(float t, float a, float b = 0, Curve c = Curve::Bezier(0.25f, 0, 0.75f, 1)) {
  Timeline::Key k;
  k.time = t;
  k.v[0] = a;
  k.v[1] = b;
  k.curve = c;
  return k;
}

struct Doll {
  std::shared_ptr<SkeletonData> data;
  std::vector<std::string> outfit;                // skin names, one per category
  std::vector<std::vector<std::string>> tints;    // three groups of slot names
  std::string idle;
};

// A rig shaped like a dressed figure: a spine with limbs and hair chains, slots spread over the
// bones, a default skin for the body and per-item skins of 2 to 6 attachments each.
Doll Synthetic() {
  Doll d;
  d.data = std::make_shared<SkeletonData>();
  SkeletonData& data = *d.data;
  data.AddBone({.name = "bone_00"});
  for (int i = 1; i < kBones; ++i) {
    // Chains of four: every fourth bone hangs off the spine, the others off their predecessor.
    const int parent = i % 4 == 1 ? (i / 8) * 4 : i - 1;
    data.AddBone({.name = fmt::format("bone_{:02}", i), .x = 10.0f * (i % 3), .y = 40, .rotation = 5.0f * (i % 5)},
                 data.bones[static_cast<size_t>(parent)].name);
  }
  auto region = [&](const std::string& name, float w, float h) {
    Attachment a;
    a.name = name;
    a.path = name;
    a.hasRegion = true;
    a.src = {0, 0, w, h};
    a.width = w;
    a.height = h;
    a.y = h * 0.5f;
    a.UpdateLocal();
    return data.NewAttachment(a);
  };
  auto mesh = [&](const std::string& name) {
    Attachment a;
    a.type = Attachment::Type::Mesh;
    a.name = name;
    for (int i = 0; i < 16; ++i) {
      a.vertices.push_back({float(i % 4) * 20, float(i / 4) * 20});
      a.uvs.push_back({float(i % 4) / 3, float(i / 4) / 3});
    }
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) {
        const int v = y * 4 + x;
        a.triangles.insert(a.triangles.end(), {v, v + 1, v + 5, v + 5, v + 4, v});
      }
    return data.NewAttachment(a);
  };
  for (int i = 0; i < kSlots; ++i)
    data.AddSlot({.name = fmt::format("SLOT_{:02}", i)}, data.bones[static_cast<size_t>(i % kBones)].name,
                 fmt::format("part_{:02}", i));
  Skin* def = data.AddSkin("default");
  for (int i = 0; i < 30; ++i)  // the bare body: a third of the slots, a few of them meshes
    def->SetAttachment(i, fmt::format("part_{:02}", i),
                       i % 10 == 0 ? mesh(fmt::format("body_{}", i)) : region(fmt::format("body_{}", i), 60, 120));
  for (int c = 0; c < kCategories; ++c) {
    for (int item = 0; item < kItemsPerCategory; ++item) {
      const std::string name = fmt::format("{:02}_Category/Item{:02}", c + 1, item);
      Skin* skin = data.AddSkin(name);
      const int parts = 2 + (c + item) % 5;
      for (int p = 0; p < parts; ++p) {
        const int slot = (30 + c * 3 + p * 7) % kSlots;
        skin->SetAttachment(slot, fmt::format("part_{:02}", slot), region(name + fmt::format("/{}", p), 80, 90));
      }
    }
    d.outfit.push_back(c % 7 == 6 ? "BASE" : fmt::format("{:02}_Category/Item{:02}", c + 1, c % kItemsPerCategory));
  }
  const int groups[3][2] = {{0, 15}, {40, 13}, {55, 13}};
  for (auto& g : groups) {
    d.tints.emplace_back();
    for (int i = 0; i < g[1]; ++i) d.tints.back().push_back(fmt::format("SLOT_{:02}", g[0] + i));
  }

  // Idle: every bone sways (Bézier keys), a third also bob and breathe; two slots blink.
  Animation idle;
  idle.name = "idle";
  for (int b = 0; b < kBones; ++b) {
    Timeline r;
    r.kind = Timeline::Kind::Rotate;
    r.target = b;
    r.keys = {Key(0, 0), Key(0.8f, 3), Key(1.6f, -2), Key(2.4f, 0)};
    idle.timelines.push_back(r);
    if (b % 3 == 0) {
      Timeline t;
      t.kind = Timeline::Kind::Translate;
      t.target = b;
      t.keys = {Key(0, 0, 0), Key(1.2f, 0, 4), Key(2.4f, 0, 0)};
      idle.timelines.push_back(t);
      Timeline s;
      s.kind = Timeline::Kind::Scale;
      s.target = b;
      s.keys = {Key(0, 1, 1), Key(1.2f, 1.01f, 1.02f), Key(2.4f, 1, 1)};
      idle.timelines.push_back(s);
    }
  }
  for (int slot : {5, 6}) {
    Timeline a;
    a.kind = Timeline::Kind::Attachment;
    a.target = slot;
    Timeline::Key open, shut, again;
    open.name = skel::InternName(fmt::format("part_{:02}", slot));
    shut.time = 2.0f;
    shut.name = skel::kNoName;
    again.time = 2.2f;
    again.name = open.name;
    a.keys = {open, shut, again};
    idle.timelines.push_back(a);
  }
  data.AddAnimation(idle);
  d.idle = "idle";
  return d;
}

// The combined-skin rebuild a wardrobe does on every change: clear, add the outfit's skins by
// name, show it, reset the slots, apply three tints by slot name.
void Rebuild(Skeleton& sk, Skin& combined, const Doll& d) {
  combined.Clear();
  for (const std::string& name : d.outfit)
    if (const Skin* s = sk.data().FindSkin(name)) combined.AddSkin(*s);
  sk.SetSkin(&combined);
  sk.SetSlotsToSetupPose();
  const Color tint[3] = {{0.9f, 0.8f, 0.7f, 1}, {0.4f, 0.2f, 0.1f, 1}, {0.5f, 0.3f, 0.2f, 1}};
  for (int g = 0; g < 3; ++g)
    for (const std::string& slot : d.tints[static_cast<size_t>(g)])
      if (Slot* s = sk.FindSlot(slot)) s->color = tint[g];
}

void BM_CombinedSkinRebuild(benchmark::State& state, const Doll* d) {
  Skeleton sk(d->data);
  Skin combined("Combined");
  for (auto _ : state) {
    Rebuild(sk, combined, *d);
    benchmark::DoNotOptimize(sk.slots().data());
  }
  state.counters["entries"] = static_cast<double>(combined.size());
}

void BM_AnimateAndPose(benchmark::State& state, const Doll* d) {
  Skeleton sk(d->data);
  Skin combined("Combined");
  Rebuild(sk, combined, *d);
  AnimationState anim(d->data);
  anim.SetAnimation(0, d->idle, true);
  for (auto _ : state) {
    anim.Update(1.0f / 60);
    anim.Apply(sk);
    sk.UpdateWorldTransform();
    benchmark::DoNotOptimize(sk.bones().back().world);
  }
  state.counters["bones"] = static_cast<double>(sk.bones().size());
}

void BM_BuildDrawList(benchmark::State& state, const Doll* d) {
  Skeleton sk(d->data);
  Skin combined("Combined");
  Rebuild(sk, combined, *d);
  sk.UpdateWorldTransform();
  DrawList list;
  SkeletonDrawParams p;
  p.toLayout = {0.5f, 0, 0, 0.5f, 100, -300};
  size_t commands = 0;
  for (auto _ : state) {
    list.Clear();
    commands = AppendSkeletonDraw(sk, list, p);
    benchmark::DoNotOptimize(list.commands.data());
  }
  state.counters["commands"] = static_cast<double>(commands);
}

// The packaged doll, if the data folder has one: an outfit of the first skin of up to 21 name
// prefixes ("NN_..."), tints on its first slots, and its first animation.
bool Packaged(Doll* d) {
  namespace fs = std::filesystem;
  const char* env = std::getenv("PASTELIA_DOLL");
  std::string path = env ? env : "";
  if (path.empty()) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(PASTELIA_DATA_DIR) / "Doll", ec))
      if (e.path().string().ends_with(".skel.json")) path = e.path().string();
  }
  if (path.empty()) return false;
  d->data = SkeletonData::LoadFile(path);
  if (!d->data || d->data->animations.empty()) return false;
  std::vector<std::string> prefixes;
  for (const auto& s : d->data->skins) {
    const std::string prefix = s->name().substr(0, s->name().find('/'));
    if (s->name() == "default" || prefix == s->name() ||
        std::find(prefixes.begin(), prefixes.end(), prefix) != prefixes.end() || prefixes.size() >= kCategories)
      continue;
    prefixes.push_back(prefix);
    d->outfit.push_back(s->name());
  }
  const size_t n = d->data->slots.size();
  for (size_t g = 0; g < 3; ++g) {
    d->tints.emplace_back();
    for (size_t i = g * 15; i < std::min(n, g * 15 + 15); ++i) d->tints.back().push_back(d->data->slots[i].name);
  }
  d->idle = d->data->animations.front().name;
  return true;
}

const bool registered = [] {
  log::SetLevel(log::Level::Error);
  static Doll synthetic = Synthetic();
  benchmark::RegisterBenchmark("CombinedSkinRebuild/synthetic", BM_CombinedSkinRebuild, &synthetic);
  benchmark::RegisterBenchmark("AnimateAndPose/synthetic", BM_AnimateAndPose, &synthetic);
  benchmark::RegisterBenchmark("BuildDrawList/synthetic", BM_BuildDrawList, &synthetic);
  static Doll packaged;
  if (Packaged(&packaged)) {
    benchmark::RegisterBenchmark("CombinedSkinRebuild/packaged", BM_CombinedSkinRebuild, &packaged);
    benchmark::RegisterBenchmark("AnimateAndPose/packaged", BM_AnimateAndPose, &packaged);
    benchmark::RegisterBenchmark("BuildDrawList/packaged", BM_BuildDrawList, &packaged);
  }
  return true;
}();

}  // namespace
}  // namespace engine
