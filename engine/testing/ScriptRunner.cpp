/*
 * Turns a plain-text script into Driver calls. The constructor fills a table from command words to
 * handlers, Load matches each line against that table and stores the words and arguments, and Run
 * looks the handlers up again and calls them in order until one fails. Commands added by a program
 * must therefore be registered before Load, or their lines are reported as unknown. Load and Run
 * both leave the failing line's number and reason in error_.
 */
#include "engine/testing/ScriptRunner.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine::testing {

namespace {
std::string Trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return std::string(s.substr(a, b - a));
}

// Accepts the text only if strtod consumes all of it: "1.5" passes, while "1.5s" stops at 's' and
// fails. The empty check is needed because strtod on "" also ends on the terminator.
bool ParseNumber(const std::string& s, double* out) {
  char* end = nullptr;
  *out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0';
}
}  // namespace

// Takes the first and the last quote as the delimiters, so quotes inside the text survive: `Title
// "Say "hi""` gives `Title` and `Say "hi"`. A single quote makes open and close equal and is
// refused. The quoted part is not trimmed, and anything but blanks after the closing quote fails
// the split.
bool SplitQuoted(const std::string& args, std::string* before, std::string* quoted) {
  const size_t open = args.find('"');
  const size_t close = args.rfind('"');
  if (open == std::string::npos || close == open) return false;
  *before = Trim(args.substr(0, open));
  *quoted = args.substr(open + 1, close - open - 1);
  return Trim(args.substr(close + 1)).empty();
}

ScriptRunner::ScriptRunner(Driver& driver) : driver_(driver) {
  Add("wait", [](Driver& d, const std::string& a, std::string* why) {
    double s;
    if (!ParseNumber(a, &s) || s < 0) return *why = "wait needs seconds, got '" + a + "'", false;
    d.Advance(s);
    return true;
  });
  Add("frames", [](Driver& d, const std::string& a, std::string* why) {
    double n;
    if (!ParseNumber(a, &n) || n < 0) return *why = "frames needs a count, got '" + a + "'", false;
    // The cast drops a fraction, so "frames 2.9" runs two frames.
    d.Frames(static_cast<int>(n));
    return true;
  });
  Add("tap", [](Driver& d, const std::string& a, std::string* why) { return d.Tap(a, why); });
  Add("tap-xy", [](Driver& d, const std::string& a, std::string* why) {
    std::istringstream in(a);
    float x, y;
    if (!(in >> x >> y)) return *why = "tap-xy needs X Y in layout units", false;
    d.TapAt({x, y});
    return true;
  });
  Add("type", [](Driver& d, const std::string& a, std::string*) {
    d.Type(a);
    return true;
  });
  // Builds both handlers from one body that differs only in the wanted state. A node that cannot
  // be found fails either way, with the reason left by Find.
  auto expectActive = [](bool want) {
    return [want](Driver& d, const std::string& a, std::string* why) {
      Node* n = d.Find(a, why);
      if (!n) return false;
      if (n->activeInHierarchy() != want) {
        *why = "'" + n->Path() + "' is " + (n->activeInHierarchy() ? "active" : "inactive");
        return false;
      }
      return true;
    };
  };
  Add("expect active", expectActive(true));
  Add("expect inactive", expectActive(false));
  // No node of that name (or at that path) is on screen; unlike `expect inactive` it also holds
  // when there is none at all, for things made only on demand.
  Add("expect none", [](Driver& d, const std::string& a, std::string* why) {
    std::vector<Node*> found;
    // A slash marks the argument as a path, which names one node; a bare name is checked against
    // all nodes that FindAll returns.
    if (a.find('/') != std::string::npos) {
      if (Node* n = d.app().world().Find(a)) found.push_back(n);
    } else {
      found = d.app().world().FindAll(a);
    }
    for (Node* n : found) {
      // A node already being destroyed does not count as on screen, even if it still reports
      // itself active.
      if (!n->IsDestroying() && n->activeInHierarchy()) {
        *why = "'" + n->Path() + "' is active";
        return false;
      }
    }
    return true;
  });
  Add("expect text", [](Driver& d, const std::string& a, std::string* why) {
    std::string name, want;
    if (!SplitQuoted(a, &name, &want)) return *why = "expect text needs NODE \"TEXT\"", false;
    Node* n = d.Find(name, why);
    if (!n) return false;
    auto* t = n->GetComponent<Text>();
    if (!t) return *why = "'" + n->Path() + "' has no text", false;
    if (t->text() != want) return *why = "'" + n->Path() + "' shows \"" + t->text() + "\"", false;
    return true;
  });
  Add("focus", [](Driver& d, const std::string& a, std::string* why) {
    if (a != "lost" && a != "gained") return *why = "focus lost|gained", false;
    d.app().SetFocus(a == "gained");
    // Runs one frame at once, so the next script line starts after the app has had a frame in the
    // new focus state.
    d.Frame();
    return true;
  });
  Add("pause", [](Driver& d, const std::string& a, std::string* why) {
    if (a != "on" && a != "off") return *why = "pause on|off", false;
    d.app().SetPaused(a == "on");
    d.Frame();
    return true;
  });
  Add("hover", [](Driver& d, const std::string& a, std::string* why) { return d.Hover(a, why); });
  Add("drop", [](Driver& d, const std::string& a, std::string* why) {
    if (a.empty()) return *why = "drop needs FILE", false;
    d.DropFile(a);
    return true;
  });
  Add("right-click", [](Driver& d, const std::string& a, std::string* why) { return d.RightClick(a, why); });
  Add("hold", [](Driver& d, const std::string& a, std::string* why) {
    // Splits at the last space because node names may hold spaces: "Play Button 1.5" becomes node
    // "Play Button" held for 1.5 seconds.
    const size_t sp = a.find_last_of(' ');
    double s = 0;
    if (sp == std::string::npos || !ParseNumber(a.substr(sp + 1), &s) || s < 0) return *why = "hold needs NODE SECONDS", false;
    return d.Hold(a.substr(0, sp), s, why);
  });
  Add("expect pointer", [](Driver& d, const std::string& a, std::string* why) {
    if (a != "hand" && a != "arrow") return *why = "expect pointer hand|arrow", false;
    const bool hand = d.app().PointerShowsHand();
    if (hand == (a == "hand")) return true;
    return *why = std::string("the pointer shows ") + (hand ? "a hand" : "an arrow"), false;
  });
  Add("expect fullscreen", [](Driver& d, const std::string& a, std::string* why) {
    if (a != "on" && a != "off") return *why = "expect fullscreen on|off", false;
    if (d.app().Fullscreen() == (a == "on")) return true;
    return *why = std::string("fullscreen is ") + (d.app().Fullscreen() ? "on" : "off"), false;
  });
  Add("expect scroll", [](Driver& d, const std::string& a, std::string* why) {
    const size_t v = a.find_last_of(' ');
    // Finds the second space from the right, again to leave spaces in the name alone. "Item List
    // <0.5 -" gives node "Item List", H "<0.5" and V "-". The v == 0 test is needed because v - 1
    // would wrap round to npos and search the whole string.
    const size_t h = v == std::string::npos || v == 0 ? std::string::npos : a.find_last_of(' ', v - 1);
    if (h == std::string::npos) return *why = "expect scroll needs NODE H V", false;
    Node* n = d.Find(a.substr(0, h), why);
    if (!n) return false;
    auto* sr = n->GetComponent<ScrollRect>();
    if (!sr) return *why = "'" + n->Path() + "' has no scroll view", false;
    const Vec2 at = sr->NormalizedPosition();
    // Checks one axis against its rule and reports separately, through ok, whether the rule could
    // be parsed, so a typing error gets a different message from a wrong position. A plain "0.5"
    // accepts 0.48 to 0.52 or so, whereas "<0.5" and ">0.5" are strict and have no tolerance.
    auto holds = [](const std::string& rule, float got, bool* ok) {
      *ok = true;
      if (rule == "-") return true;
      const char op = rule.empty() ? 0 : rule[0];
      const std::string num = (op == '<' || op == '>') ? rule.substr(1) : rule;
      char* end = nullptr;
      const float want = std::strtof(num.c_str(), &end);
      if (num.empty() || *end) return *ok = false;
      return op == '<' ? got < want : op == '>' ? got > want : std::fabs(got - want) <= 0.02f;
    };
    bool okH = false, okV = false;
    const bool hHolds = holds(a.substr(h + 1, v - h - 1), at.x, &okH);
    const bool vHolds = holds(a.substr(v + 1), at.y, &okV);
    if (!okH || !okV) return *why = "expect scroll takes numbers, <N, >N or -", false;
    if (hHolds && vHolds) return true;
    return *why = "'" + n->Path() + "' is scrolled to " + std::to_string(at.x) + " " + std::to_string(at.y), false;
  });
  // This handler and dump-tree capture `this` to reach out_ and the output folder, so the runner
  // must stay at the same address while its commands are in use.
  Add("screenshot", [this](Driver& d, const std::string& a, std::string* why) {
    if (a.empty()) return *why = "screenshot needs a file", false;
    const std::string path = ResolveOutput(a);
    if (!d.Screenshot(path)) return *why = "could not write '" + path + "'", false;
    if (out_) *out_ << "screenshot " << path << "\n";
    return true;
  });
  Add("dump-tree", [this](Driver& d, const std::string&, std::string*) {
    if (out_) *out_ << d.DumpTree();
    return true;
  });
}

// Registering words that already exist replaces the earlier handler, which lets a program override
// a built-in command.
void ScriptRunner::Add(std::string words, Command command) { commands_[std::move(words)] = std::move(command); }

// Only a relative path is put under outputDir_; one that starts with '/' is returned unchanged, as
// is any path while no folder is set.
std::string ScriptRunner::ResolveOutput(const std::string& path) const {
  if (outputDir_.empty() || path.empty() || path[0] == '/') return path;
  return outputDir_ + "/" + path;
}

// Writes to words and args only when a command matches.
bool ScriptRunner::Match(const std::string& line, std::string* words, std::string* args) const {
  // Longest registered command that the line starts with, on a word boundary.
  size_t best = 0;
  for (auto& [w, fn] : commands_) {
    // Skipping words no longer than the current best makes the longest match win whatever the map
    // order is.
    if (w.size() <= best || line.compare(0, w.size(), w) != 0) continue;
    // Without this boundary test "tap-xy 10 20" would also match "tap", and a misspelt "waiting"
    // would run as "wait".
    if (line.size() > w.size() && line[w.size()] != ' ' && line[w.size()] != '\t') continue;
    best = w.size();
    *words = w;
  }
  if (!best) return false;
  *args = Trim(std::string_view(line).substr(best));
  return true;
}

// Replaces the earlier script and clears the old error. It stops at the first unknown command with
// the preceding lines still stored, so the result must be checked before Run. Arguments are not
// examined here; a bad number shows up only when its line runs.
bool ScriptRunner::Load(std::string_view text) {
  lines_.clear();
  error_.clear();
  std::istringstream in{std::string(text)};
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    // Counts blank and comment lines too, so reported numbers agree with the script file.
    ++number;
    std::string line = Trim(raw);
    // '#' counts only as the first non-blank character; later in a line it belongs to the
    // arguments.
    if (line.empty() || line[0] == '#') continue;
    ScriptLine sl;
    sl.number = number;
    if (!Match(line, &sl.command, &sl.args)) {
      error_ = "line " + std::to_string(number) + ": unknown command '" + line + "'";
      return false;
    }
    lines_.push_back(std::move(sl));
  }
  return true;
}

bool ScriptRunner::LoadFile(const std::string& path) {
  std::ifstream f(path);
  if (!f) {
    error_ = "cannot read script '" + path + "'";
    return false;
  }
  std::ostringstream ss;
  ss << f.rdbuf();
  return Load(ss.str());
}

// out_ points at the caller's stream only during the run and is reset on both exits, so no handler
// keeps a stream that may be gone afterwards.
bool ScriptRunner::Run(std::ostream& out) {
  out_ = &out;
  for (const ScriptLine& l : lines_) {
    std::string why;
    bool ok = false;
    try {
      // An exception derived from std::exception becomes an ordinary failure of this line, and ok
      // stays false. That includes the one map::at throws if the words are not registered.
      ok = commands_.at(l.command)(driver_, l.args, &why);
    } catch (const std::exception& e) {
      why = std::string("threw: ") + e.what();
    }
    if (!ok) {
      // A handler may fail without giving a reason; the command words then stand in for it.
      error_ = "line " + std::to_string(l.number) + ": " + (why.empty() ? l.command + " failed" : why);
      out << error_ << "\n";
      out_ = nullptr;
      return false;
    }
  }
  out_ = nullptr;
  return true;
}

}  // namespace engine::testing
