#pragma once
// Analytics facade: screens and events go to the host's analytics wrapper.

#include <string>

class TirvoAnalytics {
 public:
  TirvoAnalytics() = delete;
  /// Reports that the named screen is being shown.
  static void logScreen(const std::string& name);
  /// Reports an action of a category.
  static void logAction(const std::string& category, const std::string& action);
};
