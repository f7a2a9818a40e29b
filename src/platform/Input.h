// Player input as the engine sees it, whatever device it came from: a pointer (mouse or one
// finger) in screen pixels with the origin at the top left, and a movement stick.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"

namespace sm {

struct PointerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind = Kind::Down;
  vec2 position{0.0f};
};

class Input {
 public:
  void pushPointer(PointerEvent e) { queue_.push_back(e); }
  vec2 pointerPosition() const { return pointer_; }
  bool pointerHeld() const { return held_; }

  // Movement from keyboard, gamepad or a script, each axis in -1..1: x right, y forward.
  // The on-screen joystick adds its own drag to it (see Joystick).
  vec2 stick{0.0f};
  // The back key (Escape, a phone's back button); true for the one frame it was pressed.
  bool backPressed = false;
  // Keys and gamepad buttons pressed this frame, by name ("E", "Space", "Enter", "Backspace",
  // "Back", "PadA", and typed "0".."9", "+", "-", ".", "*", "/"); the backend fills it each
  // frame and the app turns it into presses of the buttons shown (app/KeyBindings).
  std::vector<std::string> keysPressed;
  // The secondary pointer button (right mouse button, or a two-finger hold) is down.
  bool secondaryHeld = false;
  // How far the pointer moved this frame, in pixels, x right and y up; the backend sets it
  // each frame and the world clears it once the frame has run.
  vec2 pointerDelta{0.0f};

 private:
  friend class World;
  std::deque<PointerEvent> queue_;
  vec2 pointer_{0.0f};
  bool held_ = false;
  ObjectId pressedObject_;    // 3D object under the press, gets drag and release
  ObjectId pressedButton_;    // UI button under the press, clicked on release over it
  ObjectId draggedJoystick_;  // on-screen joystick being dragged
};

}  // namespace sm
