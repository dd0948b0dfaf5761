#pragma once
// Photographs a scene: draws the chosen drawing layers of a World into an off-screen render
// target of a fixed pixel size and reads the pixels back, in a window or headless alike. The
// frame on screen is left as it was, so a capture may happen mid-frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Bitmap.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderTarget.h"

namespace engine {

class Renderer;
class World;

// Tightly packed 8-bit RGB rows, top row first.
struct RgbBitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3 bytes

  bool Empty() const { return width <= 0 || height <= 0 || rgb.empty(); }
  uint8_t* Pixel(int x, int y) { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
  const uint8_t* Pixel(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

// The bottom of a snapshot kept as a picture: the still pictures that open the lowest layer
// drawn (a screen's background, say), drawn once over the fill colour. Snapshots that share it
// and find the same draws (pictures, places, sizes, colours) under the same view copy it 1:1
// instead of scaling the pictures again, which gives the same pixels. Anything different draws
// it again. Only for opaque fill colours, so the kept picture is opaque.
class SnapshotBackdrop {
 public:
  size_t Renders() const { return renders_; }  // times it was drawn
  size_t Reuses() const { return reuses_; }    // times it was copied instead

 private:
  friend class SnapshotCamera;
  struct Draw {
    std::weak_ptr<Texture> texture;
    Color color;
    Affine2D transform;
    Rect local, src;
  };
  std::vector<Draw> draws_;
  Vec2 size_{0, 0}, centre_{0, 0};
  Color background_;
  std::unique_ptr<RenderTarget> picture_;
  size_t renders_ = 0, reuses_ = 0;
};

class SnapshotCamera {
 public:
  SnapshotCamera(Renderer& renderer, int width, int height);

  int Width() const { return target_.Width(); }
  int Height() const { return target_.Height(); }
  bool Valid() const { return target_.Valid(); }
  // Contents are lost; an invalid size makes captures fail (logged).
  void Resize(int width, int height);

  // The layout rectangle photographed (fitted whole into the picture, centred). Until set,
  // the renderer's current view size around the origin: what the screen shows.
  void SetView(Vec2 layoutSize, Vec2 layoutCentre = {0, 0});
  void ResetView() { customView_ = false; }

  // Drawing layers by name; none chosen draws every layer.
  void SetLayers(std::vector<std::string> names) { layers_ = std::move(names); }
  const std::vector<std::string>& Layers() const { return layers_; }

  // Fills the picture before drawing. Opaque by default, so RGB captures are well defined.
  Color background = Color::White();

  // False (with a log line, `out` emptied) when the target is invalid or cannot be read.
  bool Capture(World& world, RgbBitmap& out);
  // Straight RGBA, keeping the background's alpha where nothing was drawn.
  bool CaptureRgba(World& world, Bitmap& out);
  // The last capture, to draw as a texture.
  const TexturePtr& Texture() const { return target_.Texture(); }
  // Commands drawn by the last capture (tests and tools look at it).
  size_t LastDrawCount() const { return lastDraws_; }
  // Keeps the bottom of the picture in `backdrop` for the next capture sharing it (null: none).
  void ShareBackdrop(std::shared_ptr<SnapshotBackdrop> backdrop) { backdrop_ = std::move(backdrop); }

 private:
  // Draws the scene into the target and calls `read` while the target is current.
  bool Draw(World& world, const std::function<bool()>& read);
  bool ReadRgb(RgbBitmap& out);
  // Draws the first `count` commands of the sorted list from the backdrop, drawing the backdrop
  // first when it is not theirs. False when it cannot be used (then nothing was drawn).
  bool DrawBackdrop(size_t count, Vec2 size, Vec2 centre);

  Renderer* renderer_;
  RenderTarget target_;
  std::vector<std::string> layers_;
  bool customView_ = false;
  Vec2 viewSize_{0, 0}, viewCentre_{0, 0};
  DrawList list_;
  size_t lastDraws_ = 0;
  std::shared_ptr<SnapshotBackdrop> backdrop_;
  std::vector<uint32_t> argb_;  // read-back scratch
};

}  // namespace engine
