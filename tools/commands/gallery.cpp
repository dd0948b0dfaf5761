// pastelia-tools gallery OUT_DIR [--data DIR]: contact sheets of the world content (screen and
// theme backgrounds, hint pictures, theme cards, avatars and flags, the interface kit and its
// icons), one PNG per group with every picture's file name under it, for looking the art over.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/Files.h"
#include "engine/storage/ImageCodec.h"
#include "tools/ToolRegistry.h"

namespace {

namespace fs = std::filesystem;

// Draws one contact sheet per content folder and saves each as a PNG. Run checks the arguments,
// the data folder and the output folder, starts the SDL libraries, then hands each row of the
// sheet table to MakeSheet. MakeSheet lists the folder in natural order, sizes one surface for the
// whole grid and, cell by cell, lays a checkerboard, the scaled picture and its file name. A
// picture or sheet that fails is counted and the work goes on, so one run reports every problem
// and still ends with exit code 1.
struct Sheet {
  const char* name;     // OUT_DIR/<name>.png
  const char* folder;   // relative to the data folder, not recursive
  int cellW, cellH;     // thumbnail box; pictures keep their aspect inside it
  int cols;
};

// Folders are not searched recursively, so UI/Icons needs its own row beside UI.
constexpr Sheet kSheets[] = {
    {"backgrounds", "Background", 180, 320, 7},
    {"hints", "HintBG", 180, 320, 7},
    {"cards", "RandomScreen", 140, 180, 10},
    {"avatars", "Avatars", 160, 160, 8},
    {"flags", "Flags", 120, 84, 9},
    {"ui", "UI", 160, 160, 10},
    {"icons", "UI/Icons", 120, 120, 10},
};
// kPad separates neighbouring cells and edges the sheet; kLabelH is the strip under each thumbnail
// that holds its name.
constexpr int kPad = 10, kLabelH = 22;

// The environment variable wins whenever it is set. Otherwise the folder is found from the running
// binary: /opt/kit/bin/tool gives /opt/kit/data. If the link cannot be read, it is "data" under
// the current directory.
std::string DefaultData() {
  if (const char* env = std::getenv("PASTELIA_DATA_DIR")) return env;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("data") : (exe.parent_path().parent_path() / "data").string();
}

// "10.jpg" after "9.jpg": runs of digits compare by value.
bool NaturalLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
      // Both digit runs are taken whole before comparing, so 10 beats 9 although '1' sorts before
      // '9'. Equal values, such as 01 and 1, move both indexes past their own run, which may
      // differ in length.
      size_t ie = i, je = j;
      while (ie < a.size() && std::isdigit(static_cast<unsigned char>(a[ie]))) ++ie;
      while (je < b.size() && std::isdigit(static_cast<unsigned char>(b[je]))) ++je;
      const unsigned long va = std::stoul(a.substr(i, ie - i)), vb = std::stoul(b.substr(j, je - j));
      if (va != vb) return va < vb;
      i = ie, j = je;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i, ++j;
    }
  }
  // At least one name is used up here, so the one with less left over sorts first: "a" before
  // "a1".
  return a.size() - i < b.size() - j;
}

// Returns the folder's .png and .jpg files in natural order. The extension match is
// case-sensitive. A folder that cannot be opened gives an empty list through ec instead of
// throwing, and MakeSheet reports it.
std::vector<fs::path> Pictures(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".png" || ext == ".jpg")) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end(),
            [](const fs::path& a, const fs::path& b) { return NaturalLess(a.filename().string(), b.filename().string()); });
  return out;
}

// A soft checkerboard so transparent parts of the kit stay visible.
void Checker(SDL_Surface* s, SDL_Rect r) {
  const Uint32 a = SDL_MapRGB(s->format, 236, 230, 242), b = SDL_MapRGB(s->format, 222, 212, 232);
  for (int y = r.y; y < r.y + r.h; y += 16)
    for (int x = r.x; x < r.x + r.w; x += 16) {
      // Tiles at the right and bottom edges are cut to the box: a width of 180 takes eleven tiles
      // of 16 and a last one of 4.
      SDL_Rect c{x, y, std::min(16, r.x + r.w - x), std::min(16, r.y + r.h - y)};
      SDL_FillRect(s, &c, ((x - r.x) / 16 + (y - r.y) / 16) % 2 ? a : b);
    }
}

// Scales the picture into the box with linear filtering and blends it on.
bool Place(SDL_Surface* sheet, const fs::path& file, SDL_Rect box) {
  // Checked before decoding (codec::Inspect): a cut file is refused, not decoded for ever.
  const auto bytes = engine::files::ReadFile(file.string());
  SDL_Surface* raw = bytes ? engine::codec::DecodeSurface(*bytes, file.string()) : nullptr;
  if (!raw) return false;  // logged, naming the file
  // The linear stretch needs source and target in the same 32-bit format, whatever the file held.
  SDL_Surface* src = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!src) return false;
  // The smaller ratio makes the whole picture fit. A 320x160 picture in a 160x160 box gives k =
  // 0.5, so it becomes 160x80 and is placed 40 pixels down. The floor of 1 keeps a very thin
  // picture from shrinking to nothing.
  const double k = std::min(static_cast<double>(box.w) / src->w, static_cast<double>(box.h) / src->h);
  const int w = std::max(1, static_cast<int>(src->w * k)), h = std::max(1, static_cast<int>(src->h * k));
  SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  bool ok = scaled && SDL_SoftStretchLinear(src, nullptr, scaled, nullptr) == 0;
  if (ok) {
    SDL_SetSurfaceBlendMode(scaled, SDL_BLENDMODE_BLEND);
    SDL_Rect dst{box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h};
    ok = SDL_BlitSurface(scaled, nullptr, sheet, &dst) == 0;
  }
  // Reached on success and failure alike; SDL_FreeSurface accepts null, so a failed allocation of
  // scaled needs no branch.
  SDL_FreeSurface(scaled);
  SDL_FreeSurface(src);
  return ok;
}

// Writes the name centred under its cell. Without a font it does nothing, which lets the sheets be
// made unlabelled.
void Label(SDL_Surface* sheet, TTF_Font* font, const std::string& text, SDL_Rect at) {
  if (!font) return;
  SDL_Surface* t = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{91, 58, 99, 255});
  if (!t) return;
  // A name wider than the cell loses its right end instead of running into the next cell: at 230
  // pixels in a 180 cell it starts at the left edge and shows 180. One of 100 pixels starts 40 in.
  SDL_Rect src{0, 0, std::min(t->w, at.w), t->h};
  SDL_Rect dst{at.x + std::max(0, (at.w - t->w) / 2), at.y, src.w, src.h};
  SDL_BlitSurface(t, &src, sheet, &dst);
  SDL_FreeSurface(t);
}

// Returns 0 or 1, not the number of bad pictures, so Run can add the results up.
int MakeSheet(const Sheet& sh, const fs::path& data, const fs::path& out, TTF_Font* font) {
  const auto files = Pictures(data / sh.folder);
  if (files.empty()) {
    std::fprintf(stderr, "gallery: no pictures in %s\n", (data / sh.folder).string().c_str());
    return 1;
  }
  // Fewer files than columns narrow the sheet. The list is not empty here, so cols is at least 1
  // and the divisions below are valid.
  const int cols = std::min<int>(sh.cols, static_cast<int>(files.size()));
  // Rounds up: 15 files in 7 columns give (15 + 6) / 7 = 3 rows.
  const int rows = (static_cast<int>(files.size()) + cols - 1) / cols;
  // For a 180x320 thumbnail the step is 190 by 352, so the cell in column 1, row 2 starts at (200,
  // 714).
  const int cw = sh.cellW + kPad, ch = sh.cellH + kLabelH + kPad;
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, cols * cw + kPad, rows * ch + kPad, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!sheet) return 1;
  SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 250, 246, 252));
  int failures = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    const int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
    SDL_Rect box{kPad + c * cw, kPad + r * ch, sh.cellW, sh.cellH};
    Checker(sheet, box);
    // A picture that cannot be placed leaves its checkerboard and still gets its label, so the gap
    // on the sheet names the file.
    if (!Place(sheet, files[i], box)) ++failures;
    Label(sheet, font, files[i].filename().string(), SDL_Rect{box.x, box.y + box.h + 3, box.w, kLabelH});
  }
  const fs::path file = out / (std::string(sh.name) + ".png");
  if (IMG_SavePNG(sheet, file.string().c_str()) != 0) {
    std::fprintf(stderr, "gallery: cannot write %s: %s\n", file.string().c_str(), IMG_GetError());
    ++failures;
  } else {
    std::printf("%s: %zu pictures\n", file.string().c_str(), files.size());
  }
  SDL_FreeSurface(sheet);
  return failures ? 1 : 0;
}

int Run(const std::vector<std::string>& args) {
  std::string outDir, data = DefaultData();
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--data" && i + 1 < args.size()) {
      data = args[++i];
    } else if (outDir.empty() && args[i].rfind("--", 0) != 0) {
      outDir = args[i];
    } else {
      std::fprintf(stderr, "usage: pastelia-tools gallery OUT_DIR [--data DIR]\n");
      return 2;
    }
  }
  if (outDir.empty()) {
    std::fprintf(stderr, "usage: pastelia-tools gallery OUT_DIR [--data DIR]\n");
    return 2;
  }
  if (!fs::is_directory(data)) {
    std::fprintf(stderr, "gallery: no data folder at %s (build the content first)\n", data.c_str());
    return 1;
  }
  std::error_code ec;
  fs::create_directories(outDir, ec);
  if (ec) {
    std::fprintf(stderr, "gallery: cannot create %s: %s\n", outDir.c_str(), ec.message().c_str());
    return 1;
  }
  // IMG_Init returns the formats it could start, so 0 means neither PNG nor JPEG is available.
  if (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) == 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "gallery: SDL_image/SDL_ttf init failed\n");
    return 1;
  }
  TTF_Font* font = TTF_OpenFont((fs::path(data) / "Fonts/Quicksand-Bold.ttf").string().c_str(), 13);
  if (!font) std::fprintf(stderr, "gallery: no label font (%s); sheets without names\n", TTF_GetError());
  int failures = 0;
  for (const Sheet& sh : kSheets) failures += MakeSheet(sh, data, outDir, font);
  // The font has to be closed while SDL_ttf is still running.
  if (font) TTF_CloseFont(font);
  TTF_Quit();
  IMG_Quit();
  return failures ? 1 : 0;
}

// Passes Run to the tool registry when this static object is constructed; nothing else here calls
// it.
const tools::Registrar reg("gallery", "OUT_DIR [--data DIR]  contact sheets of backgrounds, cards, avatars and the UI kit", Run);

}  // namespace
