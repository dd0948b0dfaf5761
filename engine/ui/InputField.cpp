/*
 * Edits one string at its end and draws a caret after it. Typed text and keys come in through
 * OnTextInput and OnKey, which build a new string and hand it to SetText; that cuts it to the
 * limit, refreshes the label, placeholder and caret, then notifies listeners. Focus is requested
 * from the world's EventSystem, or taken directly when there is none. focused_ gates all typing
 * and the blinking.
 */
#include "engine/ui/InputField.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace engine {

namespace {

// Length of the well-formed UTF-8 sequence at s[i], or 0 when the byte starts none.
size_t SequenceLength(std::string_view s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  // The high bits of the first byte give the length: 0xC3 >> 5 is 0x6, so two bytes. A
  // continuation byte (0x80 to 0xBF) matches no case and gives 0.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  // A sequence cut off by the end of the string counts as none, which also keeps s[i + k] below in
  // bounds.
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

}  // namespace

size_t InputField::CharacterCount(std::string_view s) {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); ++count) {
    const size_t n = SequenceLength(s, i);
    // A malformed byte still advances by one, so the loop ends on any input.
    i += n ? n : 1;
  }
  return count;
}

// Steps over whole characters, so the cut never splits a sequence: with a limit of 2, "aéb" (4
// bytes) is cut to its first 3 bytes.
std::string InputField::Limited(std::string s) const {
  if (characterLimit <= 0) return s;
  size_t i = 0, count = 0;
  while (i < s.size() && count < static_cast<size_t>(characterLimit)) {
    const size_t n = SequenceLength(s, i);
    i += n ? n : 1;
    ++count;
  }
  s.resize(i);
  return s;
}

bool InputField::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(node());
}

void InputField::SetTextWithoutNotify(std::string text) {
  text_ = Limited(std::move(text));
  UpdateDisplay();
}

void InputField::SetText(std::string text) {
  std::string next = Limited(std::move(text));
  // Compared after the cut, so text that only overflows a full field raises no event.
  if (next == text_) return;
  text_ = std::move(next);
  UpdateDisplay();
  // The text and its display are already updated here, so a listener can read text() and see the
  // new value.
  onValueChanged.Invoke(text_);
}

void InputField::UpdateDisplay() {
  if (Text* t = textComponent.Get()) t->SetText(text_);
  // Must come before PlaceCaret, which reads the placeholder's active state to choose the caret's
  // spot.
  if (Text* p = placeholder.Get()) p->node().SetActive(text_.empty());
  PlaceCaret();
}

void InputField::SetPlatformTextInput(bool on) {
  // Headless tests run without video; text then arrives through the event system only.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (on) SDL_StartTextInput();
  else SDL_StopTextInput();
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  if (EventSystem* es = world().Get<EventSystem>()) {
    // OnDisable clears focused_ without telling the EventSystem, which may still hold this field
    // as selected; clearing it first makes the next call a real change.
    if (es->Selected() == this && !focused_) es->SetSelected(nullptr);  // stale focus after a disable
    es->SetSelected(this);
  } else {
    OnSelect();
  }
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  EventSystem* es = world().Get<EventSystem>();
  if (es && es->Selected() == this) es->SetSelected(nullptr);
  else OnDeselect();
}

void InputField::OnPointerClick(const PointerEvent&) { ActivateInputField(); }

void InputField::OnSelect() {
  if (focused_) return;
  focused_ = true;
  blinkStart_ = world().time.unscaledTime;
  SetPlatformTextInput(true);
  PlaceCaret();
}

void InputField::OnDeselect() {
  if (!focused_) return;
  // Cleared before onEndEdit runs, so a listener sees the field unfocused and a nested
  // DeactivateInputField returns at once.
  focused_ = false;
  SetPlatformTextInput(false);
  PlaceCaret();
  onEndEdit.Invoke(text_);
}

void InputField::OnDisable() {
  // Hidden mid-edit: drop the focus quietly.
  if (focused_) SetPlatformTextInput(false);
  focused_ = false;
  if (Node* c = caret_.Get()) c->SetActive(false);
}

// Collects the whole chunk in a copy and calls SetText once, so listeners hear at most one change
// per call.
void InputField::OnTextInput(std::string_view utf8) {
  if (!focused_) return;
  std::string next = text_;
  size_t count = CharacterCount(next);
  for (size_t i = 0; i < utf8.size();) {
    const size_t n = SequenceLength(utf8, i);
    if (n == 0) {  // malformed byte: dropped
      ++i;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const bool control = n == 1 && (c < 0x20 || c == 0x7F);
    if (!control) {
      // With a limit of 5 and 4 characters present, "xy" adds x and stops at y.
      if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
      next.append(utf8.substr(i, n));
      ++count;
    }
    i += n;
  }
  // Restarting the blink keeps the caret lit while the user types.
  blinkStart_ = world().time.unscaledTime;
  SetText(std::move(next));
}

void InputField::OnKey(int key) {
  if (!focused_) return;
  switch (key) {
    case SDLK_BACKSPACE: {
      if (text_.empty()) return;
      // Steps back over continuation bytes to the lead byte: for 61 C3 A9, end goes from 2 to 1
      // and "a" is left.
      size_t end = text_.size() - 1;
      while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
      // A lone continuation run (malformed) goes one byte at a time.
      if (SequenceLength(text_, end) != text_.size() - end) end = text_.size() - 1;
      blinkStart_ = world().time.unscaledTime;
      SetText(text_.substr(0, end));
      break;
    }
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_ESCAPE: DeactivateInputField(); break;
    default: break;
  }
}

// Creates the caret under the text's node on first focus, then reuses it. It runs again after each
// change of text or focus, since both move or hide the caret.
void InputField::PlaceCaret() {
  Text* t = textComponent.Get();
  if (!t) return;
  Node* c = caret_.Get();
  if (!c) {
    if (!focused_) return;
    c = t->node().AddChild("Caret");
    auto* img = c->AddComponent<Image>();
    img->raycastTarget = false;
    caret_ = Ref<Node>(c);
  }
  if (auto* img = c->GetComponent<Image>()) img->color = caretColor;
  const Rect r = t->node().LocalRect();
  // The caret goes where the text ends. Centred text 60 wide in a rectangle 200 wide starting at 0
  // ends at (200 + 60) / 2 = 130.
  float x = r.x + t->TextSize().x;
  if (t->alignment == TextAlign::Center) x = r.x + (r.w + t->TextSize().x) * 0.5f;
  else if (t->alignment == TextAlign::Right) x = r.x + r.w;
  // An empty field shows its placeholder: the caret waits just before the hint's first letter
  // (where typing begins to replace it), never in the middle of the hint's words.
  Text* p = placeholder.Get();
  if (text_.empty() && p && p->node().activeSelf() && !p->text().empty()) {
    const Rect pr = p->node().LocalRect();
    const float pw = p->TextSize().x;
    float px = pr.x;
    if (p->alignment == TextAlign::Center) px = pr.x + (pr.w - pw) * 0.5f;
    else if (p->alignment == TextAlign::Right) px = pr.x + pr.w - pw;
    // The placeholder has its own node, so the point goes through world space into the text's
    // space. If that transform has no inverse, x keeps the value found above.
    const Vec2 layout = p->node().WorldMatrix().TransformPoint2({px - caretWidth * 2, pr.y + pr.h * 0.5f});
    Vec2 local;
    if (t->node().WorldMatrix().InverseTransformPoint2(layout, &local)) x = std::max(r.x, local.x);
  }
  const float h = t->fontSize;
  float y = r.y + r.h * 0.5f;
  // y grows upwards, so the top line's centre lies half a line below r.y + r.h.
  if (t->verticalAlignment == Text::VerticalAlign::Top) y = r.y + r.h - h * 0.5f;
  else if (t->verticalAlignment == Text::VerticalAlign::Bottom) y = r.y + h * 0.5f;
  c->SetAnchor({0.5f, 0.5f});
  c->SetPivot({0.5f, 0.5f});
  c->SetSizeDelta({caretWidth, h});
  // Anchor and pivot are both centred, so the position is an offset from the rectangle's centre: x
  // 130 and caret width 4 in that 200 wide rectangle give 132 - 100 = 32.
  c->SetAnchoredPosition({x + caretWidth * 0.5f - (r.x + r.w * 0.5f), y - (r.y + r.h * 0.5f)});
  c->SetActive(focused_);
}

void InputField::Update() {
  Node* c = caret_.Get();
  if (!c || !focused_) return;
  // A rate of 0.85 gives a period of about 1.18 s, lit for the first half; a rate of 0 or less
  // leaves the caret steadily on.
  const float period = caretBlinkRate > 0 ? 1.0f / caretBlinkRate : 0;
  bool on = true;
  if (period > 0) {
    const double t = std::fmod(world().time.unscaledTime - blinkStart_, static_cast<double>(period));
    on = t < period * 0.5;
  }
  c->SetActive(on);
}

}  // namespace engine
