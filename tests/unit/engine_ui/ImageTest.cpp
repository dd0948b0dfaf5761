// What images put in the draw list: nine-slice pieces, fills, group alpha, mask clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "tests/unit/engine_ui/UiTestUtil.h"

namespace engine {
namespace {

using uitest::UiWorld;

// A 40 x 40 pixel sprite region at (8, 4) of a 64 x 64 texture, borders left 10, bottom 6,
// right 12, top 8 pixels.
SpritePtr SlicedSprite(float pixelsPerUnit) {
  // The texture has a size but a null handle. That is enough here, since the tests that use it
  // read the draw commands and rasterise nothing.
  auto tex = std::make_shared<Texture>(nullptr, 64, 64, "panel");
  auto s = std::make_shared<Sprite>();
  s->texture = tex;
  s->region = {8, 4, 40, 40};
  s->pixelsPerUnit = pixelsPerUnit;
  // The order is left, bottom, right, top, in pixels; pixelsPerUnit later turns these into layout
  // units.
  s->border[0] = 10;
  s->border[1] = 6;
  s->border[2] = 12;
  s->border[3] = 8;
  return s;
}

// Each call collects into a new list, so a test can change a component and draw again without
// leftovers from the previous list.
DrawList Draw(World& w) {
  DrawList list;
  w.CollectDraw(list);
  return list;
}

// What a spawned screen waits for: a picture still on its way anywhere under it, an inactive
// part included; a filled one or none at all does not hold it.
TEST(Image, PicturesPendingFindsAPictureStillOnItsWayAnywhereBelow) {
  // A real renderer is needed because it makes both the pending texture and the one that fills it;
  // headless and tiny is enough.
  RendererSettings settings;
  settings.headless = true;
  settings.width = settings.height = 16;
  auto renderer = Renderer::Create(settings);
  ASSERT_NE(renderer, nullptr);
  UiWorld ui;
  Node* screen = UiWorld::Box(ui.canvas, "screen", {0, 0}, {100, 100});
  Node* deep = UiWorld::Box(UiWorld::Box(screen, "panel", {0, 0}, {50, 50}), "icon", {0, 0}, {20, 20});
  // This switches off the panel between the screen and the icon, so the search has to go into
  // inactive nodes to find the picture.
  deep->parent()->SetActive(false);
  screen->AddComponent<Image>();  // a flat colour: nothing to wait for
  EXPECT_FALSE(PicturesPending(*screen));
  TexturePtr later = renderer->PendingTexture("UI/icon.png", 4, 4);
  auto* img = deep->AddComponent<Image>();
  // The sprite shares the pending texture, so filling that texture later changes the answer
  // without touching the image.
  img->sprite = Sprite::Whole(later);
  EXPECT_TRUE(PicturesPending(*screen));
  EXPECT_TRUE(PicturesPending(*deep));
  Bitmap px;
  px.Resize(4, 4);
  // The pixels arrive through a finished texture of the same 4 x 4 size. The pending object stays
  // the same one, now filled, and nothing under the screen is waited for any more.
  later->TakePixelsFrom(*renderer->CreateTexture(px, "UI/icon.png"));
  EXPECT_FALSE(PicturesPending(*screen));
}

TEST(Image, SlicedDrawsNineQuadsWithFixedCorners) {
  struct Case {
    const char* name;
    float ppu;
    Vec2 size;
    float left, bottom, right, top;  // expected corner sizes in layout units
    size_t pieces;
  };
  // A corner is its border times 100 over pixels per unit: 10 pixels at 200 give 5 units. If the
  // borders do not fit, they shrink together: 10 + 12 = 22 into a width of 11 halves them to 5 and
  // 6. The height still fits, so 6 and 8 stay, and two columns of three rows make 6 pieces.
  const Case cases[] = {
      {"100 pixels per unit: a pixel is a unit", 100, {300, 200}, 10, 6, 12, 8, 9},
      {"200 pixels per unit: corners at half size", 200, {300, 200}, 5, 3, 6, 4, 9},
            // The middle column has no width left and is not drawn.
      {"rectangle narrower than its borders squeezes them", 100, {11, 200}, 5, 6, 6, 8, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiWorld ui;
    Image* img = UiWorld::ImageBox(ui.canvas, "panel", {0, 0}, c.size);
    img->sprite = SlicedSprite(c.ppu);
    img->type = Image::Type::Sliced;
    const DrawList list = Draw(ui.world);
    // The check must come first, since front, back and index 4 below need these commands to exist.
    ASSERT_EQ(list.commands.size(), c.pieces);
    const Rect r = img->node().LocalRect();
    // The test relies on the drawing order: bottom-left first, top-right last, the centre fifth of
    // nine.
    const DrawCommand& bl = list.commands.front();
    const DrawCommand& tr = list.commands.back();
    EXPECT_EQ(bl.local, (Rect{r.x, r.y, c.left, c.bottom}));
    EXPECT_EQ(tr.local, (Rect{r.x + r.w - c.right, r.y + r.h - c.top, c.right, c.top}));
    // Corners read the region's corners: bottom-left is the last rows (texture y runs down).
    EXPECT_EQ(bl.src, (Rect{8, 4 + 40 - 6, 10, 6}));
    // The source rectangle stays in whole border pixels even when the drawn corner is scaled or
    // squeezed.
    EXPECT_EQ(tr.src, (Rect{8 + 40 - 12, 4, 12, 8}));
    if (c.pieces == 9) {
      const DrawCommand& centre = list.commands[4];
      EXPECT_EQ(centre.local, (Rect{r.x + c.left, r.y + c.bottom, r.w - c.left - c.right, r.h - c.bottom - c.top}));
      // The centre is what the borders leave of the region: x 8 + 10 = 18, y 4 + 8 = 12, width 40
      // - 22 = 18, height 40 - 14 = 26.
      EXPECT_EQ(centre.src, (Rect{18, 12, 18, 26}));
    }
    // Summing the areas catches gaps and overlaps that the corner checks would miss; 300 x 200
    // must come to 60000.
    float area = 0;
    for (auto& cmd : list.commands) area += cmd.local.w * cmd.local.h;
    EXPECT_NEAR(area, r.w * r.h, 1e-2) << "the pieces tile the rectangle";
  }
}

TEST(Image, GroupAlphaMultipliesIntoTheDrawnColours) {
  UiWorld ui;
  Node* outer = UiWorld::Box(ui.canvas, "outer", {0, 0}, {500, 500});
  outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Node* inner = UiWorld::Box(outer, "inner", {0, 0}, {400, 400});
  auto* innerGroup = inner->AddComponent<CanvasGroup>();
  innerGroup->alpha = 0.5f;
  Image* img = UiWorld::ImageBox(inner, "img", {0, 0}, {100, 100});
  img->color = Color(1, 0.5f, 0.25f, 0.8f);
  Image* beside = UiWorld::ImageBox(outer, "beside", {0, 0}, {100, 100});

  DrawList list = Draw(ui.world);
  ASSERT_EQ(list.commands.size(), 2u);
  // The image's own alpha is multiplied by both groups, 0.8 x 0.5 x 0.5 = 0.2, while red, green
  // and blue stay as they were.
  EXPECT_EQ(list.commands[0].color, Color(1, 0.5f, 0.25f, 0.2f));
  EXPECT_FLOAT_EQ(list.commands[1].color.a, 0.5f) << "a sibling of the inner group only gets the outer alpha";
  // AlphaOf gives the product of the groups alone, 0.25, without the image's 0.8.
  EXPECT_FLOAT_EQ(CanvasGroup::AlphaOf(img->node()), 0.25f);

  // With the inner group at 0 its image leaves the list, so the remaining command 0 is the
  // sibling's.
  innerGroup->alpha = 0;
  list = Draw(ui.world);
  ASSERT_EQ(list.commands.size(), 1u) << "an invisible group draws nothing";
  EXPECT_EQ(list.commands[0].color.a, 0.5f);
  (void)beside;
}

TEST(Image, PreservedAspectFitsInsideOrCoversTheRectangle) {
  UiWorld ui;
  Image* img = UiWorld::ImageBox(ui.canvas, "bg", {0, 0}, {1080, 2340});
  img->sprite = Sprite::Whole(std::make_shared<Texture>(nullptr, 1080, 1920, "bg"));
  img->preserveAspect = true;
  struct Case {
    // False takes the smaller of the two scales, true the larger. For a 1080 x 1920 picture in
    // 1080 x 2340 these are 1 and 1.21875, and the larger widens it to 1316.25, centred from
    // -658.125.
    bool cover;
    Vec2 box;
    Rect local;
  };
  const Case cases[] = {
      {false, {1080, 2340}, {-540, -960, 1080, 1920}},          // a tall screen: fitted, bands above and below
      {true, {1080, 2340}, {-658.125f, -1170, 1316.25f, 2340}},  // covered: the sides overflow
      {true, {1440, 1920}, {-720, -1280, 1440, 2560}},          // a wide screen: top and bottom overflow
      {true, {1080, 1920}, {-540, -960, 1080, 1920}},           // its own shape: as it is
  };
  for (const Case& c : cases) {
    img->coverRect = c.cover;
    // One image serves all cases; just its box and the cover flag change between draws.
    img->node().SetSizeDelta(c.box);
    const DrawList list = Draw(ui.world);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].local, c.local) << c.cover << " " << c.box.x << "x" << c.box.y;
  }
}

TEST(Image, AFullyTransparentImageIsNotDrawnButStillTakesTaps) {
  UiWorld ui;
  Image* catcher = UiWorld::ImageBox(ui.canvas, "catcher", {0, 0}, {1080, 1920});
  catcher->color = Color::White().WithAlpha(0);
  catcher->raycastTarget = true;
  EXPECT_TRUE(Draw(ui.world).commands.empty()) << "a full-screen quad nobody sees costs the rasteriser a screen";
  ASSERT_NE(ui.events->TopmostTarget({0, 0}), nullptr);
  EXPECT_EQ(&ui.events->TopmostTarget({0, 0})->node(), &catcher->node());
  // The cut is at full transparency: an alpha of 0.01 is still drawn.
  catcher->color = Color::White().WithAlpha(0.01f);
  EXPECT_EQ(Draw(ui.world).commands.size(), 1u);
}

TEST(Image, FilledShowsTheFilledPart) {
  UiWorld ui;
  Image* img = UiWorld::ImageBox(ui.canvas, "bar", {0, 0}, {400, 100});
  auto tex = std::make_shared<Texture>(nullptr, 200, 50, "bar");
  img->sprite = Sprite::Whole(tex);
  img->type = Image::Type::Filled;
  img->fillAmount = 0.25f;
  struct Case {
    Image::FillMethod method;
    // Origin 0 fills from the left or the bottom, 1 from the right or the top.
    int origin;
    Rect local, src;
  };
  // The 200 x 50 texture is drawn at two units per pixel, so a quarter fill is 100 units from 50
  // pixels across, or 25 units from 12.5 pixels upward. Texture y runs down, so the bottom quarter
  // starts at 50 - 12.5 = 37.5.
  const Case cases[] = {
      {Image::FillMethod::Horizontal, 0, {-200, -50, 100, 100}, {0, 0, 50, 50}},
      {Image::FillMethod::Horizontal, 1, {100, -50, 100, 100}, {150, 0, 50, 50}},
      {Image::FillMethod::Vertical, 0, {-200, -50, 400, 25}, {0, 37.5f, 200, 12.5f}},
      {Image::FillMethod::Vertical, 1, {-200, 25, 400, 25}, {0, 0, 200, 12.5f}},
  };
  for (const Case& c : cases) {
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    const DrawList list = Draw(ui.world);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].local, c.local);
    EXPECT_EQ(list.commands[0].src, c.src);
  }
  img->fillMethod = Image::FillMethod::Radial360;
  img->fillOrigin = 0;
  img->fillAmount = 0.5f;
  const DrawList list = Draw(ui.world);
  ASSERT_EQ(list.commands.size(), 1u);
  ASSERT_EQ(list.commands[0].kind, DrawCommand::Kind::Mesh);
  // Half a turn clockwise from the bottom: the fan covers the left half exactly.
  float area = 0;
  for (uint32_t i = 0; i < list.commands[0].indexCount; i += 3) {
    // Indices count from the command's first vertex, and the command's own indices start at
    // firstIndex; both offsets are needed to find a corner.
    const uint32_t base = list.commands[0].firstVertex, fi = list.commands[0].firstIndex;
    const Vec2 a = list.vertices[base + list.indices[fi + i]].pos, b = list.vertices[base + list.indices[fi + i + 1]].pos,
               d = list.vertices[base + list.indices[fi + i + 2]].pos;
    // Half the cross product of two edges is the triangle's area; the absolute value makes the
    // winding irrelevant.
    area += 0.5f * std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y));
    EXPECT_LE(std::max({a.x, b.x, d.x}), 1e-3f) << a.x << "," << a.y << " " << b.x << "," << b.y << " " << d.x << "," << d.y;
  }
  // No triangle crosses x 0, and together they cover 20000 of the bar's 40000 units, which is the
  // left half.
  EXPECT_NEAR(area, 200 * 100, 1e-1);
}

TEST(RectMask, NestedMasksClipToTheirOverlapForDrawingAndPointers) {
  UiWorld ui;
  Node* outer = &UiWorld::ImageBox(ui.canvas, "outer", {0, 0}, {400, 400})->node();
  outer->AddComponent<RectMask>();
  Node* inner = &UiWorld::ImageBox(outer, "inner", {150, 0}, {200, 200})->node();
  inner->AddComponent<RectMask>();
  // This image is far larger than both masks, so what is seen or hit of it depends on the clips
  // alone.
  UiWorld::ImageBox(inner, "big", {0, 0}, {1000, 1000});

  const DrawList list = Draw(ui.world);
  ASSERT_EQ(list.commands.size(), 3u);
  EXPECT_EQ(list.clips[list.commands[0].clip], (Rect{-200, -200, 400, 400}));
  // Outer spans -200 to 200, inner 50 to 250 across and -100 to 100 up, so their overlap is 150
  // wide from x 50 and 200 high.
  EXPECT_EQ(list.clips[list.commands[2].clip], (Rect{50, -100, 150, 200})) << "the overlap of both";
  EXPECT_EQ(ui.events->TopmostTarget({100, 0})->node().name(), "big");
  // The point x 220 lies within the inner rectangle but past the outer mask's edge at 200, so
  // pointers must respect the whole chain of masks.
  EXPECT_EQ(ui.events->TopmostTarget({220, 0}), nullptr) << "outside the outer mask";
  EXPECT_EQ(ui.events->TopmostTarget({0, 0})->node().name(), "outer") << "outside the inner mask";
}

}  // namespace
}  // namespace engine
