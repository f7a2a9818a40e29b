#include "platform/IkPuppet.h"

#include <string>

#include "platform/World.h"

namespace sm {

SM_REGISTER(IkPuppet) {
  SM_FIELDS(c, animator, body, look, hands);
}

GameObject* IkPuppet::hand(size_t i) const {
  return i < handObjects_.size() ? handObjects_[i].get() : nullptr;
}

vec3 IkPuppet::gazeDirection() const {
  GameObject* target = look.get();
  if (!target) return vec3(0.0f);
  vec3 d = target->position() - gameObject().position();
  float length = glm::length(d);
  return length > 1e-6f ? d / length : vec3(0.0f);
}

GameObject* IkPuppet::handFor(size_t i) {
  if (handObjects_.size() <= i) handObjects_.resize(i + 1);
  if (GameObject* existing = handObjects_[i].get()) return existing;
  // Nothing drawn: the body's own hands, in its own skin, are what reach the target.
  GameObject& made = world().createObject("IK Hand " + std::to_string(i), &gameObject());
  handObjects_[i] = ObjectRef(&made);
  return &made;
}

void IkPuppet::LateUpdate() {
  // After every Update, so the hands land where the cart ended up this frame.
  bool holding = false;
  for (size_t i = 0; i < hands.size(); ++i) {
    GameObject* target = hands[i].get();
    if (!target) continue;
    GameObject* h = handFor(i);
    // The hand is a child of the puppet, so its world pose is set again each frame; otherwise it
    // would be carried along by the puppet's own movement.
    h->setPosition(target->position());
    h->setRotation(target->rotation());
    holding = true;
  }
  // One live target is enough for true; with none the flag is cleared.
  if (Animator* a = animator.get()) a->SetBool(kHoldingParameter, holding);
}

void IkPuppet::OnDestroy() {
  for (const ObjectRef& h : handObjects_)
    if (GameObject* o = h.get()) world().destroy(o);
  handObjects_.clear();
}

}  // namespace sm
