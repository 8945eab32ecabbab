#pragma once
// What the more-apps and store screens share: their page addresses, the
// loader's steps, the pulsing buttons and the failed-load message.

#include <string>

namespace pw {
class Node;
}

namespace kavrolin {

struct HostSettings;

/// How often the loader turns, and by how much each time.
inline constexpr float kLoaderInterval = 0.075f;
inline constexpr float kLoaderStepDegrees = 30.0f;
/// The fade of a page screen back to the menu.
inline constexpr float kPageLeaveFade = 0.25f;
/// The texture pack of both page screens.
inline constexpr const char* kPagePack = "SceneMore";

/// The failed-load message: its title and its text.
inline constexpr const char* kConnectionFailedTitle =
    "Could not connect to server.\nCheck your internet connection";
inline constexpr const char* kConnectionFailedText = "Connection Failed";

/// The more-apps page of the language (1 English, else Indonesian); empty without a server.
[[nodiscard]] std::string moreAppsAddress(const HostSettings& settings, int language);
/// The store page of the package; empty without a server.
[[nodiscard]] std::string storeAddress(const HostSettings& settings, const std::string& packageName);

/// One step of a loader: 30 degrees further, and back to 0 when it has come round.
void turnLoader(pw::Node* loader);
/// A button's endless pulse: to full size in 1 s, to 0.8 in 1 s.
void pulseForever(pw::Node* button);
/// The message of a page that did not load, over the screen; the screen goes on behind it.
void showConnectionFailed(pw::Node* screen);

}  // namespace kavrolin
