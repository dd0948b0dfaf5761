#pragma once
// A single-line text entry. A tap focuses it (and opens the platform's text input); typed text
// is appended up to characterLimit characters (code points, not bytes), backspace removes the
// last character, Enter or a tap anywhere else ends the editing. A caret blinks at the end of
// the text while focused; the placeholder shows while the text is empty, with the caret just
// before its first letter.
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Image;

class InputField : public Component, public IPointerClickHandler, public ITextInputHandler {
 public:
  Ref<Text> textComponent;
  Ref<Text> placeholder;
  int characterLimit = 0;  // 0: no limit
  bool interactable = true;
  Color caretColor = Color::Black();
  float caretWidth = 4;
  float caretBlinkRate = 0.85f;  // blinks per second
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Cut to the limit; listeners hear of a change.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  bool isFocused() const { return focused_; }
  bool IsInteractable() const;

  // Takes the keyboard focus, as a tap does.
  void ActivateInputField();
  // Ends editing (onEndEdit fires), as Enter does.
  void DeactivateInputField();

  void OnPointerClick(const PointerEvent& e) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnTextInput(std::string_view utf8) override;
  void OnKey(int sdlKeycode) override;

  // Characters (code points) in a UTF-8 string; malformed bytes count as one each.
  static size_t CharacterCount(std::string_view utf8);

 protected:
  void Start() override { UpdateDisplay(); }
  void Update() override;
  void OnDisable() override;

 private:
  void UpdateDisplay();
  void PlaceCaret();
  std::string Limited(std::string s) const;
  void SetPlatformTextInput(bool on);

  std::string text_;
  bool focused_ = false;
  double blinkStart_ = 0;
  Ref<Node> caret_;
};

}  // namespace engine
