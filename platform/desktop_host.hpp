#pragma once
// The host layer of the desktop build, written in C++: it answers the calls
// the game relies on (internet check, package name, tablet test, rating,
// more apps and mail pages), writes analytics to the debug log only, and
// keeps the ad wrappers present and quiet (a desktop build shows no ads).
// Any other class or method is missing, as on a host that lacks it.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/host_call.hpp"
#include "platform/host_settings.hpp"
#include "platform/server_probe.hpp"

namespace kavrolin {

class DesktopHost final : public HostTransport {
 public:
  struct Services {
    /// Opens an address in the browser or mail client; false when it could not.
    std::function<bool(const std::string&)> openUrl;
    /// Width over height of the window; 0 when not known yet.
    std::function<float()> windowAspect;
    /// The name lookup of the internet check; empty: the system's. It runs on
    /// the check's own thread, which may outlive the host.
    AddressLookup lookUp;
    /// Shows the more-apps page inside the game; false when the game cannot. Empty: the browser shows it.
    std::function<bool()> showMoreInGame;
    /// The internet check's answer where the host knows it without a connection of ours (a page
    /// asks the browser); empty: a TCP connection to the content server tells.
    std::function<bool()> isOnline;
  };

  /// The longest the internet check holds its caller (the splash screen's
  /// first frame), the name lookup included; a server slower than this counts
  /// as offline for that start.
  static constexpr std::chrono::milliseconds kInternetCheckBound{300};

  /// Starts the first internet check at once, so that the splash usually finds its answer ready.
  DesktopHost(HostSettings settings, Services services);

  HostStatus call(const HostCall& call, HostValue& result) override;

 private:
  void openPage(const std::string& url, const char* what) const;

  HostSettings settings_;
  Services services_;
  std::unique_ptr<ServerProbe> internet_;  // null: no content server, offline
};

/// Windows narrower than this width-to-height ratio count as tablets.
inline constexpr float kTabletAspectLimit = 1.5f;

}  // namespace kavrolin
