/*
 * Looks through the recorded contact pairs for one that joins two object trees, in either order.
 */
#include "platform/Physics.h"
#include "platform/World.h"

namespace sm {

// An id that no longer resolves counts as outside the tree.
static bool within(const World& world, ObjectId id, const GameObject& root) {
  const GameObject* o = world.get(id);
  return o && (o == &root || o->isDescendantOf(root));
}

bool Physics::touching(const GameObject& a, const GameObject& b) const {
  for (const Pair& p : touching_)
    if ((within(world_, p.a, a) && within(world_, p.b, b)) ||
        (within(world_, p.a, b) && within(world_, p.b, a)))
      return true;
  return false;
}

}  // namespace sm
