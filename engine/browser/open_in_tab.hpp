#pragma once
// Opening an address from a page: a new tab of the same browser.
#include <string>

namespace pw {

/// Opens url in a new tab with no way back to the game's page (noopener); a
/// mailto address goes to the mail client the browser knows. False when the
/// browser refused (a blocked pop-up). The caller checks the address first.
[[nodiscard]] bool openInNewTab(const std::string& url);

}  // namespace pw
