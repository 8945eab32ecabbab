/*
 * Forwards screen names and category/action pairs, in that argument order, to the host's Firebase
 * wrapper; it keeps no state and returns nothing.
 */
#include "platform/tirvo_analytics.hpp"

#include "platform/host_call.hpp"
#include "platform/host_classes.hpp"

void TirvoAnalytics::logScreen(const std::string& name) {
  kavrolin::hostCallVoid(kavrolin::host::kFirebaseWrapper, "logScreen", {name});
}

void TirvoAnalytics::logAction(const std::string& category, const std::string& action) {
  kavrolin::hostCallVoid(kavrolin::host::kFirebaseWrapper, "logEvent", {category, action});
}
