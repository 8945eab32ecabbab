#pragma once
// Small facts about web addresses that the web view and its users need:
// which ones may be fetched, whose host they name, and how a link on a page
// becomes a whole address.

#include <string>

namespace pw {

/// True for an http or https address (scheme case-insensitive) with a host.
[[nodiscard]] bool isWebAddress(const std::string& address);

/// The host an http or https address names, lower-case, without user, port,
/// path, query or fragment; empty for anything else. Read by the same parser
/// as the transfer of the address, so this is the host a fetch connects to.
[[nodiscard]] std::string addressHost(const std::string& address);

/// The address as that parser writes it back (the scheme in lower case,
/// percent-encoded letters of the host decoded, a numeric host in dotted
/// form); empty when it is not an http or https address with a host.
[[nodiscard]] std::string canonicalWebAddress(const std::string& address);

/// True when host is domain itself or one of its subdomains ("a.b.example.com"
/// for "example.com"), compared without regard to case; an empty domain matches nothing.
[[nodiscard]] bool isHostInDomain(const std::string& host, const std::string& domain);

/// The address reference names when found on the page at base: an address with
/// a scheme of its own stays as it is; a relative one is resolved against base.
[[nodiscard]] std::string resolveAddress(const std::string& base, const std::string& reference);

}  // namespace pw
