#include "game/debug/FpsMeter.h"

#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/ui/kit/UiKit.h"

namespace game::debug {

int FpsMeter::Rate(long long frames, double seconds) {
  if (!(seconds > 0) || frames <= 0) return 0;
  // nearbyint follows the default rounding mode: to nearest, ties to even.
  return static_cast<int>(std::nearbyint(static_cast<double>(frames) / seconds));
}

std::string FpsMeter::Format(int fps) { return "FPS: " + std::to_string(fps); }

FpsMeter* FpsMeter::Create(engine::Node* canvas) {
  engine::Text* text = CoreUI::kit::AddLabel(canvas, "FpsMeter", Format(0), 50, {150, 50}, {-250, -10}, false);
  engine::Node* n = &text->node();
  n->SetAnchor({1, 1});
  n->SetPivot({0, 1});
  auto* meter = n->AddComponent<FpsMeter>();
  meter->label = text;
  return meter;
}

void FpsMeter::Mark() {
  const auto& t = node().world().time;
  markFrame_ = t.frameCount;
  markTime_ = t.realtimeSinceStartup;
}

void FpsMeter::OnEnable() { Mark(); }

void FpsMeter::Update() {
  const auto& t = node().world().time;
  const double span = t.realtimeSinceStartup - markTime_;
  // A little slack so a span of whole frames that adds up to the interval counts as reaching it.
  if (span + 1e-6 < interval) return;
  shown_ = Rate(t.frameCount - markFrame_, span);
  if (label) label->SetText(Format(shown_));
  Mark();
}

}  // namespace game::debug
