/*
 * Answers questions about addresses by handing whole ones to parseWebAddress and relative ones to
 * litehtml's resolver. Text that does not parse gives an empty string or false rather than an
 * error.
 */
#include "engine/web/web_address.hpp"

#include <litehtml/url.h>

#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/services/web_url.hpp"

namespace pw {
namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The scheme of an address ("https"), lower-case; empty when it has none.
std::string schemeOf(const std::string& address) {
  const size_t colon = address.find(':');
  if (colon == std::string::npos || colon == 0) {
    return {};
  }
  if (!std::isalpha(static_cast<unsigned char>(address[0]))) {
    return {};
  }
  // Any other character before the colon means there is no scheme: "a/b:c" is a relative path.
  for (size_t i = 1; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(address[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') {
      return {};
    }
  }
  return lower(address.substr(0, colon));
}

}  // namespace

std::string addressHost(const std::string& address) {
  const std::optional<WebAddressParts> parts = parseWebAddress(address);
  return parts ? parts->host : std::string();
}

std::string canonicalWebAddress(const std::string& address) {
  const std::optional<WebAddressParts> parts = parseWebAddress(address);
  return parts ? parts->normalized : std::string();
}

bool isWebAddress(const std::string& address) { return parseWebAddress(address).has_value(); }

bool isHostInDomain(const std::string& host, const std::string& domain) {
  if (domain.empty() || host.empty()) {
    return false;
  }
  std::string h = lower(host);
  std::string d = lower(domain);
  // A fully qualified name may end in a dot; it names the same host.
  if (h.back() == '.') {
    h.pop_back();
  }
  if (d.back() == '.') {
    d.pop_back();
  }
  // A domain of just "." is empty by now and matches nothing.
  if (d.empty() || h.size() < d.size()) {
    return false;
  }
  if (h == d) {
    return true;
  }
  // The character before the matching end must be a dot. For "example.com", "a.example.com" has
  // one at index 13 - 11 - 1 = 1, while "badexample.com" has "d" at index 2 and is turned down.
  return h.size() > d.size() && h.compare(h.size() - d.size(), d.size(), d) == 0 &&
         h[h.size() - d.size() - 1] == '.';
}

std::string resolveAddress(const std::string& base, const std::string& reference) {
  std::string ref = reference;
  // Browsers drop the spaces around an address written in an attribute.
  const auto isSpace = [](unsigned char c) { return c <= 0x20; };
  while (!ref.empty() && isSpace(static_cast<unsigned char>(ref.front()))) {
    ref.erase(ref.begin());
  }
  while (!ref.empty() && isSpace(static_cast<unsigned char>(ref.back()))) {
    ref.pop_back();
  }
  // Returned trimmed but otherwise unchecked, so the result may have a scheme other than http or,
  // without a base, still be relative.
  if (!schemeOf(ref).empty() || base.empty()) {
    return ref;
  }
  return litehtml::resolve(litehtml::url(base), litehtml::url(ref)).string();
}

}  // namespace pw
