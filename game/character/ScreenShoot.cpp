/*
 * Takes a snapshot request through to exactly one outcome callback in the usual course. A public
 * method makes an off-screen target and hands it with a camera to Run, which starts the Capture
 * coroutine; that switches the camera on, waits for the end of the frame, renders and reports. The
 * cameras are shared state, inactive and without a target between captures, and CaptureGuard
 * brings them back to that. The rig builder at the end creates the cameras and the background
 * canvas that the captures depend on, so it must run first.
 */
#include "game/character/ScreenShoot.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "game/ui/manager/UIManager.h"

namespace SimpleDoll {

namespace {

// An exception stops here and is logged, so a throwing callback can't skip the clean-up after it.
// That also matters because CaptureGuard reaches this from its destructor, where an escaping
// exception would end the program. An empty function is simply skipped.
void Call(const std::function<void()>& f, const char* what) {
  if (!f) return;
  try {
    f();
  } catch (const std::exception& e) {
    engine::log::Error("snapshot: the {} failed: {}", what, e.what());
  } catch (...) {
    engine::log::Error("snapshot: the {} failed", what);
  }
}

void Deactivate(ShootCamera* camera) {
  if (camera && camera->HasNode()) camera->node().SetActive(false);
}

// Puts the camera back as it is between snapshots, whatever ended the capture: inactive, no
// output, the end action run once.
struct CaptureGuard {
  // Looked up again in Finish, since the camera can go away while the capture waits; the end
  // action runs even then.
  engine::Ref<ShootCamera> camera;
  std::function<void()> endAction;
  bool done = false;
  void Finish() {
    if (done) return;
    // Set before the work, so the explicit Finish and the later destructor run the end action once
    // between them.
    done = true;
    if (ShootCamera* c = camera.Get()) {
      c->targetTexture.reset();
      Deactivate(c);
    }
    Call(endAction, "end action");
  }
  // Covers the exits that don't reach an explicit Finish, such as the coroutine being destroyed
  // while it is suspended at the frame end.
  ~CaptureGuard() { Finish(); }
};

}  // namespace

// Null means there is no renderer. An exception from building the target passes through to the
// caller, and both snapshot methods catch it and report failure.
std::shared_ptr<engine::SnapshotCamera> DollScreenShoot::MakeTarget(int width, int height) const {
  auto* renderer = world().Get<engine::Renderer>();
  if (!renderer) {
    engine::log::Warn("snapshot: no renderer to draw into");
    return nullptr;
  }
  return std::make_shared<engine::SnapshotCamera>(*renderer, width, height);
}

// Capture calls this for every snapshot, so the picture follows a background changed since the
// last one. Without a coordinator the image keeps the sprite it had.
void DollScreenShoot::SetBgToShoot() {
  engine::Image* img = bgImg.Get();
  if (!img) return;
  auto* ui = CoreUI::UIManager::Instance();
  if (!ui) return;
  img->sprite = ui->GetBG();
  // No current background: let the canvas below show rather than a blank sheet.
  img->SetEnabled(img->sprite != nullptr);
}

// Failures before Run call only the failure callback: no camera has been touched yet, and this
// snapshot has no end action.
void DollScreenShoot::ScreenShoot(Success success, Failure failure) {
  std::shared_ptr<engine::SnapshotCamera> target;
  try {
    target = MakeTarget(kAvatarSize, kAvatarSize);
  } catch (const std::exception& e) {
    engine::log::Error("snapshot: no avatar target: {}", e.what());
    Call(failure, "failure callback");
    return;
  }
  if (!target) {
    Call(failure, "failure callback");
    return;
  }
  // Saves in a row photograph the doll over the same background: its scaled picture is kept.
  if (!avatarBackdrop_) avatarBackdrop_ = std::make_shared<engine::SnapshotBackdrop>();
  target->ShareBackdrop(avatarBackdrop_);
  Run(std::move(target), cameraScreenShootAva, std::move(success), {}, std::move(failure));
}

void DollScreenShoot::ScreenShootFullBody(Success success, Failure failure) {
  engine::Ref<ShootCanvas> canvas = bgCanvas;
  engine::Ref<ShootCamera> full = cameraScreenShootFull;
  // Whatever happens, the background canvas renders with the full camera again.
  auto restore = [canvas, full] {
    if (ShootCanvas* c = canvas.Get()) c->worldCamera = full;
  };
  try {
    // The clone takes its place, layer and settings from the full camera once. Later changes to
    // that camera don't reach a clone already made.
    if (!cameraClone) {
      ShootCamera* source = full.Get();
      if (!source) {
        engine::log::Warn("snapshot: no full-screen camera to copy");
        Call(failure, "failure callback");
        return;
      }
      engine::Node* parent = source->node().parent();
      engine::Node* n = parent ? parent->AddChild("cameraClone") : world().CreateRoot("cameraClone");
      // Kept inactive like the other snapshot cameras; Capture activates it for its own frame.
      n->SetActive(false);
      n->SetLocalPosition(source->node().localPosition());
      n->SetLocalScale(source->node().localScale());
      n->SetLayer(source->node().layer());
      auto* clone = n->AddComponent<ShootCamera>();
      clone->CopySettings(*source);
      cameraClone = clone;
    }
    // Render shows only canvases whose worldCamera is the camera drawing. Left on the full camera,
    // the background canvas would stay hidden from the clone.
    if (ShootCanvas* c = canvas.Get()) c->worldCamera = cameraClone;
    // These values survive only with neither coordinator nor renderer, and then MakeTarget returns
    // null and the request fails.
    float w = 1080, h = 1920;
    if (auto* ui = CoreUI::UIManager::Instance()) {
      w = ui->UI_Width;
      h = ui->UI_Height;
    } else if (auto* r = world().Get<engine::Renderer>()) {
      w = r->ViewSize().x;
      h = r->ViewSize().y;
    }
    auto target = MakeTarget(static_cast<int>(w), static_cast<int>(h));
    if (!target) {
      restore();
      Call(failure, "failure callback");
      return;
    }
    // The restore step is passed as a copy, so the handler below can still call it if starting
    // throws.
    Run(std::move(target), cameraClone, std::move(success), restore, std::move(failure));
  } catch (const std::exception& e) {
    engine::log::Error("snapshot: the full-body snapshot could not start: {}", e.what());
    restore();
    Call(failure, "failure callback");
  }
}

// Tells through the shared flag whether Capture ran at all: its first statement sets the flag
// before anything can suspend it. If the flag is still false no CaptureGuard exists, so the
// clean-up and both callbacks are done here. That is why the end action and the failure callback
// are copied into the coroutine, not moved.
void DollScreenShoot::Run(std::shared_ptr<engine::SnapshotCamera> target, engine::Ref<ShootCamera> camera,
                          Success success, std::function<void()> endAction, Failure failure) {
  auto started = std::make_shared<bool>(false);
  StartCoroutine(Capture(std::move(target), camera, std::move(success), endAction, failure, started));
  if (!*started) {
    // The routine could not run (the doll is inactive): fail as a set-up failure.
    Deactivate(camera.Get());
    Call(failure, "failure callback");
    Call(endAction, "end action");
  }
}

engine::Task DollScreenShoot::Capture(std::shared_ptr<engine::SnapshotCamera> target,
                                      engine::Ref<ShootCamera> camera, Success success,
                                      std::function<void()> endAction, Failure failure,
                                      std::shared_ptr<bool> started) {
  *started = true;
  // Made before the checks, so every exit from here on restores the camera and runs the end
  // action.
  CaptureGuard guard{camera, std::move(endAction)};
  if (!target || !target->Valid() || !camera) {
    engine::log::Warn("snapshot: {} missing", camera ? "render target" : "camera");
    Deactivate(camera.Get());
    Call(failure, "failure callback");
    guard.Finish();
    co_return;
  }
  SetBgToShoot();
  camera->node().SetActive(true);
  camera->targetTexture = target;

  auto frameEnd = engine::EndOfFrame();
  // The camera may be gone after this wait, so the code below asks the reference again and tests
  // the result.
  co_await frameEnd;

  std::shared_ptr<ShotTexture> shot;
  try {
    ShootCamera* cam = camera.Get();
    if (cam) {
      // Another snapshot of this frame may have given the shared camera its own target.
      cam->targetTexture = target;
      auto tex = std::make_shared<ShotTexture>();
      if (cam->Render(tex->pixels)) {
        // The target is this snapshot's alone and holds the picture just read: it is the
        // texture, with no second upload of the same pixels.
        tex->texture = target->Texture();
        shot = std::move(tex);
      }
    }
  } catch (const std::exception& e) {
    engine::log::Error("snapshot: reading the picture failed: {}", e.what());
    shot.reset();
  }
  // The camera is released before the callback runs, so the callback finds it inactive and without
  // an output.
  if (ShootCamera* cam = camera.Get()) {
    cam->targetTexture.reset();
    Deactivate(cam);
  }
  // A success callback that throws is logged and not followed by the failure callback, as the
  // picture itself was delivered.
  if (shot) {
    try {
      if (success) success(shot);
    } catch (const std::exception& e) {
      engine::log::Error("snapshot: the success callback failed: {}", e.what());
    }
  } else {
    Call(failure, "failure callback");
  }
  // Runs the end action now, after the callback, without waiting for the coroutine's frame to be
  // destroyed.
  guard.Finish();
}

// ---- the rig ----------------------------------------------------------------------------

DollScreenShoot* BuildSnapshotRig(engine::Node* dollNode, engine::Node* worldRoot) {
  if (!dollNode) return nullptr;
  engine::World& w = dollNode->world();
  const std::vector<std::string> layers{"Background", "Character"};

  // The doll is about 11.5 of its own units tall from the feet up; the square takes all of it.
  engine::Node* ava = dollNode->AddChild("cameraScreenShootAva");
  ava->SetSizeDelta({0, 0});
  ava->SetLocalPosition({0, 5.9f, 0});
  auto* avaCam = ava->AddComponent<ShootCamera>();
  // With the centre at 5.9 the square reaches from 5.9 - 6.2 = -0.3 to 5.9 + 6.2 = 12.1, which
  // leaves 0.3 units below the feet and 0.6 above a height of 11.5.
  avaCam->frameSize = {12.4f, 12.4f};
  avaCam->layers = layers;
  avaCam->background = engine::Color::FromHex("#FFD6E0");
  ava->SetActive(false);

  // Without a world root the camera goes beside the doll, and if the doll has no parent it becomes
  // a root itself.
  engine::Node* fullParent = worldRoot ? worldRoot : dollNode->parent();
  engine::Node* full = fullParent ? fullParent->AddChild("cameraScreenShootFull") : w.CreateRoot("cameraScreenShootFull");
  full->SetSizeDelta({0, 0});
  auto* fullCam = full->AddComponent<ShootCamera>();
  // The frame size stays zero, so this camera and the clone copied from it photograph the
  // renderer's whole view about the origin.
  fullCam->layers = layers;
  full->SetActive(false);

  // Above the screen's own background canvas, under the doll.
  engine::Node* canvasNode = w.CreateRoot("SnapshotBgCanvas");
  canvasNode->SetActive(false);
  canvasNode->SetLayer(w.Layer("Background"));
  canvasNode->AddComponent<engine::Canvas>()->sortingOrder = -5;
  auto* canvas = canvasNode->AddComponent<ShootCanvas>();
  canvas->worldCamera = fullCam;
  engine::Node* imgNode = canvasNode->AddChild("bgImg");
  imgNode->StretchToParent();
  auto* img = imgNode->AddComponent<engine::Image>();
  img->raycastTarget = false;
  // The picture is stretched to the canvas, so no strip of the view is left uncovered when the
  // proportions differ.
  img->preserveAspect = false;

  auto* shoot = dollNode->AddComponent<DollScreenShoot>();
  shoot->cameraScreenShootAva = avaCam;
  shoot->cameraScreenShootFull = fullCam;
  shoot->bgCanvas = canvas;
  shoot->bgImg = img;
  return shoot;
}

}  // namespace SimpleDoll
