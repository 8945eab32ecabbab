/*
 * Takes web addresses apart by plain string scanning and leaves the joining of relative ones to
 * litehtml. addressHost is the centre: it accepts only http and https, and isWebAddress just asks
 * whether it found a host. Failures are reported as empty strings, not errors.
 */
#include "engine/web/web_address.hpp"

#include <litehtml/url.h>

#include <algorithm>
#include <cctype>

namespace pw {
namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The scheme of an address ("https"), lower-case; empty when it has none.
std::string schemeOf(const std::string& address) {
  // A colon alone does not make a scheme: "mailto:x" has one, but "a/b:c" does not, because '/'
  // cannot be part of it.
  const size_t colon = address.find(':');
  if (colon == std::string::npos || colon == 0) {
    return {};
  }
  if (!std::isalpha(static_cast<unsigned char>(address[0]))) {
    return {};
  }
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
  const std::string scheme = schemeOf(address);
  if (scheme != "http" && scheme != "https") {
    return {};
  }
  // For "https" this is 6, just past the colon; the "//" fills 6 and 7, and the authority starts
  // at 8.
  const size_t start = scheme.size() + 1;
  if (address.compare(start, 2, "//") != 0) {
    return {};
  }
  const size_t authorityStart = start + 2;
  const size_t authorityEnd = address.find_first_of("/?#\\", authorityStart);
  std::string authority = address.substr(
      authorityStart, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - authorityStart);
  // Whatever stands before the last '@' is a user name, not the host.
  if (const size_t at = authority.rfind('@'); at != std::string::npos) {
    authority.erase(0, at + 1);
  }
  std::string host;
  // An IPv6 host has colons of its own, so it is cut at the bracket, not at the first colon:
  // "[::1]:80" gives "[::1]".
  if (!authority.empty() && authority[0] == '[') {
    const size_t close = authority.find(']');
    if (close == std::string::npos) {
      return {};
    }
    host = authority.substr(0, close + 1);
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  for (const char c : host) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) {
      return {};
    }
  }
  return lower(host);
}

bool isWebAddress(const std::string& address) { return !addressHost(address).empty(); }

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
  // The dot before the suffix is required: "badexample.com" ends in "example.com" but is not one
  // of its subdomains.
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
  // Without a base there is nothing to resolve against, so the trimmed reference is returned as it
  // stands, even if relative.
  if (!schemeOf(ref).empty() || base.empty()) {
    return ref;
  }
  return litehtml::resolve(litehtml::url(base), litehtml::url(ref)).string();
}

}  // namespace pw
