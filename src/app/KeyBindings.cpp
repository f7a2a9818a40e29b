#include "app/KeyBindings.h"

#include <initializer_list>
#include <string>

#include "platform/Panel.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace sm {

namespace {

bool pressIfReached(World& world, GameObject* o) {
  Button* b = o ? o->get<Button>() : nullptr;
  // Under a panel that holds the play a key reaches only what a finger could.
  return b && b->interactable && inputReaches(world, *o) && b->press();
}

// The first of the names that is shown and takes the press; the order says which panel
// answers when several are up (a panel over the level answers before the level).
bool pressFirst(World& world, std::initializer_list<std::string> names) {
  for (const std::string& name : names)
    if (pressIfReached(world, world.find(name))) return true;
  return false;
}

bool pressOk(World& world) {
  return pressFirst(world, {"OkObjectiveButton", "confirmbutton", "CloseInstructionsBG",
                            "InsufficientOkButton", "nextbutton", "Key ="});
}

// The top-most panel up closes; with none, the cash machine's screen, else the scene's own
// way back (pause in a level, back in a menu).
bool pressBack(World& world) {
  if (Panel* top = topPanel(world)) return pressIfReached(world, top->closeButton.get());
  return pressFirst(world, {"ATMClose", "ATM2Close", "PauseButton", "Back", "BackButton"});
}

bool pressFor(World& world, const std::string& key) {
  // An ad or the review sheet is over the game: no key has a button of its own there.
  if (world.sceneHeld()) return false;
  if (key == "E" || key == "Space") return pressFirst(world, {"PickupButton"});
  if (key == "Enter") return pressOk(world);
  if (key == "PadA") return pressFirst(world, {"PickupButton"}) || pressOk(world);
  if (key == "Backspace") return pressFirst(world, {"Key c", "Clear"});
  if (key == "Back") return pressBack(world);
  if (key == "*") return pressFirst(world, {"Key x"});
  if (key == "/") return pressFirst(world, {"Key ÷"});
  if (key.size() == 1 && std::string("0123456789+-.").find(key[0]) != std::string::npos)
    return pressFirst(world, {"Key " + key});
  return false;
}

}  // namespace

int pressBoundButtons(World& world) {
  Input& input = world.input();
  int pressed = 0;
  for (const std::string& key : input.keysPressed)
    if (pressFor(world, key)) ++pressed;
  input.keysPressed.clear();
  return pressed;
}

}  // namespace sm
