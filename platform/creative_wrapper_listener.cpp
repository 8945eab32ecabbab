/*
 * Logs the path of a finished copy and keeps no state.
 */
#include "platform/creative_wrapper_listener.hpp"

#include "engine/base/log.hpp"

void CreativeWrapperListener::onCopyFileToSDSuccess(const std::string& path) {
  pw::logDebug("host copied %s to shared storage", path.c_str());
}
