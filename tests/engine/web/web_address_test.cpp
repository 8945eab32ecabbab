/*
 * Runs tables of addresses, hosts and links through the four address helpers and compares each
 * result with a literal. The host found by the first test is the kind of value the domain test
 * starts from, while the last test covers how a link on a page becomes a full address.
 */
#include "engine/web/web_address.hpp"

#include <gtest/gtest.h>

namespace pw {
namespace {

TEST(WebAddressTest, HostIsTheAuthorityWithoutUserAndPort) {
  const struct {
    const char* address;
    const char* host;
  } cases[] = {
      {"https://Maker.example/store", "maker.example"},
      {"http://user:pw@maker.example:8080/a?b#c", "maker.example"},
      {"https://maker.example.evil.test/", "maker.example.evil.test"},
      {"https://evil.test/?next=maker.example", "evil.test"},
      {"https://maker.example@evil.test/", "evil.test"},
      {"http://127.0.0.1:5000/x", "127.0.0.1"},
      {"https://evil.test\\@maker.example/", "evil.test"},
      {"ftp://maker.example/", ""},
      {"kavrolin:exit", ""},
      {"/relative/path", ""},
      {"https:///nohost", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(addressHost(c.address), c.host) << c.address;
    EXPECT_EQ(isWebAddress(c.address), std::string(c.host).size() > 0) << c.address;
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
