#pragma once
// One table of tool commands; each command file registers itself with a static Registrar.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tools {

using Command = std::function<int(const std::vector<std::string>& args)>;

struct CommandInfo {
  Command run;
  std::string usage;
};

inline std::map<std::string, CommandInfo>& Commands() {
  static std::map<std::string, CommandInfo> table;
  return table;
}

struct Registrar {
  Registrar(const std::string& name, std::string usage, Command run) {
    Commands()[name] = {std::move(run), std::move(usage)};
  }
};

}  // namespace tools
