#include <gtest/gtest.h>

#include "platform/Scenery.h"
#include "shopping/Pulse.h"
#include "support/TestWorld.h"

namespace {

// The guides breathe at the same pace and reach the same size and alpha at any frame rate.
TEST(Pulse, SwellsAndFadesWithTimeNotFrames) {
  for (float fps : {15.0f, 60.0f, 1000.0f}) {
    SCOPED_TRACE(fps);
    sm::test::TestWorld t;
    sm::GameObject& ring = t->createObject("Ring");
    ring.setLocalScale(sm::vec3(2, 1, 2));
    auto* mesh = ring.add<sm::MeshRenderer>();
    auto* pulse = ring.add<Pulse>();
    pulse->amplitude = 0.5f;
    pulse->period = 1.2f;
    pulse->minAlpha = 1.0f;
    pulse->maxAlpha = 0.2f;
    pulse->horizontalOnly = true;
    t.seconds(0.6, 1.0f / fps);  // half a period: the peak
    EXPECT_NEAR(pulse->swell(), 1.0f, 1e-3f);
    EXPECT_NEAR(ring.localScale().x, 3.0f, 1e-2f);
    EXPECT_FLOAT_EQ(ring.localScale().y, 1.0f);
    EXPECT_NEAR(mesh->color.w, 0.2f, 1e-2f);
    t.seconds(0.6 + 1.2 * 100, 1.0f / fps);  // many periods on: back at the trough
    EXPECT_NEAR(pulse->swell(), 0.0f, 1e-3f);
    EXPECT_NEAR(ring.localScale().x, 2.0f, 1e-2f);
  }
}

}  // namespace
