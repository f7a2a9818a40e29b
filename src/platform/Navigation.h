// Navigation agents on the walkable surface, and the nearest-walkable-point query.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace sm {

// The walkable surface of the current scene. Until a navigation mesh is built for it, the
// surface is the union of the objects tagged "Walkable" (their box colliders' tops), which
// is what the store's floor is.
class NavSurface {
 public:
  virtual ~NavSurface() = default;
  // The walkable point nearest to `point` within `maxDistance`; false if there is none.
  virtual bool nearestPoint(vec3 point, float maxDistance, vec3* out) const = 0;
  // Corners of a walkable path from `from` to `to`; false if there is none.
  virtual bool findPath(vec3 from, vec3 to, std::vector<vec3>* corners) const = 0;
  // The scene changed under the surface (walkable objects or obstacles added, moved or
  // removed): the next query rebuilds it.
  virtual void invalidate() {}
};

class NavMeshAgent : public Component {
  SM_COMPONENT(NavMeshAgent)
 public:
  float speed = 3.5f;
  float angularSpeed = 360.0f;  // degrees a second
  float stoppingDistance = 0.0f;
  float acceleration = 8.0f;
  bool isStopped = false;
  vec3 destination{0.0f};

  bool SetDestination(vec3 target);  // path is computed on the next frame
  bool pathPending() const { return pending_; }
  float remainingDistance() const;
  bool hasPath() const { return !corners_.empty(); }
  vec3 velocity() const { return velocity_; }
  void Update();

 private:
  bool pending_ = false;
  std::vector<vec3> corners_;
  vec3 velocity_{0.0f};
  float currentSpeed_ = 0.0f;  // ramps up to `speed` at `acceleration`
};

// A navigation mesh built from the scene's static solid boxes, with the floors tagged
// "Walkable" as ground; null with `error` set if the scene has no such floor.
std::unique_ptr<NavSurface> makeRecastSurface(World& world, std::string* error);
// The fallback surface: the tops of box colliders on objects tagged "Walkable", less the
// footprint of solid colliders standing on them.
std::unique_ptr<NavSurface> makeWalkableBoxSurface(World& world);
bool nearestWalkablePoint(World& world, vec3 point, float maxDistance, vec3* out);

}  // namespace sm
