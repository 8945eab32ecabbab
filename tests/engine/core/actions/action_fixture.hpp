#pragma once
// A running scene with one node in it, for stepping actions tick by tick.

#include <gtest/gtest.h>

#include "engine/core/actions.hpp"
#include "engine/core/scene.hpp"
#include "support/engine_harness.hpp"

namespace pw::test {

class ActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    harness.runScene(scene);
    node = Node::create();
    scene->addChild(node);
  }

  EngineHarness harness;
  RefPtr<Scene> scene;
  RefPtr<Node> node;
};

}  // namespace pw::test
