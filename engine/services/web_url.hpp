#pragma once
// The one reading of a web address in the engine. libcurl's URL parser reads
// it, for the checks made on an address (its scheme, its host) and for the
// transfer itself, which is handed the very handle the check looked at: an
// address cannot name one host to a check and another to the connection.

// In a page the browser's own URL parser does both: the one that reads the
// address for fetch (engine/browser/web_url_browser.cpp).

#if !defined(__EMSCRIPTEN__)
#include <curl/curl.h>
#endif

#include <memory>
#include <optional>
#include <string>

namespace pw {

#if !defined(__EMSCRIPTEN__)
struct CurlUrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlFree>;

/// The parsed address, or nullptr unless it is an http or https address with a host.
[[nodiscard]] CurlUrl parseCurlUrl(const std::string& address);
#endif

struct WebAddressParts {
  std::string scheme;      ///< "http" or "https"
  std::string host;        ///< lower-case, percent-decoded; IPv6 in brackets
  std::string normalized;  ///< the whole address as the parser writes it back
};

/// The parts of an http or https address with a host; nothing for anything else.
[[nodiscard]] std::optional<WebAddressParts> parseWebAddress(const std::string& address);

}  // namespace pw
