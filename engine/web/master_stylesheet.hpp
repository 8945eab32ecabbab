#pragma once
// The stylesheet every page starts from (what a browser gives plain HTML).

namespace pw {

[[nodiscard]] const char* webViewMasterStylesheet();

}  // namespace pw
