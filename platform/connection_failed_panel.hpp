#pragma once
// The failed-load message of the page screens, drawn by the game over the
// screen instead of a system message box: a system box on the desktop stops
// the whole game until it is closed, and the screen behind the message must
// keep going (its loader turns, the back key leaves). OK takes it away.

#include <string>

namespace pw {
class Node;
}

namespace kavrolin {

/// The panel's name among the screen's children.
inline constexpr const char* kConnectionFailedPanel = "connection-failed";

/// Shows the message (title above, text below) over screen, in place of one
/// already there, and writes it to the log once.
void showConnectionFailedPanel(pw::Node* screen, const std::string& title, const std::string& text);

}  // namespace kavrolin
