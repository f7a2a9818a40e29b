// Value tweens: scale of an object and alpha of its picture or text, each with a duration
// and a delay. A new tween of the same property of the same object replaces the running one.
// The tween's start value is taken when its delay is over.
#pragma once

#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"

namespace sm {

enum class TweenProperty { Scale, Alpha };

class Tweens {
 public:
  void scale(GameObject& object, vec3 to, float duration, float delay = 0.0f,
             bool hideWhenDone = false);
  void alpha(GameObject& object, float to, float duration, float delay = 0.0f);
  // True while a tween of that property is waiting or running; `to` gets its end value.
  bool running(const GameObject& object, TweenProperty property, vec4* to = nullptr) const;
  void cancel(const GameObject& object);
  void step(World& world, float dt);  // the frame's tween step
  size_t count() const { return tweens_.size(); }

 private:
  struct Tween {
    ObjectId object;
    TweenProperty property;
    vec4 from{0.0f};
    vec4 to{0.0f};
    float duration = 0;
    float delay = 0;
    float elapsed = 0;
    bool started = false;
    bool hideWhenDone = false;
  };
  void add(Tween t);
  std::vector<Tween> tweens_;
};

constexpr float kPanelPopSeconds = 0.2f;
// The panel pop: shows the panel and scales it from 0 to 1. Opening an open panel changes
// nothing; opening a closing one turns it round.
void popOpen(GameObject* panel);
// Scales the panel to 0, then hides it. Closing a closed panel changes nothing.
void popClose(GameObject* panel);
// Shown and not on its way closed.
bool isPanelOpen(const GameObject* panel);
// The fade: an alpha tween of a full-screen picture.
void fade(GameObject* picture, float alpha, float duration, float delay);

}  // namespace sm
