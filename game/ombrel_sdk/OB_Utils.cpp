/*
 * Sends service-layer messages to the engine log at the level of their LogType, and compares text
 * with "true" without regard to case.
 */
#include "game/ombrel_sdk/OB_Utils.h"

#include <cctype>

#include "engine/core/Log.h"

namespace OmbrelSDK {

void OB_Utils::Log(std::string_view message, LogType type) {
  switch (type) {
    case LogType::Info: engine::log::Info("{}{}", kPrefix, message); break;
    case LogType::Warning: engine::log::Warn("{}{}", kPrefix, message); break;
    default: engine::log::Error("{}{}", kPrefix, message); break;
  }
}

bool OB_Utils::StringToBool(std::string_view text) {
  static constexpr std::string_view kTrue = "true";
  // Equal lengths keep the index into kTrue in bounds and reject empty text.
  if (text.size() != kTrue.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != kTrue[i]) return false;
  return true;
}

}  // namespace OmbrelSDK
