#pragma once
// Interned attachment and animation-key names. Skins, slots and attachment timelines compare
// small integer ids instead of strings, so rebuilding a skin or applying a pose touches no text.
// The table only grows and is shared by every skeleton; ids are stable for the process.
#include <string>
#include <string_view>

namespace engine::skel {

constexpr int kNoName = -1;

// Id of `name`, adding it on first use.
int InternName(std::string_view name);
// Id of `name`, or kNoName when no skeleton has ever used it (so nothing can be attached by it).
int FindName(std::string_view name);
// The text of an id ("" for kNoName or an unknown id).
const std::string& NameOf(int id);

}  // namespace engine::skel
