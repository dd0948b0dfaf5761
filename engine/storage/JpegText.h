#pragma once
// A short text carried inside a JPEG file: a comment segment (COM) whose body is a key, a zero
// byte and the text. Viewers and decoders skip comments, so the picture is unchanged for them.
#include <optional>
#include <string>

namespace engine::codec {

// `jpeg` with the text under `key` (replacing one already there), placed after the leading
// application segments (JFIF, Exif) so they stay first. nullopt when `jpeg` is not a JPEG whose
// segments can be walked up to the scan, or the key and text do not fit one segment.
std::optional<std::string> WithJpegText(const std::string& jpeg, const std::string& key, const std::string& text);

// The text under `key` in the segments before the scan; nullopt when there is none or the file
// is not a walkable JPEG.
std::optional<std::string> ReadJpegText(const std::string& jpeg, const std::string& key);

}  // namespace engine::codec
