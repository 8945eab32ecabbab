#pragma once
// Choosing the host transport at start-up: on the phone JNI_OnLoad has set
// the JNI transport before the game starts; the desktop build answers itself.

#include <functional>
#include <memory>

#include "platform/host_call.hpp"

namespace kavrolin {

/// The desktop host with the settings of this run, opening pages through the
/// engine's open-URL service and judging tablets by the director's frame.
[[nodiscard]] std::shared_ptr<HostTransport> makeDesktopHost();

/// What the desktop host calls to show the more-apps page inside the game
/// (the game installs it with its screens); main thread only.
void setInGameMorePage(std::function<bool()> show);

/// Installs the desktop host unless a transport is already set.
void useDesktopHostUnlessSet();

}  // namespace kavrolin
