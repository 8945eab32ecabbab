/*
 * Drops owners of a heap object, which deletes itself at count zero.
 */
#include "engine/core/ref.hpp"

#include <cassert>

namespace pw {

Ref::~Ref() = default;

void Ref::release() {
  assert(_referenceCount > 0 && "release without a matching retain");
  if (--_referenceCount == 0) {
    delete this;
  }
}

}  // namespace pw
