#include "menus/Splash.h"

#include "platform/World.h"

SM_REGISTER(Splash) {
  SM_OPS(c, load);
}

// A delayed call rather than a timer in Update: nothing the player does on the splash can
// bring the menu in sooner, and the call dies with the splash if something else loads first.
void Splash::Start() {
  Invoke<&Splash::load>(kShowSeconds);
}

void Splash::load() {
  world().loadScene(kNextScene);
}
