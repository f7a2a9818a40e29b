#include "shopping/WanderingAI.h"

#include <cmath>
#include <random>

#include "platform/World.h"

SM_REGISTER(WanderingAI) {
  SM_FIELDS(c, wanderRadius, wanderTimer);
}

namespace {
// One fixed-seed stream for all walkers keeps a run repeatable, as the engine's frame loop is.
std::mt19937& wanderRandom() {
  static std::mt19937 engine(20240611u);
  return engine;
}
}  // namespace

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
  // Rejection sampling from the enclosing cube is uniform in the ball.
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  sm::vec3 p;
  do {
    p = sm::vec3(unit(wanderRandom()), unit(wanderRandom()), unit(wanderRandom()));
  } while (glm::dot(p, p) > 1.0f);
  return sm::nearestWalkablePoint(world, origin + p * dist, dist, out);
}
