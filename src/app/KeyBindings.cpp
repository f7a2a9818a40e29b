#include "app/KeyBindings.h"

#include <initializer_list>
#include <string>

#include "platform/Ui.h"
#include "platform/World.h"

namespace sm {

namespace {

// The first of the names that is shown and takes the press; the order says which panel
// answers when several are up (a panel over the level answers before the level).
bool pressFirst(World& world, std::initializer_list<std::string> names) {
  for (const std::string& name : names) {
    GameObject* o = world.find(name);
    Button* b = o ? o->get<Button>() : nullptr;
    if (b && b->interactable && b->press()) return true;
  }
  return false;
}

bool pressOk(World& world) {
  return pressFirst(world, {"OkObjectiveButton", "confirmbutton", "CloseInstructionsBG",
                            "InsufficientOkButton", "nextbutton", "Key ="});
}

bool pressFor(World& world, const std::string& key) {
  if (key == "E" || key == "Space") return pressFirst(world, {"PickupButton"});
  if (key == "Enter") return pressOk(world);
  if (key == "PadA") return pressFirst(world, {"PickupButton"}) || pressOk(world);
  if (key == "Backspace") return pressFirst(world, {"Key c", "Clear"});
  if (key == "Back")
    return pressFirst(world, {"resume", "CloseSettingsButton", "ATMClose", "ATM2Close",
                              "PauseButton", "Back", "BackButton"});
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
