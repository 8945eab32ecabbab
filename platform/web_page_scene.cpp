/*
 * Builds page addresses by joining a server setting and a path, with no separator added, and runs
 * the loader, the button pulse and the failure message on nodes the caller passes in.
 */
#include "platform/web_page_scene.hpp"

#include "engine/core/actions.hpp"
#include "engine/core/node.hpp"
#include "platform/connection_failed_panel.hpp"
#include "platform/host_settings.hpp"

namespace kavrolin {

std::string moreAppsAddress(const HostSettings& settings, int language) {
  if (settings.moreAppsServer.empty()) {
    return {};
  }
  return settings.moreAppsServer + (language == 1 ? "brand/quorviandfriends?lang=en" : "brand/quorvi");
}

std::string storeAddress(const HostSettings& settings, const std::string& packageName) {
  if (settings.storeServer.empty()) {
    return {};
  }
  return settings.storeServer + packageName + "/android";
}

void turnLoader(pw::Node* loader) {
  if (loader == nullptr) {
    return;
  }
  // The angle is read back from the node, so the exact test below needs a loader that started at a
  // multiple of 30.
  float rotation = loader->getRotation() + kLoaderStepDegrees;
  // Twelve steps of 30 come to 360 exactly: then start the circle again.
  if (rotation == 360.0f) {
    rotation = 0.0f;
  }
  loader->setRotation(rotation);
}

void pulseForever(pw::Node* button) {
  if (button == nullptr) {
    return;
  }
  // A button already at full size rests for the first second, then shrinks.
  button->runAction(pw::RepeatForever::create(
      pw::Sequence::create(pw::ScaleTo::create(1.0f, 1.0f), pw::ScaleTo::create(1.0f, 0.8f))));
}

void showConnectionFailed(pw::Node* screen) {
  showConnectionFailedPanel(screen, kConnectionFailedTitle, kConnectionFailedText);
}

}  // namespace kavrolin
