/*
 * A host transport that calls no Java: it logs each call that is not marked missing and answers
 * from what was set up beforehand. Answers and failures are keyed by class path and method name
 * alone, so overloads with different signatures share them. One mutex guards the log and the
 * tables, so calls and setup may come from different threads.
 */
#include "platform/recording_host.hpp"

namespace kavrolin {
namespace {

// The answer when nothing was set up, in the type the caller asked for.
HostValue neutralValue(HostResultType type) {
  switch (type) {
    case HostResultType::Void:
      return std::monostate{};
    case HostResultType::Bool:
      return false;
    case HostResultType::Int:
      return 0;
    case HostResultType::Float:
      return 0.0f;
    case HostResultType::String:
      return std::string();
  }
  return std::monostate{};
}

}  // namespace

HostStatus RecordingHost::call(const HostCall& call, HostValue& result) {
  std::lock_guard lock(mutex_);
  const Key key{call.classPath, call.method};
  // An empty method name marks the whole class missing. This test comes before the logging, so a
  // missing call leaves no record, whereas a throwing one does.
  if (missing_.count(Key{call.classPath, {}}) != 0 || missing_.count(key) != 0) {
    return HostStatus::Missing;
  }
  calls_.push_back(Record{call.classPath, call.method, call.signature, call.args});
  if (throwing_.count(key) != 0) {
    return HostStatus::Threw;
  }
  // Void calls return before the queue is looked at, so they use up no queued answer.
  if (call.result == HostResultType::Void) {
    result = std::monostate{};
    return HostStatus::Ok;
  }
  // Queued answers go first, each used once, then the fixed one: with 1 and 2 queued and 9 fixed,
  // four calls give 1, 2, 9, 9.
  if (auto queued = queued_.find(key); queued != queued_.end() && !queued->second.empty()) {
    result = std::move(queued->second.front());
    queued->second.pop_front();
  } else if (auto fixed = fixed_.find(key); fixed != fixed_.end()) {
    result = fixed->second;
  } else {
    result = neutralValue(call.result);
  }
  return HostStatus::Ok;
}

void RecordingHost::setAnswer(const std::string& classPath, const std::string& method, HostValue value) {
  std::lock_guard lock(mutex_);
  fixed_[Key{classPath, method}] = std::move(value);
}

void RecordingHost::queueAnswer(const std::string& classPath, const std::string& method, HostValue value) {
  std::lock_guard lock(mutex_);
  queued_[Key{classPath, method}].push_back(std::move(value));
}

void RecordingHost::setMissing(const std::string& classPath, const std::string& method) {
  std::lock_guard lock(mutex_);
  missing_.insert(Key{classPath, method});
}

void RecordingHost::setThrowing(const std::string& classPath, const std::string& method) {
  std::lock_guard lock(mutex_);
  // Only the exact pair is looked up, so an empty method name does not cover the class here.
  throwing_.insert(Key{classPath, method});
}

std::vector<RecordingHost::Record> RecordingHost::getCalls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

size_t RecordingHost::getCallCount() const {
  std::lock_guard lock(mutex_);
  return calls_.size();
}

void RecordingHost::clearCalls() {
  std::lock_guard lock(mutex_);
  // Only the log is emptied; answers and failure marks stay in force.
  calls_.clear();
}

}  // namespace kavrolin
