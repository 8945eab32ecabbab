#pragma once
// Addresses as they may appear in the debug log: without query or fragment,
// which can carry keys and personal data, and without user:password@.

#include <string>

namespace pw {

/// url with everything from '?' or '#' on and any credentials left out.
[[nodiscard]] std::string urlForLog(const std::string& url);

}  // namespace pw
