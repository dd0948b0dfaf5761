#pragma once
// The doll's snapshot cameras. A ShootCamera photographs chosen drawing layers of the scene into
// its output target when asked; its node places it: the framing rectangle is given in the node's
// own units around the node, so a camera under the doll follows the doll's place and size. A
// ShootCanvas is a canvas only its camera sees: hidden on screen, shown (sized to the camera's
// view) while that camera draws.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/camera/SnapshotCamera.h"
#include "engine/core/Bitmap.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/storage/ImageCodec.h"

namespace engine {
class Renderer;
}

namespace SimpleDoll {

// What a snapshot hands to its caller: the 24-bit picture read back and, when a renderer was
// at hand, a texture of it to show. The caller owns it.
struct ShotTexture {
  engine::RgbBitmap pixels;
  engine::TexturePtr texture;

  int width() const { return pixels.width; }
  int height() const { return pixels.height; }
  bool Empty() const { return pixels.Empty(); }
  // RGBA with alpha 255 (for resizing and coding).
  engine::Bitmap ToRgba() const;
  // Nothing when the picture is empty or the encoder fails (logged).
  std::optional<std::string> EncodeJpeg(int quality = engine::codec::kDefaultJpegQuality) const;
};

class ShootCamera : public engine::Component {
 public:
  // Framing in the node's own units, centred on the node. Zero: what the screen shows (the
  // renderer's view, centred on the layout origin).
  engine::Vec2 frameSize{0, 0};
  // Drawing layers photographed, in the world's layer order; none: every layer.
  std::vector<std::string> layers;
  // Fills the picture where nothing is drawn.
  engine::Color background = engine::Color::FromHex("#FFF6EC");
  // The output target; none between snapshots.
  std::shared_ptr<engine::SnapshotCamera> targetTexture;

  // The same settings (not the output) as `other`.
  void CopySettings(const ShootCamera& other);
  // The layout rectangle photographed now: size and centre.
  engine::Vec2 ViewSize() const;
  engine::Vec2 ViewCentre() const;
  // Draws the scene into the output and reads it back. False (logged, `out` emptied) without an
  // output or a renderer that can read it.
  bool Render(engine::RgbBitmap& out);
};

class ShootCanvas : public engine::Component {
 public:
  engine::Ref<ShootCamera> worldCamera;
};

}  // namespace SimpleDoll
