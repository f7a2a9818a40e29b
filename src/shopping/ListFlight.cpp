#include "shopping/ListFlight.h"

#include <algorithm>

#include "platform/Camera.h"
#include "platform/Tweens.h"
#include "platform/Ui.h"
#include "platform/World.h"

using sm::GameObject;
using sm::vec2;

SM_REGISTER(ListFlight) {
  SM_FIELDS(c, row, from, to, fromSize, toSize, seconds);
}

namespace {

constexpr float kPopScale = 1.18f;    // the row's size at the pop, from which it settles
constexpr float kPopSeconds = 0.25f;
constexpr float kStartScale = 1.8f;   // the icon's size as it leaves, against the row's

float smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

GameObject* canvasObject(GameObject& o) {
  for (GameObject* p = &o; p; p = p->parent())
    if (p->get<sm::Canvas>()) return p;
  return nullptr;
}

}  // namespace

ListFlight* ListFlight::launch(sm::World& world, GameObject& row, sm::vec3 good) {
  GameObject* icon = nullptr;
  for (size_t i = 0; i < row.childCount(); ++i)
    if (row.child(i)->name() == "Icon") icon = row.child(i);
  const sm::Image* look = icon ? icon->get<sm::Image>() : nullptr;
  GameObject* canvasObj = canvasObject(row);
  const sm::Canvas* canvas = canvasObj ? canvasObj->get<sm::Canvas>() : nullptr;
  const sm::Camera* cam = sm::mainCamera(world);
  if (!look || !canvas || !cam || !row.activeInHierarchy()) return nullptr;
  const sm::vec3 onScreen = cam->worldToScreen(good);
  if (onScreen.z <= 0.0f) return nullptr;  // behind the camera: nowhere to leave from

  GameObject& o = world.createObject(row.name() + " flight", canvasObj);
  auto* rect = o.add<sm::RectTransform>();
  rect->anchor = vec2(0.0f);
  auto* image = o.add<sm::Image>();
  image->sprite = look->sprite;
  image->color = look->color;
  image->raycastTarget = false;  // the pointer goes on to what is under it
  auto* flight = o.add<ListFlight>();
  flight->row = sm::ObjectRef(&row);
  const sm::UiRect target = sm::screenRect(*icon);
  flight->from = sm::windowToCanvas(world, *canvas, vec2(onScreen));
  flight->to = target.center();
  flight->toSize = target.size();
  flight->fromSize = target.size() * kStartScale;
  flight->place(0.0f);
  return flight;
}

vec2 ListFlight::centreAt(float elapsed) const {
  const float t = seconds > 0.0f ? smooth(elapsed / seconds) : 1.0f;
  // A bow upwards on the way, so the icon is seen to travel, not to slide.
  const float bow = 4.0f * t * (1.0f - t) * 60.0f;
  return glm::mix(from, to, t) - vec2(0.0f, bow);
}

void ListFlight::place(float elapsed) {
  auto* rect = gameObject().get<sm::RectTransform>();
  if (!rect) return;
  const float t = seconds > 0.0f ? smooth(elapsed / seconds) : 1.0f;
  rect->position = centreAt(elapsed);
  rect->size = glm::mix(fromSize, toSize, t);
}

void ListFlight::Update() {
  elapsed_ += world().deltaTime();
  place(elapsed_);
  if (elapsed_ < seconds) return;
  if (GameObject* r = row.get(); r && r->activeInHierarchy()) {
    const sm::vec3 size = r->localScale();
    r->setLocalScale(size * kPopScale);
    world().tweens().scale(*r, size, kPopSeconds);
  }
  world().destroy(&gameObject());
}
