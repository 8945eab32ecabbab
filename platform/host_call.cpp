/*
 * Carries typed host calls to the transport currently set. The hostCall functions differ only in
 * the result type they pass to perform(), which builds the signature, takes its own reference to
 * the transport, runs the call and checks the answer. Failures end here as a log line and a
 * neutral value, so callers never see a status. The transport pointer is the only shared state,
 * and it is read and replaced under one mutex.
 */
#include "platform/host_call.hpp"

#include <mutex>
#include <type_traits>

#include "engine/base/log.hpp"

namespace kavrolin {
namespace {

std::mutex g_transportMutex;
// Guarded by g_transportMutex; go through the set and get functions.
std::shared_ptr<HostTransport> g_transport;

const char* closingPiece(HostResultType result) {
  switch (result) {
    case HostResultType::Void:
      return ")V";
    case HostResultType::Bool:
      return ")Z";
    case HostResultType::Int:
      return ")I";
    case HostResultType::Float:
      return ")F";
    case HostResultType::String:
      return ")Ljava/lang/String;";
  }
  return ")V";
}

// The bool overload must stay: without it a bool would convert to int and be coded "I" instead of
// "Z".
struct ArgCode {
  const char* operator()(const std::string&) const { return "Ljava/lang/String;"; }
  const char* operator()(int) const { return "I"; }
  const char* operator()(bool) const { return "Z"; }
};

// Runs the call and returns the transport's value only when it is of the
// expected type; everything else is logged once and becomes the neutral value.
template <typename T>
T perform(std::string_view classPath, std::string_view method, HostArgs&& args, HostResultType type) {
  // Braced initialisers run left to right, so the signature is built from args before args is
  // moved into the call. Placing the move first would leave the signature to be built from a
  // moved-from list.
  HostCall call{std::string(classPath), std::string(method), buildHostSignature(args, type), std::move(args),
                type};
  // This copy keeps the transport alive until the call ends, even if another thread replaces it
  // meanwhile. The mutex is already released, so a slow host call does not block others.
  const std::shared_ptr<HostTransport> transport = getHostTransport();
  HostValue value;
  const HostStatus status = transport ? transport->call(call, value) : HostStatus::Missing;
  switch (status) {
    case HostStatus::Ok:
      // A void call accepts Ok without looking at the value.
      if constexpr (std::is_same_v<T, std::monostate>) {
        return T{};
      } else {
        // Alternatives are not converted: an int answer to a Float call counts as the wrong type
        // and yields 0.0.
        if (T* typed = std::get_if<T>(&value)) {
          return std::move(*typed);
        }
        pw::logError("host call %s.%s %s: answer of the wrong type", call.classPath.c_str(),
                     call.method.c_str(), call.signature.c_str());
        return T{};
      }
    case HostStatus::Missing:
      pw::logError("host call %s.%s %s: no such class or static method", call.classPath.c_str(),
                   call.method.c_str(), call.signature.c_str());
      return T{};
    case HostStatus::Threw:
      pw::logError("host call %s.%s %s: the host method threw; exception cleared", call.classPath.c_str(),
                   call.method.c_str(), call.signature.c_str());
      return T{};
  }
  return T{};
}

}  // namespace

void setHostTransport(std::shared_ptr<HostTransport> transport) {
  std::lock_guard lock(g_transportMutex);
  g_transport = std::move(transport);
}

std::shared_ptr<HostTransport> getHostTransport() {
  std::lock_guard lock(g_transportMutex);
  return g_transport;
}

// An int and a text with a Void result give "(ILjava/lang/String;)V"; no arguments with Bool give
// "()Z".
std::string buildHostSignature(const HostArgs& args, HostResultType result) {
  std::string signature = "(";
  for (const HostArg& arg : args) {
    signature += std::visit(ArgCode{}, arg);
  }
  signature += closingPiece(result);
  return signature;
}

void hostCallVoid(std::string_view classPath, std::string_view method, HostArgs args) {
  perform<std::monostate>(classPath, method, std::move(args), HostResultType::Void);
}

bool hostCallBool(std::string_view classPath, std::string_view method, HostArgs args) {
  return perform<bool>(classPath, method, std::move(args), HostResultType::Bool);
}

int hostCallInt(std::string_view classPath, std::string_view method, HostArgs args) {
  return perform<int>(classPath, method, std::move(args), HostResultType::Int);
}

float hostCallFloat(std::string_view classPath, std::string_view method, HostArgs args) {
  return perform<float>(classPath, method, std::move(args), HostResultType::Float);
}

std::string hostCallString(std::string_view classPath, std::string_view method, HostArgs args) {
  return perform<std::string>(classPath, method, std::move(args), HostResultType::String);
}

}  // namespace kavrolin
