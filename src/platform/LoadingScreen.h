// The loading screen's behaviour, on the root of the overlay the world makes when the first
// scene load starts (content/prefabs/loading_screen.json) and keeps across scenes. It only
// follows the world: shown while a load is under way, its bar filled from the load's
// progress, gone on the first frame of the new scene, after that scene's Start.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Ui.h"

namespace sm {

class LoadingScreen : public Component {
  SM_COMPONENT(LoadingScreen)
 public:
  ObjectRef screen;   // everything the player sees of it; hidden with no load
  Ref<Image> bar;     // its fillAmount is the progress
  Ref<Text> percent;  // optional: the progress as "40%"

  void OnEnable() { follow(); }  // a load asked on this frame shows on this frame
  // After the frame's updates, delayed calls and routines: a load any of them asks for
  // shows at once.
  void LateUpdate() { follow(); }
  void follow();
};

}  // namespace sm
