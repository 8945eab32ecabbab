/*
 * Checks the world transforms of a posed skeleton against separate arithmetic, and checks that
 * returning to the setup pose undoes every kind of change made to it. The helpers turn short
 * placement records into JSON, parse that into shared skeleton data, and work out by hand where a
 * point should land. The tests then ask a bone to map the same point and compare the two with a
 * small tolerance.
 */
#include "engine/spine/skeleton.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

namespace pw::spine {
namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A refused document
// therefore records a failure and gives null.
std::shared_ptr<const SkeletonData> parse(const std::string& json) {
  std::string error;
  std::optional<SkeletonData> data = SkeletonData::parseJson(json, 1.0f, error);
  EXPECT_TRUE(data) << error;
  if (!data) {
    return nullptr;
  }
  return std::make_shared<const SkeletonData>(std::move(*data));
}

// The tolerance leaves room for float trigonometry and for the six decimals that std::to_string
// writes into the JSON.
void expectNear(const Vec2& actual, const Vec2& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what << " x";
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what << " y";
}

// A bone's placement relative to its parent, with the rotation in degrees. The case tables fill it
// by position, so the order of the fields matters.
struct Local {
  float x, y, rotation, scaleX, scaleY;
};

// A point through a bone chain written as nested placements: translate after
// rotate after scale, leaf first.
Vec2 throughChain(std::initializer_list<Local> rootFirst, Vec2 p) {
  std::vector<Local> chain(rootFirst);
  // The list is root first but the leaf's placement applies first, so it is walked backwards. With
  // root {10, 20, 90, 1, 1} and child {5, 0, 0, 1, 1}, the point (1, 0) becomes (6, 0) and then,
  // turned a quarter and moved, (10, 26).
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const float r = it->rotation * std::numbers::pi_v<float> / 180.0f;
    const Vec2 scaled(p.x * it->scaleX, p.y * it->scaleY);
    p = Vec2(it->x + scaled.x * std::cos(r) - scaled.y * std::sin(r),
             it->y + scaled.x * std::sin(r) + scaled.y * std::cos(r));
  }
  return p;
}

std::string bonesJson(const Local& root, const Local& child, const Local& grandchild) {
  const auto bone = [](const char* name, const char* parent, const Local& l) {
    std::string text = std::string(R"({"name": ")") + name + "\"";
    // The root passes null and gets no "parent" entry.
    if (parent != nullptr) {
      text += std::string(R"(, "parent": ")") + parent + "\"";
    }
    return text + ", \"x\": " + std::to_string(l.x) + ", \"y\": " + std::to_string(l.y) +
           ", \"rotation\": " + std::to_string(l.rotation) + ", \"scaleX\": " + std::to_string(l.scaleX) +
           ", \"scaleY\": " + std::to_string(l.scaleY) + "}";
  };
  // Parents are written before their children, because the parser refuses a parent that is not an
  // earlier bone.
  return R"({"bones": [)" + bone("root", nullptr, root) + "," + bone("child", "root", child) + "," +
         bone("grandchild", "child", grandchild) + "]}";
}

TEST(SkeletonTest, ChildrenComposeWithTheirParentsWorldTransform) {
  // The second case puts a turned child under a parent stretched along one axis. That slants the
  // result, so adding angles and multiplying scales would not reproduce it.
  const struct {
    Local root, child, grandchild;
  } cases[] = {
      {{10, 20, 90, 1, 1}, {5, 0, 0, 1, 1}, {3, 0, 0, 1, 1}},
      {{0, 0, 0, 2, 1}, {5, 0, 90, 1, 1}, {0, 4, -45, 1, 3}},
      {{-30, 7, 30, 1, 1}, {40, 10, 120, 0.5f, 2}, {12, -6, -200, 1.5f, 1.5f}},
      {{0, 0, 180, -1, 1}, {10, 0, 0, 1, -1}, {5, 5, 45, 1, 1}},  // Mirrored parents.
  };
  // The origin shows the translation alone, the two unit points show each axis, and the last point
  // mixes them.
  const Vec2 points[] = {{0, 0}, {1, 0}, {0, 1}, {7, -3}};
  for (const auto& c : cases) {
    // Nothing is updated before the bones are read, so construction must already leave the world
    // transforms computed.
    Skeleton skeleton(parse(bonesJson(c.root, c.child, c.grandchild)));
    const Bone& grandchild = *skeleton.findBone("grandchild");
    const Bone& child = *skeleton.findBone("child");
    for (const Vec2& p : points) {
      const std::string what = "rotations " + std::to_string(c.root.rotation) + "/" +
                               std::to_string(c.child.rotation) + " point " + std::to_string(p.x) + "," +
                               std::to_string(p.y);
      expectNear(child.localToWorld(p), throughChain({c.root, c.child}, p), "child " + what);
      expectNear(grandchild.localToWorld(p), throughChain({c.root, c.child, c.grandchild}, p),
                 "grandchild " + what);
    }
  }
}

TEST(SkeletonTest, SkeletonPositionMovesTheRootsAndShearSlantsTheAxes) {
  Skeleton skeleton(parse(R"({"bones": [{"name": "root"},
    {"name": "slant", "parent": "root", "x": 10, "shearY": 45},
    {"name": "skew", "parent": "root", "shearX": 30, "rotation": 10}]})"));
  skeleton.setPosition({100, 50});
  // World transforms are recomputed after the move and before any bone is read.
  skeleton.updateWorldTransform();
  const Bone& slant = *skeleton.findBone("slant");
  expectNear(slant.localToWorld({0, 0}), {110, 50}, "origin");
  expectNear(slant.localToWorld({1, 0}), {111, 50}, "x axis untouched by a y shear");
  // A y shear of 45 turns the y axis from 90 to 135 degrees, so the point lands at about (109.293,
  // 50.707).
  expectNear(slant.localToWorld({0, 1}), {110 - std::sqrt(0.5f), 50 + std::sqrt(0.5f)}, "y axis leans left");
  const Bone& skew = *skeleton.findBone("skew");
  // The x axis turns by rotation plus x shear, 10 + 30 = 40 degrees.
  expectNear(skew.localToWorld({1, 0}),
             {100 + std::cos(40 * std::numbers::pi_v<float> / 180),
              50 + std::sin(40 * std::numbers::pi_v<float> / 180)},
             "x axis at 40");
  // The x shear leaves the y axis alone, so it stands at 90 + 10 = 100 degrees, whose cosine is
  // -sin 10 and whose sine is cos 10.
  expectNear(skew.localToWorld({0, 1}),
             {100 - std::sin(10 * std::numbers::pi_v<float> / 180),
              50 + std::cos(10 * std::numbers::pi_v<float> / 180)},
             "y axis at 100");
}

TEST(SkeletonTest, SetupPoseRestoresBonesSlotsAndDrawOrder) {
  Skeleton skeleton(parse(R"({"bones": [{"name": "root", "x": 3, "rotation": 20}],
    "slots": [{"name": "a", "bone": "root", "attachment": "one", "color": "ff000080"},
              {"name": "b", "bone": "root"}],
    "skins": [{"name": "default", "attachments": {"a": {"one": {}, "two": {}}}}]})"));
  // This reference is read again after the reset, so the bones must be restored in place and not
  // reallocated. The same goes for the slot below.
  Bone& root = skeleton.getBones()[0];
  root.x = 50;
  root.rotation = -90;
  root.scaleY = 3;
  Slot& a = skeleton.getSlots()[0];
  a.color = Color4F(0, 0, 1, 1);
  ASSERT_TRUE(skeleton.setAttachment(0, "two"));
  EXPECT_FALSE(skeleton.setAttachment(0, "three"));
  EXPECT_EQ(a.attachment->name, "two") << "an unknown name changes nothing";
  EXPECT_FALSE(skeleton.setAttachment(1, "one")) << "another slot's attachment";
  skeleton.setDrawOrder({1, 0});
  EXPECT_EQ(skeleton.getDrawOrder(), (std::vector<int>{1, 0}));

  skeleton.setToSetupPose();
  EXPECT_FLOAT_EQ(root.x, 3);
  EXPECT_FLOAT_EQ(root.rotation, 20);
  // The JSON gives no scale, so the reset has to bring back the default of 1.
  EXPECT_FLOAT_EQ(root.scaleY, 1);
  EXPECT_FLOAT_EQ(a.color.r, 1);
  EXPECT_NEAR(a.color.a, 128.0f / 255.0f, 1e-6f);
  ASSERT_NE(a.attachment, nullptr);
  EXPECT_EQ(a.attachment->name, "one");
  // Slot "b" names no attachment in the JSON, so its setup pose shows none.
  EXPECT_EQ(skeleton.getSlots()[1].attachment, nullptr);
  EXPECT_EQ(skeleton.getDrawOrder(), (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace pw::spine
