/*
 * Builds the table of command-line flags that main parses before anything else runs. Each entry
 * gives a name, a value placeholder (empty for a plain switch), help text and, for some, a check
 * on the value. main looks flags up by the same literal names, so a rename here must be made there
 * too.
 */
#include "game/app/ProgramOptions.h"

namespace game {

engine::CommandLine MakeCommandLine() {
  using engine::CommandLine;
  CommandLine cl("pastelia");
  cl.Add({"help", "", "print this help and exit"});
  cl.Add({"version", "", "print the version and exit"});
  cl.Add({"data", "DIR", "packaged data folder (default: data/ beside the program)"});
  cl.Add({"profile", "DIR", "player profile folder (default: the per-user application folder)"});
  cl.Add({"headless", "", "no window: software rendering on the virtual clock"});
  cl.Add({"seed", "N", "seed of the random streams (default: from the clock)", CommandLine::Integer(1, INT64_MAX)});
  // main ignores ParseSize's result, so it relies on this check for a well-formed size.
  cl.Add({"window", "WxH", "window or headless output size in pixels", CommandLine::Size()});
  // 0 is allowed and runs no frame at all; main keeps -1 for "no limit", so negatives must stay
  // out.
  cl.Add({"frames", "N", "quit after N frames", CommandLine::Integer(0, INT64_MAX)});
  cl.Add({"script", "FILE", "run a play script on the virtual clock and exit with its result"});
  cl.Add({"screenshot", "FILE", "write a PNG of the last frame before quitting"});
  cl.Add({"remote-config", "URL|FILE", "remote configuration source"});
  cl.Add({"net", "MODE", "network reachability: online|offline", CommandLine::OneOf({"online", "offline"})});
  cl.Add({"demo", "", "show the engine's widget demo instead of the game"});
  // Has no check here: main parses the date itself and exits with 2 when, say, the month is 13.
  cl.Add({"date", "YYYY-MM-DD", "the UTC date the virtual clock starts on (headless and scripts; tests of calendar days)"});
  cl.Add({"ads", "MODE", "house-ad network: fill|nofill|fail|off", CommandLine::OneOf({"fill", "nofill", "fail", "off"})});
  cl.Add({"analytics-url", "URL", "also send analytics batches to this URL"});
  cl.Add({"consent-region", "REGION", "eea|none", CommandLine::OneOf({"eea", "none"})});
  cl.Add({"renderer", "MODE", "a window's drawing: auto (a GPU where one is found)|gpu|software",
          CommandLine::OneOf({"auto", "gpu", "software"})});
  cl.Add({"show-fps", "", "show the frame-rate meter"});
  cl.Add({"debug", "", "the debug overlay on F1 (always on in a development build)"});
  cl.Add({"bench", "FILE", "measure every frame on the real clock (with --script too) and write the figures to FILE"});
  cl.Add({"dump-tree", "", "print the scene tree when quitting"});
  cl.Add({"look", "FILE", "open the dress-up screen wearing the look in a photo the game saved"});
  // main tests this before import-profile, so with both given only the export runs.
  cl.Add({"export-profile", "FILE", "write the whole profile (saved game, thumbnails) to FILE and exit"});
  cl.Add({"import-profile", "FILE", "replace the profile with the backup FILE (the current one is kept aside) and exit"});
  return cl;
}

}  // namespace game
