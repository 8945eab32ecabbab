#pragma once
// The one way into the app's host layer: a static method of a host class,
// named by class path, method name and a signature built from the argument
// and result types. A transport chosen at start-up carries the call (JNI on
// the phone, the desktop host, or a recording host in tests).

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kavrolin {

/// One argument of a host call: text (UTF-8), 32-bit integer or boolean.
using HostArg = std::variant<std::string, int, bool>;
using HostArgs = std::vector<HostArg>;

enum class HostResultType { Void, Bool, Int, Float, String };

/// A result as a transport hands it back; monostate for no result.
using HostValue = std::variant<std::monostate, bool, int, float, std::string>;

/// Missing: the class or the static method with that signature does not exist.
/// Threw: the host method raised an exception (which the transport cleared).
enum class HostStatus { Ok, Missing, Threw };

struct HostCall {
  std::string classPath;
  std::string method;
  std::string signature;
  HostArgs args;
  HostResultType result = HostResultType::Void;
};

/// Carries host calls; implementations must accept calls from any thread.
class HostTransport {
 public:
  virtual ~HostTransport() = default;
  /// Performs the call; on Ok, result holds the alternative of call.result.
  virtual HostStatus call(const HostCall& call, HostValue& result) = 0;
};

/// Makes transport the process-wide one (empty: none, every call is missing). Thread-safe.
void setHostTransport(std::shared_ptr<HostTransport> transport);
/// The transport set last, or empty. Thread-safe.
[[nodiscard]] std::shared_ptr<HostTransport> getHostTransport();

/// "(" + the code of each argument + the closing piece of the result type.
[[nodiscard]] std::string buildHostSignature(const HostArgs& args, HostResultType result);

// Each call looks the class and method up again; a missing one writes one
// error line naming class, method and signature and yields the neutral
// result (false, 0, 0.0, ""). Text results are owned copies.
void hostCallVoid(std::string_view classPath, std::string_view method, HostArgs args = {});
[[nodiscard]] bool hostCallBool(std::string_view classPath, std::string_view method, HostArgs args = {});
[[nodiscard]] int hostCallInt(std::string_view classPath, std::string_view method, HostArgs args = {});
[[nodiscard]] float hostCallFloat(std::string_view classPath, std::string_view method, HostArgs args = {});
[[nodiscard]] std::string hostCallString(std::string_view classPath, std::string_view method,
                                         HostArgs args = {});

}  // namespace kavrolin
