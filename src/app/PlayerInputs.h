// The inputs a player gives the game, each played over as many frames as a finger or the
// stick would take: a button press, a calculator key, a drag through the main camera, a
// walk along the navigation mesh. The scenario runner and the autoplayer both play through
// these, so what one can do the other can.
#pragma once

#include <functional>
#include <string>

#include "platform/World.h"

namespace sm {

class Button;

class PlayerInputs {
 public:
  // A step that could not be played: status 1 when the game did not let it happen (a goal
  // not reached in time), 2 when the step names something that is not there.
  struct Failure {
    int status;
    std::string message;
  };
  // `frame` steps the world once and returns false when no more frames may be played.
  PlayerInputs(World& world, std::function<bool()> frame);

  bool frame() { return frame_(); }
  void advance(double seconds, float dt);
  void press(const std::string& name);
  void press(GameObject& button);
  void pickup();
  void key(const std::string& caption);  // the shown calculator key whose caption starts so
  void drag(const std::string& from, const std::string& to);
  void drag(GameObject& from, GameObject& to);
  void walk(const std::string& name, double timeoutSeconds = kWalkTimeout);
  // Ends early once `reached` holds (what the touch offers is up: a neighbour of the
  // target may offer it first, and then the player can no longer walk).
  void walk(GameObject& target, double timeoutSeconds = kWalkTimeout,
            const std::function<bool()>& reached = {});
  // Closes a full-screen ad once it may be closed, and turns down the review sheet, as a
  // player in a hurry does; true when it pressed something.
  bool dismissServiceScreens();
  // On a panel that offers a rewarded ad (the time-up, the game over): waits for the ad to
  // load, as it is fetched when the panel opens, watches it and waits until it is over.
  // True when it was watched; false when none came within kAdLoadSeconds.
  bool watchPanelAd(const ObjectRef& panel, const std::string& button);
  // A full-screen ad or the review sheet is up over the game.
  bool serviceScreenUp() const;
  // A finger down and up again at a point of the screen, over a few frames.
  void tap(vec2 screen);
  // Whoever played before lets go: a held finger lifted where it is, the stick centred.
  void letGo();

  // Longer than any aisle of the store.
  static constexpr double kWalkTimeout = 60.0;
  // Longer than any ad the stand-in plays, and than the review sheet is left up.
  static constexpr double kScreenTimeout = 90.0;
  // A rewarded ad still loading after this is not coming.
  static constexpr double kAdLoadSeconds = 5.0;

 private:
  World& world_;
  std::function<bool()> frame_;
};

// Whether the object still exists and is shown, as the player would see it.
bool isShown(const ObjectRef& ref);
// The shown button at `name` that takes a press, or null.
Button* liveButton(World& world, const std::string& name);

// Where an object is aimed at: the middle of its box collider when it has one (a good's
// pivot is at its foot), else its position.
vec3 aimPoint(const GameObject& o);

}  // namespace sm
