#pragma once
// The character set accepted in display and archive names: ASCII letters, decimal digits of
// any script, space, and a fixed list of keyboard symbols.
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The accepted symbols besides letters, digits and space, in their listed order (44 entries,
// "$" and "'" twice).
const std::vector<std::string>& KeyboardChars();

// True when every character passes (an empty string passes).
bool IsLatinhOrKeyboardCharacters(std::string_view utf8);
// Keeps the characters that pass, trims line feeds at both ends, and cuts to `fixedLength`
// characters (not bytes).
std::string GetFixedInputValue(std::string_view utf8, int fixedLength);

// UTF-8 helpers the filter is built on; malformed bytes decode as U+FFFD.
std::vector<char32_t> DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(const std::vector<char32_t>& codepoints);

}  // namespace game
