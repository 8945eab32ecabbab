#pragma once
// A system message box for the rare message that must reach the player.

#include <string>

namespace pw {

/// Shows a modal message box and waits until it is closed; headless (SDL's
/// dummy video driver) it writes one log line instead. Main thread only.
void showMessageBox(const std::string& title, const std::string& text);

}  // namespace pw
