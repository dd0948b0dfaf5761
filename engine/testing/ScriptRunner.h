#pragma once
// Play scripts: plain text, one command a line, '#' starts a comment. Commands run one after
// another on the virtual clock; the first line that does not hold stops the run with
// "line N: <why>". Programs add their own commands beside the built-in ones.
//
// Built in: wait SECONDS | frames N | tap NODE | tap-xy X Y | type TEXT |
//           expect active NODE | expect inactive NODE | expect none NODE | expect text NODE "TEXT" |
//           focus lost|gained | pause on|off | screenshot FILE | dump-tree |
//           hover NODE | right-click NODE | hold NODE SECONDS | drop FILE | expect pointer hand|arrow | expect fullscreen on|off |
//           expect scroll NODE H V (the ScrollRect's normalised position; each of H and V is a
//           number (within 0.02), <N, >N or - for any)
// NODE is the rest of the line (names may hold spaces), or what stands before a quoted text.
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/testing/Driver.h"

namespace engine::testing {

struct ScriptLine {
  int number = 0;
  std::string command;  // the command words, e.g. "expect text"
  std::string args;     // the rest of the line, trimmed
};

// Splits `NODE "TEXT"` into its two parts; false when the quotes are missing.
bool SplitQuoted(const std::string& args, std::string* before, std::string* quoted);

class ScriptRunner {
 public:
  // A command returns true when its line held; otherwise it explains in `why`.
  using Command = std::function<bool(Driver&, const std::string& args, std::string* why)>;

  explicit ScriptRunner(Driver& driver);
  // Registers a command by its words ("expect screen"); the longest matching words win.
  void Add(std::string words, Command command);

  // Parses the text; false (with the bad line in error()) for an unknown command.
  bool Load(std::string_view text);
  bool LoadFile(const std::string& path);
  // Runs every loaded line; output (screenshots, dump-tree, failures) goes to `out`.
  bool Run(std::ostream& out);
  const std::string& error() const { return error_; }
  // The base folder for relative screenshot paths (the script's folder by default: no,
  // the working directory; set it explicitly when needed).
  void SetOutputDir(std::string dir) { outputDir_ = std::move(dir); }
  std::string ResolveOutput(const std::string& path) const;

 private:
  bool Match(const std::string& line, std::string* words, std::string* args) const;

  Driver& driver_;
  std::map<std::string, Command> commands_;
  std::vector<ScriptLine> lines_;
  std::string error_;
  std::string outputDir_;
  std::ostream* out_ = nullptr;
};

}  // namespace engine::testing
