// Contacts: box and sphere colliders (trigger or solid), bodies with gravity, a character
// controller that slides along solid colliders, ray casts for the pointer.
// Boxes are oriented (they turn and scale with their object). Events:
//   OnTriggerEnter / OnTriggerExit(GameObject& other): a pair that overlaps where at least
//     one collider is a trigger and at least one side moves (a Rigidbody or a
//     CharacterController on its object or a parent).
//   OnCollisionEnter(GameObject& other): two solid colliders first touching, one a Rigidbody.
// Events go to every component of both objects that has the hook, after the fixed step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace sm {

// How far from the origin a collider may reach, in metres. The navigation grid and the
// contact sums are built on collider corners; a store is a few dozen metres across.
inline constexpr float kFarthestCollider = 10000.0f;

class Collider : public Component {
 public:
  bool isTrigger = false;
  vec3 center{0.0f};  // in the object's local space
};

class BoxCollider : public Collider {
  SM_COMPONENT(BoxCollider)
 public:
  vec3 size{1.0f};  // local, scaled by the object
  // Refuses a box with a corner not finite or beyond kFarthestCollider.
  std::string CheckContent();
};

class SphereCollider : public Collider {
  SM_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;  // scaled by the object's largest scale axis
  // Refuses a sphere whose centre is not finite or beyond kFarthestCollider.
  std::string CheckContent();
};

class Rigidbody : public Component {
  SM_COMPONENT(Rigidbody)
 public:
  bool useGravity = true;
  bool isKinematic = false;  // kinematic bodies move only when the game moves them
  vec3 velocity{0.0f};
  float drag = 0.0f;
};

// An upright capsule that the game moves with Move; solid colliders stop and deflect it.
class CharacterController : public Component {
  SM_COMPONENT(CharacterController)
 public:
  float radius = 0.35f;
  float height = 1.8f;
  vec3 center{0.0f, 0.9f, 0.0f};
  float stepOffset = 0.3f;
  bool useGravity = true;
  // Moves by `delta` (world units), sliding along solid colliders. Returns the actual move.
  // A move not finite, or ending beyond kFarthestCollider, is refused (the first logged).
  vec3 Move(vec3 delta);
  bool isGrounded() const { return grounded_; }
  void FixedUpdate();  // gravity

 private:
  bool grounded_ = false;
  float fallSpeed_ = 0.0f;
  bool refusalTold_ = false;  // a move was refused, and the log told
};

struct RaycastHit {
  GameObject* object = nullptr;
  Collider* collider = nullptr;
  vec3 point{0.0f};
  float distance = 0.0f;
};

class Physics {
 public:
  static constexpr float kGravity = -9.81f;
  explicit Physics(World& world);
  ~Physics();
  // One fixed step: bodies fall and collide, then contact events are sent.
  void step(float dt);
  // Nearest collider (triggers included) hit by the ray within `maxDistance`; with
  // `accept`, the nearest on an object it accepts (the others let the ray through).
  bool raycast(vec3 origin, vec3 direction, float maxDistance, RaycastHit* hit,
               bool (*accept)(const GameObject&) = nullptr) const;
  // Whether a solid collider overlaps the sphere (triggers ignored); for placing things.
  bool overlapsSolid(vec3 center, float radius, const GameObject* ignore = nullptr) const;
  // Whether a collider of `a` (or of an object under it) was touching one of `b` (or under
  // it) at the last fixed step, trigger or solid. For tools that wait for a contact.
  bool touching(const GameObject& a, const GameObject& b) const;
  // Forgets contacts of an object being removed or hidden, without sending exits.
  void forget(ObjectId object);

 private:
  struct Pair {
    ObjectId a;
    uint64_t colliderA;
    ObjectId b;
    uint64_t colliderB;
    bool trigger;
    bool rigid;  // a Rigidbody on either side: a new solid pair sends OnCollisionEnter
  };
  // The colliders' world shapes, kept until a collider, its object's pose or the scene's
  // layout changes, and a grid over the ones that never move, so a query looks only at
  // what is near it. Defined with the shapes.
  struct Colliders;
  friend class CharacterController;
  World& world_;
  std::vector<Pair> touching_;
  std::unique_ptr<Colliders> colliders_;
};

}  // namespace sm
