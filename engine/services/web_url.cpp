/*
 * Reads a web address with libcurl and gives back the parsed handle or its scheme, host and
 * normalised text. parseWebAddress starts from parseCurlUrl, so it accepts no address that the
 * handle's check refuses, and it adds its own test of the host's bytes. Refusal is an empty result
 * without a reason.
 */
#include "engine/services/web_url.hpp"

#include <algorithm>
#include <cctype>

namespace pw {
namespace {

// What a part of the address reads as; empty when it has none.
std::string part(CURLU* url, CURLUPart which) {
  char* text = nullptr;
  if (curl_url_get(url, which, &text, 0) != CURLUE_OK || text == nullptr) {
    return {};
  }
  // Copied because libcurl allocated the text and it must go back through curl_free.
  std::string value(text);
  curl_free(text);
  return value;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

CurlUrl parseCurlUrl(const std::string& address) {
  // Addresses longer than this come from nowhere good; libcurl's own cap is far higher.
  constexpr size_t kMaxAddress = size_t{8} * 1024;
  // c_str() would end at an embedded NUL, so libcurl would check less than the caller's string
  // holds.
  if (address.empty() || address.size() > kMaxAddress || address.find('\0') != std::string::npos) {
    return nullptr;
  }
  CurlUrl url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) {
    return nullptr;
  }
  const std::string scheme = lower(part(url.get(), CURLUPART_SCHEME));
  if ((scheme != "http" && scheme != "https") || part(url.get(), CURLUPART_HOST).empty()) {
    return nullptr;
  }
  return url;
}

std::optional<WebAddressParts> parseWebAddress(const std::string& address) {
  const CurlUrl url = parseCurlUrl(address);
  if (!url) {
    return std::nullopt;
  }
  WebAddressParts parts;
  parts.scheme = lower(part(url.get(), CURLUPART_SCHEME));
  parts.host = lower(part(url.get(), CURLUPART_HOST));
  parts.normalized = part(url.get(), CURLUPART_URL);
  for (const char c : parts.host) {
    // Unsigned, because a negative char from 0x80 up would count as below 0x20.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) {
      return std::nullopt;
    }
  }
  if (parts.normalized.empty()) {
    return std::nullopt;
  }
  return parts;
}

}  // namespace pw
