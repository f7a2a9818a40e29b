// The splash scene's controller: the game's artwork stays up for a fixed time, then the
// main menu replaces it. The only scene change the game starts by itself.
#pragma once

#include "platform/Component.h"
#include "state/GameConstants.h"

class Splash : public sm::Component {
  SM_COMPONENT(Splash)
 public:
  static constexpr float kShowSeconds = 3.0f;
  static constexpr const char* kNextScene = kMainMenuScene;

  void Start();  // schedules load() after kShowSeconds
  void load();   // starts the asynchronous load of the main menu
};
