/*
 * Builds the desktop host and installs it when no transport is present. The host's services are
 * callbacks that look up the director and the in-game page at each call, so either may appear
 * after the host is made.
 */
#include "platform/host_setup.hpp"

#include "engine/core/director.hpp"
#include "engine/services/open_url.hpp"
#include "platform/desktop_host.hpp"
#include "platform/host_settings.hpp"

#if defined(__EMSCRIPTEN__)
#include "engine/browser/browser_online.hpp"
#endif

namespace kavrolin {
namespace {

std::function<bool()>& inGameMorePage() {
  static std::function<bool()> show;
  return show;
}

}  // namespace

void setInGameMorePage(std::function<bool()> show) { inGameMorePage() = std::move(show); }

std::shared_ptr<HostTransport> makeDesktopHost() {
  DesktopHost::Services services;
  services.openUrl = [](const std::string& url) { return pw::openUrl(url); };
  services.windowAspect = [] {
    const pw::Director* director = pw::Director::peekInstance();
    if (director == nullptr) {
      return 0.0f;
    }
    const pw::Size& frame = director->getFrameSize();
    return frame.height > 0.0f ? frame.width / frame.height : 0.0f;
  };
  services.showMoreInGame = [] {
    const std::function<bool()>& show = inGameMorePage();
    // Calling an empty std::function throws, so it is tested first; false sends the host on to the
    // browser.
    return show && show();
  };
#if defined(__EMSCRIPTEN__)
  // A page cannot open a connection of its own; the browser knows whether it is online.
  services.isOnline = [] { return pw::isBrowserOnline(); };
#endif
  // Settings are read once here, so later environment changes do not reach this host.
  return std::make_shared<DesktopHost>(readHostSettings(), std::move(services));
}

void useDesktopHostUnlessSet() {
  if (!getHostTransport()) {
    setHostTransport(makeDesktopHost());
  }
}

}  // namespace kavrolin
