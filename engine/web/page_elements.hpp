#pragma once
// The page's elements as litehtml makes them, each of which asks the layout
// budget before it lays itself out, places a child or applies a stylesheet.

#include <litehtml/litehtml.h>

#include <memory>

#include "engine/web/layout_budget.hpp"

namespace pw {

/// The element for an HTML tag, or nullptr for the few that litehtml makes
/// itself (their children are ours, so the budget still reaches them).
[[nodiscard]] std::shared_ptr<litehtml::element> createBudgetedElement(
    const char* tagName, const std::shared_ptr<litehtml::document>& document, LayoutBudget* budget);

}  // namespace pw
