#include "shopping/ListFlight.h"

#include <algorithm>
#include <string>

#include "platform/Camera.h"
#include "platform/Tweens.h"
#include "platform/Ui.h"
#include "platform/World.h"

using sm::GameObject;
using sm::vec2;

SM_REGISTER(ListFlight) {
  SM_FIELDS(c, row, from, to, seconds);
}

namespace {

constexpr float kPopScale = 1.18f;  // the row's size at the pop, from which it settles
constexpr float kPopSeconds = 0.25f;
constexpr float kStartScale = 1.8f;  // the icon's size as it leaves, against the row's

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

// A picture that lets the pointer through, `size` canvas pixels, centred in its parent.
GameObject& pictureLike(sm::World& world, const std::string& name, GameObject* parent,
                        const sm::Image& look, vec2 size) {
  GameObject& o = world.createObject(name, parent);
  auto* rect = o.add<sm::RectTransform>();
  rect->size = size;
  auto* image = o.add<sm::Image>();
  image->sprite = look.sprite;
  image->color = look.color;
  image->cornerRadius = look.cornerRadius;
  image->raycastTarget = false;
  return o;
}

ListFlight* ListFlight::launch(sm::World& world, GameObject& row, sm::vec3 good) {
  // The row's icon: a backing with the good's picture on it.
  GameObject* icon = nullptr;
  for (size_t i = 0; i < row.childCount(); ++i)
    if (row.child(i)->name() == "Icon") icon = row.child(i);
  const sm::Image* backing = icon ? icon->get<sm::Image>() : nullptr;
  GameObject* picture = icon && icon->childCount() > 0 ? icon->child(0) : nullptr;
  const sm::Image* look = picture ? picture->get<sm::Image>() : nullptr;
  GameObject* canvasObj = canvasObject(row);
  const sm::Canvas* canvas = canvasObj ? canvasObj->get<sm::Canvas>() : nullptr;
  const sm::Camera* cam = sm::mainCamera(world);
  if (!backing || !look || !canvas || !cam || !row.activeInHierarchy()) return nullptr;
  const sm::vec3 onScreen = cam->worldToScreen(good);
  if (onScreen.z <= 0.0f) return nullptr;  // behind the camera: nowhere to leave from

  const sm::UiRect target = sm::screenRect(*icon);
  GameObject& o = pictureLike(world, row.name() + " flight", canvasObj, *backing, target.size());
  o.get<sm::RectTransform>()->anchor = vec2(0.0f);
  pictureLike(world, "Picture", &o, *look, sm::screenRect(*picture).size());
  auto* flight = o.add<ListFlight>();
  flight->row = sm::ObjectRef(&row);
  flight->from = sm::windowToCanvas(world, *canvas, vec2(onScreen));
  flight->to = target.center();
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
  // Scaled rather than resized, so the picture on the backing grows and shrinks with it.
  const float k = glm::mix(kStartScale, 1.0f, t);
  gameObject().setLocalScale(sm::vec3(k, k, 1.0f));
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
