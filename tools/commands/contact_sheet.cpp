// pastelia-tools contact-sheet OUT.png: the packaged doll wearing every item, one grid per
// category, then key frames of every animation; for looking over the wardrobe in one picture.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/skeleton/Animation.h"
#include "tools/ToolRegistry.h"
#include "tools/commands/doll_kit.h"

namespace {

namespace fs = std::filesystem;
using namespace tools::doll;
using engine::Color;

constexpr int kCols = 10;
// Cell sizes at --scale 1; --scale 2 shows the doll near its in-game size (540 x 960 screen).
int kCellW = 180, kCellH = 330;
int kBustW = 180, kBustH = 180;
constexpr int kHeader = 34, kPad = 6;

// The data folder: --data, $PASTELIA_DATA_DIR, or data/ beside the build's tools folder.
std::string DefaultData() {
  if (const char* env = std::getenv("PASTELIA_DATA_DIR")) return env;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("data") : (exe.parent_path().parent_path() / "data").string();
}

struct Labels {
  TTF_Font* font = nullptr;
  Labels() {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) return;
    for (const char* f : {"/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"})
      if ((font = TTF_OpenFont(f, 20)) != nullptr) break;
  }
  ~Labels() {
    if (font) TTF_CloseFont(font);
  }
  // Draws `text` at (x, y) in plum, cut at maxW pixels; nothing without a font.
  void Draw(engine::Bitmap& sheet, const std::string& text, int x, int y, int maxW = 1 << 20) const {
    if (!font || text.empty()) return;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{0x5B, 0x3A, 0x63, 0xFF});
    if (!s) return;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return;
    engine::Bitmap b;
    const int w = std::min(c->w, maxW);
    b.Resize(w, c->h);
    for (int row = 0; row < c->h; ++row)
      std::memcpy(b.Pixel(0, row), static_cast<uint8_t*>(c->pixels) + row * c->pitch, size_t(w) * 4);
    SDL_FreeSurface(c);
    Blit(sheet, b, x, y);
  }
};

struct Cell {
  engine::Bitmap picture;
  std::string label;
};

struct Section {
  std::string title;
  std::vector<Cell> cells;
  int cellW = kCellW, cellH = kCellH;
};

int Run(const std::vector<std::string>& args) {
  std::string out, data, only;  // only: keep the sections whose title holds this text
  size_t lookIndex = 0;         // the starter look the animation rows wear
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--data" && i + 1 < args.size())
      data = args[++i];
    else if (args[i] == "--look" && i + 1 < args.size())
      lookIndex = std::max(1, std::atoi(args[++i].c_str())) - 1;
    else if (args[i] == "--only" && i + 1 < args.size())
      only = args[++i];
    else if (args[i] == "--scale" && i + 1 < args.size()) {
      const float k = std::clamp(static_cast<float>(std::atof(args[++i].c_str())), 0.5f, 4.0f);
      kCellW = static_cast<int>(180 * k), kCellH = static_cast<int>(330 * k);
      kBustW = kBustH = static_cast<int>(180 * k);
    }
    else if (out.empty() && args[i].rfind("--", 0) != 0)
      out = args[i];
    else {
      std::fprintf(stderr, "usage: pastelia-tools contact-sheet OUT.png [--data DIR] [--scale K] [--only TEXT] [--look N]\n");
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: pastelia-tools contact-sheet OUT.png [--data DIR] [--scale K] [--only TEXT] [--look N]\n");
    return 2;
  }
  if (data.empty()) data = DefaultData();
  engine::log::SetLevel(engine::log::Level::Error);
  engine::RendererSettings rs;
  rs.headless = true;
  rs.width = rs.height = 64;
  auto renderer = engine::Renderer::Create(rs);
  if (!renderer) return 1;
  renderer->BeginFrame(Color::Clear());
  auto kit = Kit::Load(data, renderer.get());
  if (!kit) return 1;

  engine::Skeleton sk(kit->data);
  engine::Skin combined("Character");
  std::vector<std::string> base = kit->DefaultOutfit();
  if (kit->Find("03_HairColor", "Brown_L")) base[19] = "20_HairUpColor/Brown_L";
  if (kit->Find("03_HairColor", "Brown_R")) base[20] = "21_HairDownColor/Brown_R";
  // The whole doll in every cell at one scale, room for hats and jumps.
  const engine::Rect full = Frame({-300, -20, 600, 1290}, 0.0f, kCellW, kCellH);
  const engine::Rect bust = Frame({-165, 790, 330, 340}, 0.0f, kBustW, kBustH);

  std::vector<Section> sections;
  for (const auto& c : kit->catalog) {
    if (c.number == 1) continue;  // the poses are the animation rows below
    Section sec;
    sec.title = c.name;
    const bool face = (c.number >= 4 && c.number <= 8) || c.number == 16;
    if (face) sec.cellW = kBustW, sec.cellH = kBustH;
    for (const auto& item : c.items) {
      std::vector<std::string> o = base;
      Wear(*kit, o, item);
      if (c.number == 3) {  // a hair colour on both layers, so it reads
        o[19] = "20_HairUpColor/" + item.name;
        o[20] = "21_HairDownColor/" + item.name;
      }
      sk.SetBonesToSetupPose();
      Dress(*kit, sk, combined, o);
      sk.UpdateWorldTransform();
      Cell cell;
      cell.label = item.name + (item.show ? "" : " (unlisted)");
      if (!RenderBox(*renderer, sk, face ? bust : full, sec.cellW, sec.cellH, &cell.picture)) return 1;
      sec.cells.push_back(std::move(cell));
    }
    sections.push_back(std::move(sec));
  }
  // The starter looks, whole.
  if (!kit->looks.empty()) {
    Section sec;
    sec.title = "starter looks";
    for (size_t i = 0; i < kit->looks.size(); ++i) {
      sk.SetBonesToSetupPose();
      Dress(*kit, sk, combined, SplitOutfit(kit->looks[i]));
      sk.UpdateWorldTransform();
      Cell cell;
      cell.label = "look " + std::to_string(i + 1);
      if (!RenderBox(*renderer, sk, full, kCellW, kCellH, &cell.picture)) return 1;
      sec.cells.push_back(std::move(cell));
    }
    sections.push_back(std::move(sec));
  }
  // Key frames: each track at six points of its length, in a starter look (--look, from 1).
  const std::vector<std::string> look =
      lookIndex < kit->looks.size() ? SplitOutfit(kit->looks[lookIndex]) : kit->looks.empty() ? base : SplitOutfit(kit->looks.front());
  for (size_t t = 0; t < kit->tracks.size(); ++t) {
    const engine::Animation* a = kit->data->FindAnimation(kit->tracks[t]);
    if (!a) continue;
    Section sec;
    sec.title = "animation " + std::to_string(t) + ": " + a->name;
    for (int k = 0; k < 6; ++k) {
      const float time = a->duration * static_cast<float>(k) / 5.0f;
      sk.SetBonesToSetupPose();
      Dress(*kit, sk, combined, look);
      a->Apply(sk, time, false);
      sk.UpdateWorldTransform();
      Cell cell;
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.2f s", time);
      cell.label = buf;
      if (!RenderBox(*renderer, sk, full, kCellW, kCellH, &cell.picture)) return 1;
      sec.cells.push_back(std::move(cell));
    }
    sections.push_back(std::move(sec));
  }

  if (!only.empty())
    std::erase_if(sections, [&](const Section& s) { return s.title.find(only) == std::string::npos; });
  int width = kCols * (kCellW + kPad) + kPad, height = kPad;
  for (const auto& s : sections) {
    const int rows = (static_cast<int>(s.cells.size()) + kCols - 1) / kCols;
    height += kHeader + rows * (s.cellH + 24 + kPad) + kPad;
  }
  engine::Bitmap sheet;
  sheet.Resize(width, height);
  FillRect(sheet, 0, 0, width, height, Color::FromBytes(0xFB, 0xF7, 0xFF));
  Labels labels;
  int y = kPad;
  for (size_t si = 0; si < sections.size(); ++si) {
    const auto& s = sections[si];
    FillRect(sheet, 0, y, width, kHeader - 4, si % 2 ? Color::FromBytes(0xE4, 0xD4, 0xFF) : Color::FromBytes(0xFF, 0xD6, 0xE0));
    labels.Draw(sheet, s.title, kPad + 4, y + 3);
    y += kHeader;
    for (size_t i = 0; i < s.cells.size(); ++i) {
      const int col = static_cast<int>(i) % kCols, row = static_cast<int>(i) / kCols;
      const int x = kPad + col * (kCellW + kPad), cy = y + row * (s.cellH + 24 + kPad);
      FillRect(sheet, x, cy, s.cellW, s.cellH, Color::FromBytes(0xF1, 0xEA, 0xF6));
      Blit(sheet, s.cells[i].picture, x, cy);
      labels.Draw(sheet, s.cells[i].label, x + 2, cy + s.cellH + 1, s.cellW - 4);
    }
    const int rows = (static_cast<int>(s.cells.size()) + kCols - 1) / kCols;
    y += rows * (s.cellH + 24 + kPad) + kPad;
  }
  if (!SavePng(sheet, out)) return 1;
  std::printf("contact-sheet: %s (%dx%d, %zu sections)\n", out.c_str(), width, height, sections.size());
  return 0;
}

const tools::Registrar reg("contact-sheet", "OUT.png [--data DIR] [--scale K] [--only TEXT] [--look N]  the doll in every item and every animation", Run);

}  // namespace
