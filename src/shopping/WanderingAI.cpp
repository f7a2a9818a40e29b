#include "shopping/WanderingAI.h"

#include <cmath>

#include "platform/Random.h"
#include "platform/World.h"

SM_REGISTER(WanderingAI) {
  SM_FIELDS(c, wanderRadius, wanderTimer);
}

void WanderingAI::OnEnable() {
  if (auto* a = gameObject().get<sm::NavMeshAgent>()) agent = sm::Ref<sm::NavMeshAgent>(a);
  timer = wanderTimer;
}

void WanderingAI::Update() {
  timer += world().deltaTime();
  if (timer < wanderTimer) return;
  sm::vec3 goal;
  sm::NavMeshAgent* a = agent.get();
  // With no walkable point in reach the walker keeps its last goal.
  if (a && RandomNavSphere(world(), gameObject().position(), wanderRadius, &goal))
    a->SetDestination(goal);
  timer = 0.0f;
}

bool WanderingAI::RandomNavSphere(sm::World& world, sm::vec3 origin, float dist, sm::vec3* out) {
  // Rejection sampling from the enclosing cube is uniform in the ball. The world's stream,
  // not one of the process: a second game in the process draws what the first drew.
  sm::Random& random = world.random();
  sm::vec3 p;
  do {
    // z first: the order the desktop compiler has always drawn them in, so its runs stay as
    // they were; the browser's compiler drew x first, and now draws as the desktop does.
    p.z = random.range(-1.0f, 1.0f);
    p.y = random.range(-1.0f, 1.0f);
    p.x = random.range(-1.0f, 1.0f);
  } while (glm::dot(p, p) > 1.0f);
  return sm::nearestWalkablePoint(world, origin + p * dist, dist, out);
}
