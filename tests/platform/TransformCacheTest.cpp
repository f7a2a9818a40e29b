// World poses are kept between reads: after any change that moves an object, what it and the
// objects under it report must equal the pose worked out afresh from the local values.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "support/TestWorld.h"

namespace {

using sm::GameObject;
using sm::quat;
using sm::vec3;

// The pose from the local values up the chain, with the products the engine has always used.
glm::mat4 freshMatrix(const GameObject& o) {
  // Read from the right: scale, then rotate, then move. The grouping counts as well as the order,
  // because the results are compared exactly.
  glm::mat4 m = glm::translate(glm::mat4(1.0f), o.localPosition()) *
                glm::mat4_cast(o.localRotation()) * glm::scale(glm::mat4(1.0f), o.localScale());
  return o.parent() ? freshMatrix(*o.parent()) * m : m;
}
// Normalised at each level below the root; a root's own rotation is returned as it stands.
quat freshRotation(const GameObject& o) {
  return o.parent() ? glm::normalize(freshRotation(*o.parent()) * o.localRotation())
                    : o.localRotation();
}
// Scales multiply axis by axis and take no account of rotation, so under a turned, unevenly scaled
// parent this is not the scale one would measure from the matrix.
vec3 freshScale(const GameObject& o) {
  return o.parent() ? freshScale(*o.parent()) * o.localScale() : o.localScale();
}
// Takes the parent's matrix only: an object's own rotation and scale do not move its origin.
vec3 freshPosition(const GameObject& o) {
  return o.parent() ? vec3(freshMatrix(*o.parent()) * sm::vec4(o.localPosition(), 1.0f))
                    : o.localPosition();
}

// Compares with exact equality, not a tolerance, so the engine and the helpers above must do the
// same products in the same order. Regrouping a product on one side can fail these checks by a
// rounding bit alone.
void expectFresh(const GameObject& o, const std::string& what) {
  SCOPED_TRACE(what + ": " + o.path());
  EXPECT_EQ(o.localToWorld(), freshMatrix(o));
  EXPECT_EQ(o.rotation(), freshRotation(o));
  EXPECT_EQ(o.lossyScale(), freshScale(o));
  EXPECT_EQ(o.position(), freshPosition(o));
  EXPECT_EQ(o.transformPoint(vec3(0.3f, -1, 2)),
            vec3(freshMatrix(o) * sm::vec4(0.3f, -1, 2, 1.0f)));
  EXPECT_EQ(o.inverseTransformPoint(vec3(1, 2, 3)),
            vec3(glm::inverse(freshMatrix(o)) * sm::vec4(1, 2, 3, 1.0f)));
}

// A chain four deep, with a separate root to move branches to. The uneven scales and the turns on
// several axes make a wrong order of products show up in the numbers. The references are bound to
// objects inside the world, so it has to stay the first member.
struct Rig {
  sm::test::TestWorld w;
  GameObject& grand = w->createObject("Grand");
  GameObject& parent = w->createObject("Parent", &grand);
  GameObject& child = w->createObject("Child", &parent);
  GameObject& leaf = w->createObject("Leaf", &child);
  GameObject& other = w->createObject("Other");
  Rig() {
    grand.setLocalPosition(vec3(1, 2, 3));
    grand.setLocalEulerAngles(vec3(10, 20, 30));
    grand.setLocalScale(vec3(2, 1, 0.5f));
    parent.setLocalPosition(vec3(-0.5f, 1, 4));
    parent.setLocalEulerAngles(vec3(0, 45, 0));
    child.setLocalPosition(vec3(0.25f, 0, -1));
    child.setLocalScale(vec3(1.5f));
    leaf.setLocalPosition(vec3(0, 0.7f, 0));
    other.setLocalPosition(vec3(5, 0, 5));
    other.setLocalEulerAngles(vec3(0, -30, 5));
    other.setLocalScale(vec3(0.5f, 3, 1));
  }
};

// Each entry makes one kind of change. The name goes into the trace, so a failure tells which
// change left a stale pose.
TEST(TransformCache, EveryPoseChangeReadsAsAFreshPose) {
  const std::vector<std::pair<std::string, std::function<void(Rig&)>>> changes = {
      {"local position", [](Rig& r) { r.child.setLocalPosition(vec3(3, -2, 1)); }},
      {"local rotation",
       [](Rig& r) { r.child.setLocalRotation(sm::eulerToRotation(vec3(5, 80, -20))); }},
      {"local scale", [](Rig& r) { r.parent.setLocalScale(vec3(0.2f, 4, 1)); }},
      {"local Euler angles", [](Rig& r) { r.parent.setLocalEulerAngles(vec3(33, -12, 7)); }},
      {"world position on a child", [](Rig& r) { r.child.setPosition(vec3(-4, 2, 9)); }},
      {"world rotation on a child",
       [](Rig& r) { r.child.setRotation(sm::eulerToRotation(vec3(0, 200, 10))); }},
      {"world Euler angles on a child", [](Rig& r) { r.leaf.setEulerAngles(vec3(90, 0, 0)); }},
      {"look at", [](Rig& r) { r.child.lookAt(vec3(10, 0, -3)); }},
      {"reparent keeping the world pose", [](Rig& r) { r.child.setParent(&r.other, true); }},
      {"reparent keeping the local pose", [](Rig& r) { r.child.setParent(&r.other, false); }},
      {"to the root", [](Rig& r) { r.child.setParent(nullptr, true); }},
      {"moving the grandparent after the child was read",
       [](Rig& r) {
         (void)r.leaf.position();
         // The leaf was read just above, so its pose is cached when an object three levels up
         // moves; both setters have to reach it.
         r.grand.setLocalPosition(vec3(-7, 0, 2));
         r.grand.setLocalEulerAngles(vec3(0, 90, 0));
       }},
      {"instantiated under a parent",
       [](Rig& r) {
         // The copy is of Parent and brings Child and Leaf along, so child(0)->child(0) is the
         // copied leaf.
         GameObject* copy = r.w->instantiate(r.parent, vec3(2, 0, -2),
                                             sm::eulerToRotation(vec3(0, 30, 0)), &r.other);
         // A failed ASSERT leaves this lambda only; the loop below still goes on to check the rig.
         ASSERT_NE(copy, nullptr);
         ASSERT_GT(copy->childCount(), 0u);
         expectFresh(*copy, "the copy");
         expectFresh(*copy->child(0), "the copy's child");
         // The copies above have been read by now, so this move must also reach objects made by
         // instantiating.
         r.other.setLocalPosition(vec3(1, 1, 1));
         expectFresh(*copy->child(0)->child(0), "the copy's leaf after its parent moved");
       }},
  };
  for (const auto& [name, change] : changes) {
    // A new rig for each change, so that one change cannot hide or cause the failure of another.
    Rig r;
    // Every pose read first, so a stale cached value would show.
    for (GameObject* o : {&r.grand, &r.parent, &r.child, &r.leaf, &r.other}) (void)o->position();
    change(r);
    for (GameObject* o : {&r.grand, &r.parent, &r.child, &r.leaf, &r.other}) expectFresh(*o, name);
  }
}

// The stamp lets a reader tell whether a pose may have changed without comparing matrices. Reading
// it twice must give the same value, and so must a move elsewhere in the world; a move of an
// ancestor must give another, though no setter was called on the leaf itself.
TEST(TransformCache, PoseStampChangesOnlyWhenThePoseIsWorkedOutAgain) {
  Rig r;
  uint64_t leaf = r.leaf.poseStamp();
  EXPECT_EQ(r.leaf.poseStamp(), leaf);
  r.other.setLocalPosition(vec3(0, 9, 0));  // not above the leaf
  EXPECT_EQ(r.leaf.poseStamp(), leaf);
  r.grand.setLocalPosition(vec3(0, 9, 0));
  EXPECT_NE(r.leaf.poseStamp(), leaf);
}

}  // namespace
