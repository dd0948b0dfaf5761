// Text pictures over SDL_ttf: caching by key, measuring, wrapping, outlines and missing fonts.
#include <filesystem>

#include "RenderTestUtil.h"
#include "engine/core/Log.h"
#include "engine/render/TextCache.h"

using namespace engine;

namespace {

// The fixture needs a real font file at this fixed path. Where it is absent, every TextCacheTest
// case is skipped, not failed.
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TextCacheTest : public ::testing::Test {
 protected:
  // Both early exits leave the test body unrun, so no test sees a null cache. The null check must
  // come before the cache is made, because that line dereferences r.
  void SetUp() override {
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    r = rt::Headless(64, 64);
    ASSERT_NE(r, nullptr);
    cache = std::make_unique<TextCache>(*r);
  }
  // Only the font and size are set and the rest keeps its defaults, so a test can change one field
  // and know that nothing else differs.
  TextStyle Style(float size = 24) {
    TextStyle s;
    s.font = kFont;
    s.size = size;
    return s;
  }
  // Declared before the cache that is built from it: members are destroyed in reverse order, so
  // the cache goes first.
  std::unique_ptr<Renderer> r;
  std::unique_ptr<TextCache> cache;
};

TEST_F(TextCacheTest, SameKeyReusesTheImageAndEveryKeyPartMakesANewOne) {
  // Holding this image through the test keeps its texture alive, so no later picture can reuse the
  // address and the pointer comparisons below mean something.
  const TextImage a = cache->Render("Hello", Style());
  ASSERT_NE(a.texture, nullptr);
  EXPECT_GT(a.width, 0);
  EXPECT_GT(a.height, 0);
  EXPECT_EQ(cache->Render("Hello", Style()).texture, a.texture);
  EXPECT_EQ(cache->Size(), 1u);

  TextStyle red = Style();
  red.color = Color(1, 0, 0);
  TextStyle big = Style(30);
  TextStyle outlined = Style();
  outlined.outline = 2;
  struct Variant {
    const char* name;
    TextImage img;
  };
  const Variant variants[] = {
      {"text", cache->Render("Hellp", Style())},
      {"colour", cache->Render("Hello", red)},
      {"size", cache->Render("Hello", big)},
      {"outline", cache->Render("Hello", outlined)},
      {"wrap", cache->Render("Hello", Style(), 200)},
      {"align", cache->Render("Hello", Style(), 0, TextAlign::Right)},
  };
  for (const auto& v : variants) {
    SCOPED_TRACE(v.name);
    ASSERT_NE(v.img.texture, nullptr);
    EXPECT_NE(v.img.texture, a.texture);
  }
  // The first "Hello" plus the six variants. Colour, wrap width and alignment make new pictures
  // but need no further font.
  EXPECT_EQ(cache->Size(), 7u);
  EXPECT_EQ(cache->FontCount(), 3u);  // 24, 30, and 24 with an outline
  cache->Clear();
  EXPECT_EQ(cache->Size(), 0u);
}

TEST_F(TextCacheTest, OldestImagesGoPastTheLimit) {
  cache->SetLimit(3);
  const TextImage first = cache->Render("one", Style());
  cache->Render("two", Style());
  cache->Render("three", Style());
  // Without this use "one" would be the oldest and "four" would push it out; now "two" goes
  // instead.
  cache->Render("one", Style());  // now the most recent
  cache->Render("four", Style());
  EXPECT_EQ(cache->Size(), 3u);
  EXPECT_EQ(cache->Render("one", Style()).texture, first.texture);
  // The lookup just above refreshed "one", so bringing "two" back drops "three" and the count
  // stays at three.
  const TextImage two = cache->Render("two", Style());  // was dropped: made again
  EXPECT_NE(two.texture, nullptr);
  EXPECT_EQ(cache->Size(), 3u);
}

TEST_F(TextCacheTest, MeasureMatchesTheRenderedPicture) {
  TextStyle outlined = Style(20);
  outlined.outline = 3;
  struct Case {
    const char* text;
    TextStyle style;
    int wrap;
  };
  const Case cases[] = {
      {"Pastel", Style(), 0},
      {"two\nlines", Style(), 0},
      {"a longer sentence that must wrap over several lines", Style(), 120},
      {"outlined words", outlined, 0},
      {"outlined and wrapped words", outlined, 90},
      {"Ünïcødé ✓", Style(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Measure takes no alignment while Render is given Center, so the equality also requires that
    // alignment leaves the picture's size alone.
    const Vec2 m = cache->Measure(c.text, c.style, c.wrap);
    const TextImage img = cache->Render(c.text, c.style, c.wrap, TextAlign::Center);
    EXPECT_EQ(m.x, float(img.width));
    EXPECT_EQ(m.y, float(img.height));
  }
}

TEST_F(TextCacheTest, WrappingBreaksAtTheWidthAndNewlinesAlwaysBreak) {
  // Heights are judged in units of this line, with half a line of slack: under 1.5 is one line,
  // 1.5 to 2.5 is two, over 2.5 is at least three.
  const float line = cache->LineHeight(Style());
  ASSERT_GT(line, 0);
  const Vec2 one = cache->Measure("short", Style());
  EXPECT_LT(one.y, line * 1.5f);
  const Vec2 two = cache->Measure("first\nsecond", Style());
  EXPECT_GT(two.y, line * 1.5f);
  EXPECT_LT(two.y, line * 2.5f);
  const Vec2 wrapped = cache->Measure("one two three four five six seven", Style(), 100);
  EXPECT_LE(wrapped.x, 100);
  EXPECT_GT(wrapped.y, line * 2.5f);
  // A single word wider than the line is cut rather than overflowing.
  const Vec2 word = cache->Measure("Supercalifragilistic", Style(), 60);
  EXPECT_LE(word.x, 60);
  EXPECT_GT(word.y, line * 1.5f);
}

TEST_F(TextCacheTest, AnOutlineGrowsThePictureOnEverySide) {
  TextStyle plain = Style(), outlined = Style();
  outlined.outline = 3;
  outlined.outlineColor = Color(0, 0, 1);
  const Vec2 a = cache->Measure("Outline", plain), b = cache->Measure("Outline", outlined);
  // An outline of 3 on both sides adds 2 * 3 = 6 to each dimension; the tolerance accepts growth
  // from 4 to 8.
  EXPECT_NEAR(b.x, a.x + 6, 2);
  EXPECT_NEAR(b.y, a.y + 6, 2);
}

TEST_F(TextCacheTest, RenderedTextShowsInTheFrame) {
  TextStyle s = Style(40);
  s.color = Color(1, 0, 0);
  const TextImage img = cache->Render("H", s);
  ASSERT_NE(img.texture, nullptr);
  DrawList list;
  // Layout's origin is the frame's centre, so starting at minus half the size centres the picture,
  // drawn at its own size.
  auto q = rt::Quad({-float(img.width) / 2, -float(img.height) / 2, float(img.width), float(img.height)}, img.texture);
  list.AddQuad(q);
  r->BeginFrame(Color::White());
  r->Submit(list);
  r->EndFrame();
  Bitmap out;
  ASSERT_TRUE(r->ReadPixels(out));
  int red = 0;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const rt::Rgba p = rt::At(out, x, y);
      // Only pure red counts. Edge pixels blended with the white background keep some green and
      // blue and are left out.
      if (p[0] == 255 && p[1] == 0 && p[2] == 0) ++red;
    }
  EXPECT_GT(red, 40);  // the strokes of an "H" at 40 px
}

// Collects log lines for as long as it lives. The sink holds a pointer to this object, so it must
// stay where it was constructed.
struct LogCapture {
  std::vector<std::string> lines;
  static void Sink(log::Level, std::string_view m, void* user) {
    static_cast<LogCapture*>(user)->lines.emplace_back(m);
  }
  LogCapture() { log::SetCaptureSink(&LogCapture::Sink, this); }
  // Unhooks the sink before the lines member is destroyed, so later messages cannot reach a dead
  // object.
  ~LogCapture() { log::SetCaptureSink(nullptr, nullptr); }
};

TEST_F(TextCacheTest, AMissingFontRendersNothingAndIsLoggedOnce) {
  LogCapture logs;
  TextStyle s = Style();
  s.font = "/no/such/font.ttf";
  for (int i = 0; i < 3; ++i) {
    const TextImage img = cache->Render("hello", s);
    EXPECT_EQ(img.texture, nullptr);
    EXPECT_EQ(img.width, 0);
    EXPECT_EQ(cache->Measure("hello", s), Vec2{});
    s.size += 2;  // other sizes of the same file do not retry or log again
  }
  EXPECT_EQ(cache->LineHeight(s), 0);
  int mentions = 0;
  // Each comparison adds 0 or 1, so a line naming the path twice still counts once.
  for (const auto& l : logs.lines) mentions += l.find("/no/such/font.ttf") != std::string::npos;
  EXPECT_EQ(mentions, 1);
  // A font given as nothing at all, and empty text, are just as safe.
  TextStyle none;
  EXPECT_EQ(cache->Render("x", none).texture, nullptr);
  EXPECT_EQ(cache->Render("", Style()).texture, nullptr);
  EXPECT_EQ(cache->Measure("", Style()), Vec2{});
}

TEST_F(TextCacheTest, ACorruptFontFileIsSafe) {
  const auto path = std::filesystem::temp_directory_path() / "pastelia_not_a_font.ttf";
  {
    FILE* f = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("this is not a font at all", f);
    // Closing flushes the text to disk before the cache opens the file.
    std::fclose(f);
  }
  LogCapture logs;
  TextStyle s = Style();
  s.font = path.string();
  EXPECT_EQ(cache->Render("hello", s).texture, nullptr);
  EXPECT_EQ(cache->Measure("hello", s), Vec2{});
  // Counts every captured line, so the failed Measure after the failed Render must add nothing.
  EXPECT_EQ(logs.lines.size(), 1u);
  std::filesystem::remove(path);
}

TEST_F(TextCacheTest, ManySizesKeepABoundedNumberOfFontsOpen) {
  TextImage last;
  // Runs through 20 more sizes than may be open, whatever the limit is, and checks the bound after
  // each one, not just at the end.
  for (int px = 8; px < 8 + int(TextCache::kMaxOpenFonts) + 20; ++px) {
    last = cache->Render("size", Style(float(px)));
    ASSERT_NE(last.texture, nullptr) << px;
    EXPECT_LE(cache->FontCount(), TextCache::kMaxOpenFonts);
  }
  // An early size, closed by now, opens again and gives the same picture as before.
  const Vec2 small = cache->Measure("size", Style(8));
  cache->Clear();
  EXPECT_EQ(cache->Measure("size", Style(8)), small);
  EXPECT_GT(last.height, cache->Render("size", Style(8)).height);
}

TEST_F(TextCacheTest, ImagesOutliveTheCacheAndTheRenderer) {
  TextImage img = cache->Render("kept", Style());
  ASSERT_NE(img.texture, nullptr);
  // Teardown runs in stages: the texture must still answer Width() without the cache, then be
  // releasable once the renderer is gone too.
  cache.reset();
  EXPECT_EQ(img.texture->Width(), img.width);
  r.reset();
  img.texture.reset();
}

}  // namespace
