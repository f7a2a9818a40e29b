/*
 * Sends the object's NavMeshAgent to one point after another: Start picks the first goal, and
 * Update asks for the next on nearing the current one.
 */
#include "shopping/Patrol.h"

#include "platform/World.h"

SM_REGISTER(Patrol) {
  SM_FIELDS(c, points);
}

void Patrol::Start() {
  if (auto* a = gameObject().get<sm::NavMeshAgent>())
    agent = sm::Ref<sm::NavMeshAgent>(a);
  else
    world().log().line("Patrol: no NavMeshAgent on " + gameObject().name());
  GotoNextPoint();
}

void Patrol::GotoNextPoint() {
  sm::NavMeshAgent* a = agent.get();
  if (!a || points.empty()) return;
  if (destPoint < 0 || destPoint >= int(points.size())) destPoint = 0;
  if (sm::GameObject* point = points[destPoint].get())
    a->SetDestination(point->position());
  else
    world().log().line("Patrol: way point " + std::to_string(destPoint) + " is missing");
  // Moves on even past a missing point, so the next call tries another; with 3 points, 2 wraps to
  // 0.
  destPoint = (destPoint + 1) % int(points.size());
}

void Patrol::Update() {
  sm::NavMeshAgent* a = agent.get();
  if (a && !a->pathPending() && a->remainingDistance() < 0.5f) GotoNextPoint();
}
