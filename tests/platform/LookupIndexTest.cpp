// Lookups by name and tag answer from indexes: they must stay current through every change
// that makes an object findable or not, and still give the first in hierarchy order.
#include <gtest/gtest.h>

#include "platform/Camera.h"
#include "support/TestWorld.h"

namespace {

using sm::GameObject;

TEST(LookupIndex, FollowsRenamesRetagsHidingReparentingAndRemoval) {
  sm::test::TestWorld w;
  GameObject& a = w->createObject("A");
  GameObject& b = w->createObject("B");
  GameObject& x = w->createObject("X", &b);  // the first "X" is under the second root
  EXPECT_EQ(w->find("X"), &x);
  GameObject& early = w->createObject("X", &a);  // earlier in hierarchy order
  EXPECT_EQ(w->find("X"), &early);
  early.setActive(false);
  EXPECT_EQ(w->find("X"), &x);
  EXPECT_EQ(w->findAny("X"), &early);  // hidden ones too
  early.setActive(true);
  early.setParent(&b, true);  // now after x among b's children
  EXPECT_EQ(w->find("X"), &x);

  x.setName("Y");
  EXPECT_EQ(w->find("X"), &early);
  EXPECT_EQ(w->find("Y"), &x);
  EXPECT_EQ(w->find("B/Y"), &x);

  x.setTag("Goal");
  early.setTag("Goal");
  EXPECT_EQ(w->findWithTag("Goal"), &x);
  EXPECT_EQ(w->findAllWithTag("Goal"), (std::vector<GameObject*>{&x, &early}));
  x.setTag("Other");
  EXPECT_EQ(w->findAllWithTag("Goal"), (std::vector<GameObject*>{&early}));
  EXPECT_EQ(w->findWithTag("Untagged"), &a);

  w->destroy(&b);
  w.frames(1);
  EXPECT_EQ(w->find("X"), nullptr);
  EXPECT_EQ(w->find("Y"), nullptr);
  EXPECT_EQ(w->findWithTag("Goal"), nullptr);
  GameObject* copy = w->instantiate(a, sm::vec3(0.0f), sm::kIdentityRotation);
  EXPECT_EQ(w->find("A(Clone)"), copy);
}

TEST(LookupIndex, MainCameraIsTheFirstShownTaggedCameraInHierarchyOrder) {
  sm::test::TestWorld w;
  GameObject& later = w->createObject("Later");
  GameObject& first = w->createObject("First");
  later.setTag("MainCamera");
  auto* laterCam = later.add<sm::Camera>();
  first.setTag("MainCamera");
  auto* firstCam = first.add<sm::Camera>();
  EXPECT_EQ(sm::mainCamera(*w), laterCam);  // added later, but first in the hierarchy
  later.setActive(false);
  EXPECT_EQ(sm::mainCamera(*w), firstCam);
  firstCam->setEnabled(false);
  EXPECT_EQ(sm::mainCamera(*w), nullptr);
}

}  // namespace
