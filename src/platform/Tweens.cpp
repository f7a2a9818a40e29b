/*
 * Keeps a list of tweens and moves each on by the frame's time, writing scale or alpha straight to
 * its object. Tweens hold object ids that are looked up at every step, so one whose object has
 * gone is dropped. The panel functions keep no state of their own: they tell open, opening and
 * closing apart by the active flag, the current scale and the end value of the scale tween, 1 or
 * 0.
 */
#include "platform/Tweens.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace sm {

// An object with both a picture and a text starts from the picture's alpha, although setAlpha
// writes to both.
static float currentAlpha(const GameObject& o) {
  if (auto* img = o.get<Image>()) return img->color.w;
  if (auto* txt = o.get<Text>()) return txt->color.w;
  return 1.0f;
}

static void setAlpha(GameObject& o, float a) {
  if (auto* img = o.get<Image>()) img->color.w = a;
  if (auto* txt = o.get<Text>()) txt->color.w = a;
}

void Tweens::add(Tween t) {
  // The old tween goes together with its hideWhenDone, so a panel reopened while closing is not
  // hidden at the end. The new one picks up the value reached so far, because step() reads the
  // start value later.
  std::erase_if(tweens_,
                [&](const Tween& x) { return x.object == t.object && x.property == t.property; });
  tweens_.push_back(t);
}

void Tweens::scale(GameObject& object, vec3 to, float duration, float delay, bool hideWhenDone) {
  Tween t;
  t.object = object.id();
  t.property = TweenProperty::Scale;
  t.to = vec4(to, 0.0f);
  t.duration = std::max(0.0f, duration);
  t.delay = std::max(0.0f, delay);
  t.hideWhenDone = hideWhenDone;
  add(t);
}

void Tweens::alpha(GameObject& object, float to, float duration, float delay) {
  Tween t;
  t.object = object.id();
  t.property = TweenProperty::Alpha;
  t.to = vec4(to);
  t.duration = std::max(0.0f, duration);
  t.delay = std::max(0.0f, delay);
  add(t);
}

bool Tweens::running(const GameObject& object, TweenProperty property, vec4* to) const {
  for (const Tween& t : tweens_)
    if (t.object == object.id() && t.property == property) {
      if (to) *to = t.to;
      return true;
    }
  return false;
}

void Tweens::cancel(const GameObject& object) {
  std::erase_if(tweens_, [&](const Tween& t) { return t.object == object.id(); });
}

void Tweens::step(World& world, float dt) {
  // Index loop: finishing a tween may not add one, but be safe against it all the same.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    Tween& t = tweens_[i];
    GameObject* o = world.get(t.object);
    if (!o || o->isDestroyed()) {
      // Negative works as the mark because scale() and alpha() clamp durations to 0 or more.
      // Erasing waits until after the loop, which keeps the indices valid.
      t.duration = -1;  // marks it for removal
      continue;
    }
    float remaining = dt;
    if (!t.started) {
      if (t.delay > remaining) {
        t.delay -= remaining;
        continue;
      }
      // What is left of the frame after the delay already counts as motion: 0.01 s of delay in a
      // 0.016 s frame leaves 0.006 s.
      remaining -= t.delay;
      t.delay = 0;
      t.started = true;
      t.from =
          t.property == TweenProperty::Scale ? vec4(o->localScale(), 0.0f) : vec4(currentAlpha(*o));
    }
    t.elapsed += remaining;
    // A zero duration jumps straight to the end value and avoids dividing by zero.
    float k = t.duration <= 0 ? 1.0f : std::min(1.0f, t.elapsed / t.duration);
    vec4 v = t.from + (t.to - t.from) * k;
    if (t.property == TweenProperty::Scale)
      o->setLocalScale(vec3(v));
    else
      setAlpha(*o, v.x);
    if (k >= 1.0f) {
      if (t.hideWhenDone) o->setActive(false);
      t.duration = -1;
    }
  }
  std::erase_if(tweens_, [](const Tween& t) { return t.duration < 0; });
}

void popOpen(GameObject* panel) {
  if (!panel) return;
  Tweens& tw = panel->world().tweens();
  vec4 to;
  bool tweening = tw.running(*panel, TweenProperty::Scale, &to);
  // While a tween runs its end value decides, not the scale of the moment, so a closing panel
  // passes on to the new tween below.
  if (panel->activeSelf() && (tweening ? to.x == 1.0f : panel->localScale() == vec3(1.0f)))
    return;  // already open or opening
  // Only a hidden panel starts from 0; a closing one is still active and grows again from its
  // present scale.
  if (!panel->activeSelf()) {
    panel->setLocalScale(vec3(0.0f));
    panel->setActive(true);
  }
  tw.scale(*panel, vec3(1.0f), kPanelPopSeconds);
}

void popClose(GameObject* panel) {
  if (!panel || !panel->activeSelf()) return;
  Tweens& tw = panel->world().tweens();
  vec4 to;
  if (tw.running(*panel, TweenProperty::Scale, &to) && to.x == 0.0f) return;  // closing
  tw.scale(*panel, vec3(0.0f), kPanelPopSeconds, 0.0f, true);
}

bool isPanelOpen(const GameObject* panel) {
  if (!panel || !panel->activeInHierarchy()) return false;
  vec4 to;
  // A closing panel stays active until its tween ends, so the tween's end value has to be asked as
  // well.
  return !(panel->world().tweens().running(*panel, TweenProperty::Scale, &to) && to.x == 0.0f);
}

void fade(GameObject* picture, float alpha, float duration, float delay) {
  if (!picture) return;
  picture->world().tweens().alpha(*picture, alpha, duration, delay);
}

}  // namespace sm
