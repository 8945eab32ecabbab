#include "engine/services/url_for_log.hpp"

#include <gtest/gtest.h>

namespace pw {
namespace {

TEST(UrlForLog, QueriesFragmentsAndCredentialsStayOutOfTheLog) {
  const struct {
    const char* url;
    const char* shown;
  } cases[] = {
      {"https://content.example/api/app_open?key=0123456789abcdef0123456789abcdef&platform=android",
       "https://content.example/api/app_open?..."},
      {"https://user:secret@example.org/path", "https://example.org/path"},
      {"https://user:secret@example.org", "https://example.org"},
      {"http://example.org/page#top", "http://example.org/page?..."},
      {"http://example.org/a@b/c", "http://example.org/a@b/c"},  // an @ in the path is no credential
      {"mailto:help@example.org?subject=Hi", "mailto:help@example.org?..."},
      {"https://example.org/plain", "https://example.org/plain"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(urlForLog(c.url), c.shown) << c.url;
  }
}

}  // namespace
}  // namespace pw
