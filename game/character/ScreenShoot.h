#pragma once
// The doll's snapshots: a square avatar picture (an archived look's thumbnail) and a
// full-screen picture with the current background (a photo for the device album). Each renders
// with a snapshot camera into an off-screen target at the end of the frame, reads the pixels
// back and hands them to the success callback, or calls the failure callback. The component
// sits on the doll's node; the doll's ScreenShoot operations forward here.
#include <functional>
#include <memory>

#include "engine/scene/Component.h"
#include "game/character/ScreenShootCamera.h"

namespace engine {
class Image;
class World;
}  // namespace engine

namespace SimpleDoll {

class DollScreenShoot : public engine::Component {
 public:
  using Success = std::function<void(std::shared_ptr<ShotTexture>)>;
  using Failure = std::function<void()>;
  static constexpr int kAvatarSize = 512;

  // Set by the scene (BuildSnapshotRig), except the clone.
  engine::Ref<ShootCamera> cameraScreenShootAva;
  engine::Ref<ShootCamera> cameraScreenShootFull;
  engine::Ref<ShootCamera> cameraClone;  // made on the first full-body snapshot, then kept
  engine::Ref<ShootCanvas> bgCanvas;
  engine::Ref<engine::Image> bgImg;

  // 512 x 512, framed by the avatar camera.
  void ScreenShoot(Success success, Failure failure);
  // UI_Width x UI_Height of the coordinator (the canvas size without one), with the snapshot
  // background; the background canvas goes back to the full camera afterwards in every case.
  void ScreenShootFullBody(Success success, Failure failure);
  // bgImg shows the coordinator's current background (when both exist).
  void SetBgToShoot();
  // The avatar snapshots' kept backdrop (none before the first).
  const engine::SnapshotBackdrop* AvatarBackdrop() const { return avatarBackdrop_.get(); }

 private:
  engine::Task Capture(std::shared_ptr<engine::SnapshotCamera> target, engine::Ref<ShootCamera> camera,
                       Success success, std::function<void()> endAction, Failure failure,
                       std::shared_ptr<bool> started);
  void Run(std::shared_ptr<engine::SnapshotCamera> target, engine::Ref<ShootCamera> camera, Success success,
           std::function<void()> endAction, Failure failure);
  std::shared_ptr<engine::SnapshotCamera> MakeTarget(int width, int height) const;

  std::shared_ptr<engine::SnapshotBackdrop> avatarBackdrop_;
};

// Builds the snapshot rig around a doll node placed under the world root: the avatar camera
// under the doll (framing the whole doll in a square), the full-screen camera at the world
// origin, and the hidden background canvas on the "Background" layer with its picture. Returns
// the component, added to the doll's node.
DollScreenShoot* BuildSnapshotRig(engine::Node* dollNode, engine::Node* worldRoot);

}  // namespace SimpleDoll
