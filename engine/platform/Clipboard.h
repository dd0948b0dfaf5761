#pragma once
// The system clipboard for text, with a copy of its own: where there is no system clipboard
// (headless runs, the dummy video driver) or it fails, the copy answers, so copy and paste keep
// working inside the program. `systemClipboard` false keeps to the copy (play scripts, whose
// runs must not depend on what another program put on the desktop's clipboard).
#include <string>

namespace engine {

class Clipboard {
 public:
  explicit Clipboard(bool systemClipboard = true) : system_(systemClipboard) {}

  void SetText(const std::string& text);
  // The clipboard's text; empty when it holds none.
  std::string GetText() const;

 private:
  bool system_;
  std::string copy_;
};

}  // namespace engine
