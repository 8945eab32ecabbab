#pragma once
// Intrusive reference counting for engine objects. A new object starts with
// a count of 0 and belongs to whoever first holds it in a RefPtr; the node
// tree, the action manager and the event dispatcher hold their objects so.
// Counts are not atomic: engine objects live on the main thread.

#include <cstddef>
#include <new>
#include <utility>

namespace pw {

class Ref {
 public:
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  /// Adds one owner.
  void retain() { ++_referenceCount; }
  /// Drops one owner; the object is deleted when none is left.
  void release();
  /// The number of owners.
  [[nodiscard]] unsigned getReferenceCount() const { return _referenceCount; }

 private:
  unsigned _referenceCount = 0;
};

/// An owning pointer to a Ref. It converts to a raw pointer only from an
/// lvalue, so `Node* n = Sprite::create();` (which would dangle) does not compile.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  RefPtr(T* p) : _p(p) {     // NOLINT(google-explicit-constructor)
    if (_p) {
      _p->retain();
    }
  }
  RefPtr(const RefPtr& o) : RefPtr(o._p) {}
  RefPtr(RefPtr&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
  template <class U>
  RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}  // NOLINT(google-explicit-constructor)
  template <class U>
  RefPtr(RefPtr<U>&& o) noexcept : _p(o.detach()) {}  // NOLINT(google-explicit-constructor)
  ~RefPtr() {
    if (_p) {
      _p->release();
    }
  }

  RefPtr& operator=(RefPtr o) noexcept {
    std::swap(_p, o._p);
    return *this;
  }

  [[nodiscard]] T* get() const { return _p; }
  T* operator->() const { return _p; }
  T& operator*() const { return *_p; }
  explicit operator bool() const { return _p != nullptr; }
  operator T*() const& { return _p; }  // NOLINT(google-explicit-constructor)
  operator T*() const&& = delete;

  /// Drops the held object (if any) and holds p instead.
  void reset(T* p = nullptr) { *this = RefPtr(p); }
  /// Gives up ownership without releasing; the caller now owns one count.
  [[nodiscard]] T* detach() { return std::exchange(_p, nullptr); }

 private:
  T* _p = nullptr;
};

template <class T, class U>
bool operator==(const RefPtr<T>& a, const RefPtr<U>& b) {
  return a.get() == b.get();
}
template <class T, class U>
bool operator==(const RefPtr<T>& a, U* b) {
  return a.get() == b;
}
template <class T>
bool operator==(const RefPtr<T>& a, std::nullptr_t) {
  return a.get() == nullptr;
}
template <class T>
bool operator<(const RefPtr<T>& a, const RefPtr<T>& b) {
  return a.get() < b.get();
}

/// Allocates a T without throwing and returns it owned; empty when out of memory.
template <class T, class... Args>
[[nodiscard]] RefPtr<T> makeRef(Args&&... args) {
  return RefPtr<T>(new (std::nothrow) T(std::forward<Args>(args)...));
}

}  // namespace pw
