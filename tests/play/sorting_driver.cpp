#include "play/sorting_driver.hpp"

namespace kavrolin::test {

// Out of line, so that callers cannot see a null path and every use stays a
// plain pointer read; a test that reaches another screen fails on its checks.
SceneBermain01* SortingDriver::game() const { return _h.getScreenAs<SceneBermain01>(); }

}  // namespace kavrolin::test
