// The analytics facade: which host class and method each report reaches.

#include "platform/tirvo_analytics.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/recording_host.hpp"

namespace kavrolin::test {
namespace {

// Calls each TirvoAnalytics report once and checks the one host call it makes: class, method,
// signature and arguments in order. Screens go to logScreen with one string and actions to
// logEvent with two, both on the Firebase wrapper. The host is installed just before the report
// and removed right after it.
TEST(TirvoAnalytics, ScreensAndActionsGoToTheFirebaseWrapper) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*report)();
    const char* method;
    const char* signature;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"screen",
       [] { TirvoAnalytics::logScreen("SceneBermain01"); },
       "logScreen",
       "(Ljava/lang/String;)V",
       {"SceneBermain01"}},
      {"action",
       [] { TirvoAnalytics::logAction("menu", "play"); },
       "logEvent",
       "(Ljava/lang/String;Ljava/lang/String;)V",
       {"menu", "play"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto host = std::make_shared<RecordingHost>();
    setHostTransport(host);
    c.report();
    // Removed before the assertions, since a failing ASSERT returns from the test at once and
    // would leave the host installed for later tests. The shared pointer keeps the recorded calls
    // readable.
    setHostTransport(nullptr);
    const std::vector<RecordingHost::Record> calls = host->getCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].classPath, "com/tirvostudio/library/FirebaseWrapper");
    EXPECT_EQ(calls[0].method, c.method);
    EXPECT_EQ(calls[0].signature, c.signature);
    std::vector<std::string> args;
    for (const HostArg& arg : calls[0].args) {
      // std::get throws for an argument of another type, so a report that passed a number would
      // fail the test here.
      args.push_back(std::get<std::string>(arg));
    }
    EXPECT_EQ(args, c.args);
  }
}

}  // namespace
}  // namespace kavrolin::test
