#pragma once
// The versus sequence between the draw and the dress-up screen: two slanted banners sweep in,
// the plates fly in from opposite corners and bounce, the names light up, V and S slam together,
// then the screen splits and its halves slide apart over the dress-up screen. No buttons.
#include "engine/core/Coroutine.h"
#include "engine/scene/Component.h"

class TripleVFXController;

namespace engine {
class CanvasGroup;
class Image;
class Node;
}  // namespace engine

namespace CoreUI {

class PKAvatarItem;
class SingleVFXController;

class PKScreen : public engine::Component {
 public:
  // ---- set by the layout ----
  engine::Ref<engine::Node> leftBGRect, rightBGRect;
  engine::Ref<PKAvatarItem> leftAvatar, rightAvatar;
  engine::Ref<engine::Image> vsBG, lightImg;
  engine::Ref<engine::Node> vRect, sRect;
  engine::Ref<engine::Node> leftFinal, rightFinal;
  engine::Ref<engine::CanvasGroup> leftName, rightName, vsGroup;
  engine::Ref<TripleVFXController> vsVfx;
  engine::Ref<SingleVFXController> vsFlash;

  void Show();
  void SetDefault();
  // Where the upper banner starts: one canvas width off-screen on a 1440-wide canvas, further
  // by half the difference on narrower ones.
  static float BannerStartX(float canvasWidth) { return (1440 - canvasWidth) * 0.5f + canvasWidth; }
  // Whether the sequence is running (from Show until the halves have slid away).
  bool IsRunning() const { return running_; }

 protected:
  void LateUpdate() override;

 private:
  engine::Task Sequence();
  void Step1();
  void Step2();
  void Step3();
  void Step4();
  engine::Task CloseScreen();
  void SetThemeBackground();
  float W() const;
  float H() const;

  engine::RoutineHandle sequence_;
  bool running_ = false;
  bool closing_ = false;
};

// The intro's layout, registered under "pkScr".
engine::Node* BuildPKScreen(engine::Node* parent);

}  // namespace CoreUI
