#pragma once
// A host transport for tests: records every call and answers from a script.
// Unscripted methods answer the neutral value of their result type.

#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/host_call.hpp"

namespace kavrolin {

class RecordingHost final : public HostTransport {
 public:
  struct Record {
    std::string classPath;
    std::string method;
    std::string signature;
    HostArgs args;
  };

  HostStatus call(const HostCall& call, HostValue& result) override;

  /// Answers every later call of classPath.method with value (after any queued answers).
  void setAnswer(const std::string& classPath, const std::string& method, HostValue value);
  /// Answers the next call of classPath.method with value; queued answers are used in order.
  void queueAnswer(const std::string& classPath, const std::string& method, HostValue value);
  /// Makes the class (method empty) or one of its methods missing; missing calls are not recorded.
  void setMissing(const std::string& classPath, const std::string& method = {});
  /// Makes classPath.method throw (recorded, then reported as a cleared exception).
  void setThrowing(const std::string& classPath, const std::string& method);

  [[nodiscard]] std::vector<Record> getCalls() const;
  [[nodiscard]] size_t getCallCount() const;
  void clearCalls();

 private:
  using Key = std::pair<std::string, std::string>;
  mutable std::mutex mutex_;
  std::vector<Record> calls_;
  std::map<Key, std::deque<HostValue>> queued_;
  std::map<Key, HostValue> fixed_;
  std::set<Key> missing_;
  std::set<Key> throwing_;
};

}  // namespace kavrolin
