// pastelia-tools COMMAND [ARGS...]: content pipeline and inspection commands.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/ToolRegistry.h"

// Dispatches the first argument through the command table and exits with whatever the chosen entry
// returns.
int main(int argc, char** argv) {
  auto& table = tools::Commands();
  if (argc < 2 || std::string(argv[1]) == "--help") {
    std::printf("usage: pastelia-tools COMMAND [ARGS...]\n\ncommands:\n");
    for (auto& [name, info] : table) std::printf("  %s %s\n", name.c_str(), info.usage.c_str());
    // Both cases print usage, but only a missing command counts as an error.
    return argc < 2 ? 2 : 0;
  }
  auto it = table.find(argv[1]);
  if (it == table.end()) {
    std::fprintf(stderr, "pastelia-tools: unknown command '%s' (see --help)\n", argv[1]);
    return 2;
  }
  // Drops the program and command names, so argc 2 yields an empty vector.
  return it->second.run(std::vector<std::string>(argv + 2, argv + argc));
}
