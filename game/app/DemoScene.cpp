// A small living scene for the engine before the game's screens exist: a pastel backdrop,
// a title, a springy button that counts taps, and hearts that float up on a routine.
#include <string>

#include "engine/app/App.h"
#include "engine/assets/DataFolder.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/app/Boot.h"

namespace game {

namespace {

using engine::Color;
using engine::Node;
using engine::Vec2;

std::string FontPath(const Session& s, const char* file, const char* systemFallback) {
  if (s.data)
    if (auto p = s.data->Resolve(std::string("Fonts/") + file); p && s.data->Exists(std::string("Fonts/") + file)) return *p;
  return systemFallback;
}

// A plain coloured rectangle that lets taps through, so decoration laid over the canvas cannot
// swallow a press. A caller that wants taps switches raycastTarget back on, as the button does.
Node* Box(Node* parent, const char* name, Vec2 size, Vec2 pos, Color c) {
  Node* n = parent->AddChild(name);
  n->SetSizeDelta(size);
  n->SetAnchoredPosition(pos);
  auto* img = n->AddComponent<engine::Image>();
  img->color = c;
  img->raycastTarget = false;
  return n;
}

// The text fills its parent and centres there, so the parent's size and position place it. It
// takes no taps either, which keeps a button pressable under its own label.
engine::Text* Label(Node* parent, const char* name, const std::string& text, float size, Color c, const std::string& font) {
  Node* n = parent->AddChild(name);
  n->StretchToParent();
  auto* t = n->AddComponent<engine::Text>();
  t->SetText(text);
  t->font = font;
  t->fontSize = size;
  t->color = c;
  t->alignment = engine::TextAlign::Center;
  t->raycastTarget = false;
  return t;
}

// Rising hearts: one every 0.6 s, drifting up while fading.
engine::Task FloatHearts(Node* field) {
  engine::World& w = field->world();
  // No end condition: the loop runs as long as the coroutine does. The wait comes first, so the
  // first heart appears after 0.6 s; at 4 s of life each, six or seven are up at once.
  for (int i = 0;; ++i) {
    auto wait = engine::WaitSeconds(0.6f);
    co_await wait;
    const float x = w.visualRandom.Range(-420.0f, 420.0f);
    Node* heart = Box(field, "heart", {46, 46}, {x, -900}, Color::FromHex("#FF6FA5"));
    heart->SetLocalEulerAngles({0, 0, 45});
    engine::AnchorMove(heart, {x + w.visualRandom.Range(-80.0f, 80.0f), 900}, 4.0f).SetEase(engine::Ease::OutSine);
    auto* img = heart->GetComponent<engine::Image>();
    // The fade works through a bare image pointer, so the heart has to live until the tween ends;
    // its completion is what destroys the node. Rise and fade both last 4 s, so a heart vanishes
    // just as it arrives.
    std::function<float()> get = [img] { return img->color.a; };
    std::function<void(float)> set = [img](float a) { img->color.a = a; };
    engine::To(w, get, set, 0.0f, 4.0f)
        .SetTarget(img)
        .OnComplete([heart] { heart->world().Destroy(heart); });
  }
}

}  // namespace

void BuildDemoScene(engine::App& app, const Session& session) {
  const std::string display = FontPath(session, "Comfortaa-Bold.ttf", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf");
  const std::string body = FontPath(session, "Quicksand-Medium.ttf", "/usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf");

  Node* canvas = app.CreateCanvas("DemoScreen", 0);
  Node* bg = canvas->AddChild("background");
  bg->StretchToParent();
  bg->AddComponent<engine::Image>()->color = Color::FromHex("#FFD6E0");
  bg->GetComponent<engine::Image>()->raycastTarget = false;
  Box(canvas, "glowTop", {1400, 900}, {0, 700}, Color::FromHex("#E4D4FF"));
  Box(canvas, "glowBottom", {1400, 700}, {0, -800}, Color::FromHex("#CFF5E7"));

  // Added after the glows and before the title and button, so hearts pass over the backdrop and
  // behind the rest.
  Node* hearts = canvas->AddChild("hearts");
  hearts->StretchToParent();

  Node* title = canvas->AddChild("demoTitle");
  title->SetSizeDelta({1000, 220});
  title->SetAnchoredPosition({0, 520});
  Label(title, "label", "Pastelia", 150, Color::FromHex("#5B3A63"), display);

  Node* count = canvas->AddChild("tapCount");
  count->SetSizeDelta({800, 100});
  count->SetAnchoredPosition({0, -420});
  auto* countText = count->AddComponent<engine::Text>();
  countText->SetText("Taps: 0");
  countText->font = body;
  countText->fontSize = 64;
  countText->color = Color::FromHex("#5B3A63");
  countText->alignment = engine::TextAlign::Center;
  countText->raycastTarget = false;

  Node* btn = Box(canvas, "pulseBtn", {520, 170}, {0, -160}, Color::FromHex("#FF6FA5"));
  btn->GetComponent<engine::Image>()->raycastTarget = true;
  auto* button = btn->AddComponent<engine::Button>();
  Label(btn, "label", "Tap me", 72, Color::White(), display);
  // Shared, because the listener outlives this function and the count must persist between taps.
  auto taps = std::make_shared<int>(0);
  button->AddListener([countText, taps, btn] {
    *taps += 1;
    countText->SetText("Taps: " + std::to_string(*taps));
    // A quick second tap can land while the button is still settling: earlier tweens are ended
    // first, so none fights the new one over the scale. The button then jumps to 1.15 and returns
    // to 1 in 0.45 s, OutBack dipping slightly below 1 on the way.
    engine::KillTweensOf(btn->world(), btn, false);
    btn->SetLocalScale(1.15f);
    engine::Scale(btn, 1.0f, 0.45f).SetEase(engine::Ease::OutBack);
  });

  // A slow breathing pulse on the title, forever.
  engine::Scale(title, 1.06f, 1.2f).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
  hearts->StartCoroutine(FloatHearts(hearts));
}

}  // namespace game
