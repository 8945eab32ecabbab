#pragma once
// The host layer of the desktop build, written in C++: it answers the calls
// the game relies on (internet check, package name, tablet test, rating,
// more apps and mail pages), writes analytics to the debug log only, and
// keeps the ad wrappers present and quiet (a desktop build shows no ads).
// Any other class or method is missing, as on a host that lacks it.

#include <functional>
#include <string>

#include "platform/host_call.hpp"
#include "platform/host_settings.hpp"

namespace kavrolin {

class DesktopHost final : public HostTransport {
 public:
  struct Services {
    /// Opens an address in the browser or mail client; false when it could not.
    std::function<bool(const std::string&)> openUrl;
    /// Width over height of the window; 0 when not known yet.
    std::function<float()> windowAspect;
  };

  DesktopHost(HostSettings settings, Services services);

  HostStatus call(const HostCall& call, HostValue& result) override;

 private:
  void openPage(const std::string& url, const char* what) const;

  HostSettings settings_;
  Services services_;
};

/// Windows narrower than this width-to-height ratio count as tablets.
inline constexpr float kTabletAspectLimit = 1.5f;

}  // namespace kavrolin
