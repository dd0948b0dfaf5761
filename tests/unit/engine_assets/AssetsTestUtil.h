#pragma once
// Shared helpers of the asset tests: a scratch data folder, generated pictures, captured log
// lines and a texture factory that needs no renderer.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Bitmap.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"

namespace engine::testutil {

// A fresh folder under the system temp folder, removed with the object.
struct ScratchDir {
  std::filesystem::path path;
  ScratchDir() {
    static std::atomic<int> counter{0};
    path = std::filesystem::temp_directory_path() /
           ("pastelia-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string str() const { return path.string(); }
  void Write(const std::string& rel, const std::string& bytes) const {
    const auto full = path / rel;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << bytes;
  }
};

inline Bitmap Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  Bitmap img;
  img.Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.Pixel(x, y);
      p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    }
  return img;
}

// Writes a picture as PNG (or JPEG when the name ends in .jpg).
inline bool SavePicture(const Bitmap& img, const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(img.rgba.data()), img.width, img.height,
                                                      32, img.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  const bool jpg = file.extension() == ".jpg";
  const int rc = jpg ? IMG_SaveJPG(s, file.c_str(), 90) : IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
  return rc == 0;
}

// Every log line written while it lives.
struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    log::SetCaptureSink([](log::Level, std::string_view m, void* u) {
      static_cast<LogCapture*>(u)->lines.emplace_back(m);
    }, this);
  }
  ~LogCapture() { log::SetCaptureSink(nullptr, nullptr); }
  bool Has(std::string_view part) const {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

// Textures without a GPU: the size and name are all the loader's users look at here.
struct FakeTextures {
  int made = 0;
  std::vector<std::string> names;
  auto Factory() {
    return [this](const Bitmap& img, const std::string& name) -> TexturePtr {
      ++made;
      names.push_back(name);
      return std::make_shared<Texture>(nullptr, img.width, img.height, name);
    };
  }
};

// One whole frame in the engine's order.
inline void Frame(World& w, double& clock) {
  clock += 1.0 / 60;
  w.BeginFrame(clock);
  w.RunUpdate();
  w.RunCoroutines();
  w.RunLateUpdate();
  w.RunEndOfFrame();
}

}  // namespace engine::testutil
