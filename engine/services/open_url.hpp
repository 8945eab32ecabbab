#pragma once
// Opening an address outside the game: the desktop's browser or mail client.

#include <string>

namespace pw {

/// Hands an http, https or mailto address to the desktop opener and returns
/// whether the opener started. The opener is "xdg-open", or the program named
/// by $PW_URL_OPENER; it gets the address as its one argument, with no shell
/// in between. Any other scheme, or an address with control characters, is
/// refused and logged.
[[nodiscard]] bool openUrl(const std::string& url);

/// Whether openUrl would hand this address on (scheme and characters checked).
[[nodiscard]] bool isOpenableUrl(const std::string& url);

}  // namespace pw
