#pragma once
// Every exported bridge function and every GlobalVar platform operation with
// the one host call it must make (or none), written out literally so that
// both the recording host and the JVM check the same expectations.

#include <functional>
#include <string>
#include <vector>

#include "platform/host_call.hpp"

namespace kavrolin::test {

struct BridgeCase {
  std::string name;
  std::string classPath;  // empty: the operation makes no host call
  std::string method;
  std::string signature;
  std::vector<std::string> args;  // as the host sees them, in order
  HostValue answer;               // scripted host answer, and the expected result
  std::function<HostValue()> call;
  std::string opens = {};  // the address handed to the open-URL service, if any
};

[[nodiscard]] std::vector<BridgeCase> bridgeCases();

/// Points the open-URL service at a script that records each address it gets
/// (instead of a browser) and gives the social pages test addresses.
void useRecordingUrlOpener();
/// The addresses opened since the last call, oldest first, waiting up to a
/// few seconds for at least expected of them (the opener runs on its own).
[[nodiscard]] std::vector<std::string> takeOpenedUrls(size_t expected);

/// An argument as text: strings as they are, integers in decimal, booleans "true"/"false".
[[nodiscard]] std::string describeArg(const HostArg& arg);
/// A result as text, for failure messages.
[[nodiscard]] std::string describeValue(const HostValue& value);

}  // namespace kavrolin::test
