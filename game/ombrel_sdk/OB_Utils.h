#pragma once
// Small helpers of the service layer: its log lines ("====> Ombrel SDK: " + message) and the
// integer/boolean conversions the preference store needs.
#include <string>
#include <string_view>

namespace OmbrelSDK {

enum class LogType { Info, Warning, Error };

struct OB_Utils {
  static constexpr const char* kPrefix = "====> Ombrel SDK: ";
  static void Log(std::string_view message, LogType type = LogType::Info);
  static bool IntToBool(int value) { return value == 1; }
  static int BoolToInt(bool value) { return value ? 1 : 0; }
  // True exactly for a non-empty text equal to "true" in any case.
  static bool StringToBool(std::string_view text);
};

}  // namespace OmbrelSDK
