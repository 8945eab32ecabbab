#pragma once
// The event passed to listener callbacks.

namespace pw {

class Node;

class Event {
 public:
  enum class Type { Touch, Keyboard, Mouse };
  explicit Event(Type type) : _type(type) {}

  [[nodiscard]] Type getType() const { return _type; }
  /// The node of the listener being called (null for fixed-priority listeners).
  [[nodiscard]] Node* getCurrentTarget() const { return _currentTarget; }
  void setCurrentTarget(Node* node) { _currentTarget = node; }
  /// Keeps the event from reaching any further listener.
  void stopPropagation() { _stopped = true; }
  [[nodiscard]] bool isStopped() const { return _stopped; }

 private:
  Type _type;
  Node* _currentTarget = nullptr;
  bool _stopped = false;
};

}  // namespace pw
