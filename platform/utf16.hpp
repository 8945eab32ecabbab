#pragma once
// UTF-8 <-> UTF-16 for texts crossing into the JVM. The JVM's own "UTF" calls
// use modified UTF-8, which garbles characters outside the basic plane, so
// the bridge converts to and from UTF-16 itself.

#include <string>
#include <string_view>

namespace kavrolin {

/// Converts UTF-8 to UTF-16; malformed bytes become U+FFFD.
[[nodiscard]] std::u16string utf8ToUtf16(std::string_view text);
/// Converts UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
[[nodiscard]] std::string utf16ToUtf8(std::u16string_view text);

}  // namespace kavrolin
