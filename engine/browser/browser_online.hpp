#pragma once
// Whether the browser that runs the page says it has a network.

namespace pw {

/// navigator.onLine: false only when the browser knows it is offline.
[[nodiscard]] bool isBrowserOnline();

}  // namespace pw
