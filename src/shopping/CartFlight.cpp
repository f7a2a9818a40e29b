#include "shopping/CartFlight.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Scenery.h"
#include "platform/World.h"

SM_REGISTER(CartFlight) {
  SM_FIELDS(c, good, from, seconds, arcHeight);
}

CartFlight* CartFlight::launch(sm::GameObject& good, sm::vec3 from) {
  auto* look = good.get<sm::MeshRenderer>();
  if (!look) return nullptr;
  sm::World& world = good.world();
  sm::GameObject& standIn = world.createObject(good.name() + " (flying)");
  auto* drawn = standIn.add<sm::MeshRenderer>();
  drawn->shape = look->shape;
  drawn->model = look->model;
  drawn->color = look->color;
  standIn.setLocalScale(good.lossyScale());
  standIn.setPosition(from);
  look->setEnabled(false);
  auto* flight = standIn.add<CartFlight>();
  flight->good = sm::ObjectRef(&good);
  flight->from = from;
  return flight;
}

sm::vec3 CartFlight::at(float elapsed, sm::vec3 to) const {
  // Written as a negated test so that a zero, negative or NaN duration ends at the target and
  // never reaches the division.
  if (!(seconds > 0.0f) || elapsed >= seconds) return to;
  const float k = std::clamp(elapsed / seconds, 0.0f, 1.0f);
  const float ease = k * (2.0f - k);  // quick off the shelf, settling into the cart
  // Halfway in time, k = 0.5 gives an ease of 0.75 and a lift of exactly arcHeight; the lift is 0
  // at both ends.
  return from + (to - from) * ease + sm::vec3(0.0f, arcHeight * 4.0f * k * (1.0f - k), 0.0f);
}

sm::vec3 CartFlight::shelfSpot(const sm::World& world, const std::string& name, sm::vec3 near) {
  // The bracket belongs to the prefix: without it, "Milk" would also match "Milk Bottle (shelf
  // 1)".
  const std::string prefix = name + " (shelf ";
  sm::vec3 best = near + sm::vec3(0.0f, 1.1f, 0.0f);
  float bestDistance = 1e30f;
  for (sm::MeshRenderer* r : world.all<sm::MeshRenderer>()) {
    const sm::GameObject& o = r->gameObject();
    if (!o.activeInHierarchy() || o.name().rfind(prefix, 0) != 0) continue;
    const sm::vec3 d = o.position() - near;
    if (const float d2 = glm::dot(d, d); d2 < bestDistance) {
      bestDistance = d2;
      best = o.position();
    }
  }
  return best;
}

void CartFlight::Update() {
  sm::GameObject* target = good.get();
  if (!target) {  // the good went (the level ended): nothing to land on
    world().destroy(&gameObject());
    return;
  }
  elapsed_ += world().deltaTime();
  gameObject().setPosition(at(elapsed_, target->position()));
  gameObject().setRotation(target->rotation());
  if (elapsed_ >= seconds) land();
}

void CartFlight::land() {
  if (sm::GameObject* target = good.get())
    if (auto* look = target->get<sm::MeshRenderer>()) look->setEnabled(true);
  world().destroy(&gameObject());
}
