// The one reading of a web address in a page: the browser's URL parser, the
// same that reads the address the fetch is given. The transfer is handed
// the address as this parser writes it back.
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "engine/services/web_url.hpp"

namespace {

// "scheme\nhost\nhref" of an http or https address with a host; empty otherwise.
EM_JS(char*, kavrolinParseWebAddress, (const char* address), {
  let url;
  try {
    url = new URL(UTF8ToString(address));
  } catch (error) {
    return 0;
  }
  const scheme = url.protocol.slice(0, -1);
  if ((scheme != "http" && scheme != "https") || url.hostname == "") {
    return 0;
  }
  const newline = String.fromCharCode(10);
  const text = scheme + newline + url.hostname.toLowerCase() + newline + url.href;
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});

}  // namespace

namespace pw {

std::optional<WebAddressParts> parseWebAddress(const std::string& address) {
  constexpr size_t kMaxAddress = size_t{8} * 1024;
  if (address.empty() || address.size() > kMaxAddress || address.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  char* parsed = kavrolinParseWebAddress(address.c_str());
  if (parsed == nullptr) {
    return std::nullopt;
  }
  const std::string text(parsed);
  std::free(parsed);
  const size_t first = text.find('\n');
  const size_t second = text.find('\n', first + 1);
  if (first == std::string::npos || second == std::string::npos) {
    return std::nullopt;
  }
  WebAddressParts parts;
  parts.scheme = text.substr(0, first);
  parts.host = text.substr(first + 1, second - first - 1);
  parts.normalized = text.substr(second + 1);
  for (const char c : parts.host) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) {
      return std::nullopt;
    }
  }
  return parts;
}

}  // namespace pw
