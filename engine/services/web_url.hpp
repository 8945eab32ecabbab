#pragma once
// The one reading of a web address in the engine. libcurl's URL parser reads
// it, for the checks made on an address (its scheme, its host) and for the
// transfer itself, which is handed the very handle the check looked at: an
// address cannot name one host to a check and another to the connection.

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>

namespace pw {

struct CurlUrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlFree>;

/// The parsed address, or nullptr unless it is an http or https address with a host.
[[nodiscard]] CurlUrl parseCurlUrl(const std::string& address);

struct WebAddressParts {
  std::string scheme;      ///< "http" or "https"
  std::string host;        ///< lower-case, percent-decoded; IPv6 in brackets
  std::string normalized;  ///< the whole address as the parser writes it back
};

/// The parts of an http or https address with a host; nothing for anything else.
[[nodiscard]] std::optional<WebAddressParts> parseWebAddress(const std::string& address);

}  // namespace pw
