// One key of the register calculator. The key's meaning is the first character of its
// caption, so the content decides what a key does by how it labels it.
#pragma once

#include "platform/Component.h"
#include "platform/Ui.h"

class AudioManager;
class Manager;
namespace sm {
class Animator;
}

class Buttonn : public sm::Component {
  SM_COMPONENT(Buttonn)
 public:
  sm::Ref<sm::Text> label;  // the caption; must not be empty
  sm::Ref<AudioManager> _audio;
  // One calculator for every key of the scene, found once from whichever key is pressed.
  static inline Manager* _calcManager = nullptr;

  void onTapped();
  void boolfalse();
  Manager* calcManager();
  // A removed calculator must not stay in the keys' shared cache.
  static void forget(const Manager& manager);

 private:
  void Start();
  sm::Animator* pressAnimation() const;
};
