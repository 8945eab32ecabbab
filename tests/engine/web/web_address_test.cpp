#include "engine/web/web_address.hpp"

#include <gtest/gtest.h>

namespace pw {
namespace {

// The host each address names is the one libcurl connects to; the address
// handed to the transfer is the canonical one. Tricks that make a browser and
// libcurl read different hosts are read here as libcurl reads them.
TEST(WebAddressTest, HostIsTheOneTheTransferConnectsTo) {
  const struct {
    const char* address;
    const char* host;
    const char* canonical;
  } cases[] = {
      {"https://Maker.example/store", "maker.example", "https://Maker.example/store"},
      {"HTTPS://MAKER.EXAMPLE:443/a", "maker.example", "https://MAKER.EXAMPLE:443/a"},
      {"http://user:pw@maker.example:8080/a?b#c", "maker.example", "http://user:pw@maker.example:8080/a?b#c"},
      {"https://maker.example.evil.test/", "maker.example.evil.test", "https://maker.example.evil.test/"},
      {"https://evil.test/?next=maker.example", "evil.test", "https://evil.test/?next=maker.example"},
      {"https://maker.example@evil.test/", "evil.test", "https://maker.example@evil.test/"},
      // A browser reads the backslash as a slash (host maker.example); libcurl
      // reads what stands before the '@' as a user name.
      {"http://maker.example\\@127.0.0.1:5000/", "127.0.0.1", "http://maker.example\\@127.0.0.1:5000/"},
      {"https://evil.test\\@maker.example/", "maker.example", "https://evil.test\\@maker.example/"},
      {"http://maker.example%5C@127.0.0.1/", "127.0.0.1", "http://maker.example%5C@127.0.0.1/"},
      {"http://maker.example:80@127.0.0.1/", "127.0.0.1", "http://maker.example:80@127.0.0.1/"},
      {"http://a@maker.example@127.0.0.1/", "", ""},  // two '@' in the authority
      {"http://maker%2eexample/", "maker.example", "http://maker.example/"},
      {"http://%6Daker.example/", "maker.example", "http://maker.example/"},
      {"http://maker.example./", "maker.example.", "http://maker.example./"},
      {"http://[::1]:8080/x", "[::1]", "http://[::1]:8080/x"},
      {"http://127.1/", "127.0.0.1", "http://127.0.0.1/"},
      {"http://0x7f.1/", "127.0.0.1", "http://127.0.0.1/"},
      {"http://maker.example:99999/", "", ""},
      {"http://maker.example\\x", "", ""},
      {"http://maker example/", "", ""},
      {"ftp://maker.example/", "", ""},
      {"file:///etc/passwd", "", ""},
      {"kavrolin:exit", "", ""},
      {"/relative/path", "", ""},
      {"http:maker.example", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(addressHost(c.address), c.host) << c.address;
    EXPECT_EQ(canonicalWebAddress(c.address), c.canonical) << c.address;
    EXPECT_EQ(isWebAddress(c.address), std::string(c.host).size() > 0) << c.address;
    // Read again, the canonical address names the same host.
    EXPECT_EQ(addressHost(c.canonical), c.host) << c.address;
  }
}

TEST(WebAddressTest, DomainMatchesItselfAndSubdomainsOnly) {
  const struct {
    const char* host;
    bool inDomain;
  } cases[] = {
      {"maker.example", true},      {"shop.maker.example", true},
      {"A.B.MAKER.EXAMPLE", true},  {"maker.example.", true},
      {"evilmaker.example", false}, {"maker.example.evil.test", false},
      {"example", false},           {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isHostInDomain(c.host, "maker.example"), c.inDomain) << c.host;
  }
  // An empty domain matches no host, although every string ends in the empty string.
  EXPECT_FALSE(isHostInDomain("maker.example", ""));
}

TEST(WebAddressTest, RelativeLinksResolveAgainstThePage) {
  EXPECT_EQ(resolveAddress("http://h.test/a/b.html", "c.html"), "http://h.test/a/c.html");
  EXPECT_EQ(resolveAddress("http://h.test/a/b.html", "/x.png"), "http://h.test/x.png");
  // Surrounding spaces are dropped, and a link with its own scheme replaces the page's address
  // entirely.
  EXPECT_EQ(resolveAddress("http://h.test/a/b.html", " https://o.test/ "), "https://o.test/");
  EXPECT_EQ(resolveAddress("http://h.test/a/b.html", "kavrolin:exit"), "kavrolin:exit");
}

}  // namespace
}  // namespace pw
