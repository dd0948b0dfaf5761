#pragma once
// A tappable button: listeners run on click while it is interactable (its own flag and every
// CanvasGroup above it). While held it shrinks to pressedScale and grows back on release; when
// not interactable its graphic shows the disabled tint. The graphic is the node's own Graphic
// unless targetGraphic says otherwise.
#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IAlternateClickHandler {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;
  Color normalTint = Color::White();
  Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
  float pressedScale = 0.9f;
  float pressSeconds = 0.08f;  // time to shrink or to grow back (real time)
  UiEvent<> onClick;
  // The second action (right click, or held `holdSeconds` of real time): only buttons that have
  // listeners take it, and a hold that fired it is not also a click.
  UiEvent<> onAlternate;
  float holdSeconds = 0.5f;

  int AddListener(std::function<void()> fn) { return onClick.AddListener(std::move(fn)); }
  bool RemoveListener(int id) { return onClick.RemoveListener(id); }
  void RemoveAllListeners() { onClick.RemoveAllListeners(); }

  bool IsInteractable() const;
  bool IsPressed() const { return pressed_; }

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerClick(const PointerEvent& e) override;
  bool AcceptsClicks() const override { return IsInteractable(); }
  bool OnAlternateClick() override;
  bool ShowsHand() const override;

 protected:
  void Awake() override;
  void Start() override { ApplyTint(); }
  void Update() override;
  void OnDisable() override;

 private:
  void ApplyTint();
  bool pressed_ = false;
  bool alternateFired_ = false;
  float held_ = 0;
  float press_ = 0;  // 0 at rest, 1 fully pressed
  Vec3 restScale_{1, 1, 1};
};

}  // namespace engine
