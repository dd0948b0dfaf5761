#pragma once
// The remotely configured theme backgrounds ("bg_remote_config"): per theme a draw rate and an
// optional replacement of its background, hint text and recommended items.
#include <optional>
#include <string>
#include <vector>

namespace CoreUI {

struct ReplaceBackgroundData {
  std::string name;
  std::string description;
  std::vector<std::string> itemNames;
};

struct BackgroundConfigData {
  std::string version;
  int id = 0;
  float rate = 0;
  bool isReplace = false;
  ReplaceBackgroundData replaceData;
};

struct AllBackgroundConfigData {
  std::vector<BackgroundConfigData> data;
};

// The document read as the coordinator reads it: nothing when it is not an object; throws
// (std::exception) when it is not JSON at all.
std::optional<AllBackgroundConfigData> ParseBackgroundConfig(const std::string& json);

}  // namespace CoreUI
