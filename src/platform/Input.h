// Player input as the engine sees it, whatever device it came from: pointers (the mouse, and
// each finger on its own) in screen pixels with the origin at the top left, and a movement
// stick.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"

namespace sm {

// The mouse's pointer, and the one scripts, autoplay and the monkey drive.
inline constexpr int kMousePointer = 0;

struct PointerEvent {
  // Cancel: the finger was taken away (the browser's own gesture, the window lost): its press
  // ends as at a lift where the finger last was (the event's position is not read), but
  // nothing clicks.
  enum class Kind { Down, Move, Up, Cancel };
  Kind kind = Kind::Down;
  vec2 position{0.0f};
  int pointer = kMousePointer;  // which pointer: the mouse, or a finger's small id
  bool finger = false;          // a finger on a touch screen (may drag the view, see Input)
};

// One pointer and what its press holds. Each press is its own: a finger lifting ends only
// what that finger went down on.
struct PointerState {
  int id = kMousePointer;
  vec2 position{0.0f};
  bool held = false;
  bool finger = false;
  ObjectId pressedObject;    // 3D object under the press, gets drag and release
  ObjectId pressedButton;    // UI button under the press, clicked on release over it
  ObjectId draggedJoystick;  // on-screen joystick being dragged
  bool looking = false;      // a finger that went down on nothing that answers: drags the view
};

// Touch screens name fingers by large numbers that are never reused; the engine's pointers
// take the smallest free ids from 1 (0 is the mouse's) while a finger is down.
class FingerIds {
 public:
  int down(long long finger);        // the finger's pointer id, taken now if new
  int find(long long finger) const;  // the finger's pointer id; -1 if it is not down
  int up(long long finger);          // the finger's pointer id, freed; -1 if it was not down
  std::vector<int> takeAll();        // the pointer ids of every finger down, all freed
  size_t count() const { return fingers_.size(); }

 private:
  struct Slot {
    long long finger;
    int id;
  };
  std::vector<Slot> fingers_;
};

class Input {
 public:
  void pushPointer(PointerEvent e) { queue_.push_back(e); }
  // Inside a pointer hook (OnMouseDown, OnMouseDrag, OnMouseUp) the position of the pointer
  // the hook is for; elsewhere that of the pointer last pressed and still held, or else of
  // the pointer that last moved.
  vec2 pointerPosition() const { return pointer_; }
  bool pointerHeld() const;  // any pointer is down
  bool pointerHeld(int pointer) const;
  // Every pointer seen and not lifted (the mouse stays once it has moved), the one pressed
  // last at the back.
  const std::vector<PointerState>& pointers() const { return pointers_; }

  // Movement from keyboard, gamepad or a script, each axis in -1..1: x right, y forward.
  // The on-screen joystick adds its own drag to it (see Joystick).
  vec2 stick{0.0f};
  // The back key (Escape, a phone's back button); true for the one frame it was pressed.
  bool backPressed = false;
  // Keys and gamepad buttons pressed this frame, by name ("E", "Space", "Enter", "Backspace",
  // "Back", "PadA", and typed "0".."9", "+", "-", ".", "*", "/"); the backend fills it each
  // frame and the app turns it into presses of the buttons shown (app/KeyBindings).
  std::vector<std::string> keysPressed;
  // The secondary mouse button (the right one) is down.
  bool secondaryHeld = false;
  // How far the mouse moved this frame, in pixels, x right and y up; the backend sets it
  // each frame and the world clears it once the frame has run.
  vec2 pointerDelta{0.0f};
  // How far the fingers that drag the view moved this frame, in pixels, x right and y up:
  // a finger that went down on nothing that answers (no button, stick or object) looks
  // around, so one thumb walks while the other turns. The world sets and clears it.
  vec2 lookDelta{0.0f};

 private:
  friend class World;
  PointerState* state(int pointer);
  std::deque<PointerEvent> queue_;
  std::vector<PointerState> pointers_;
  vec2 pointer_{0.0f};
};

}  // namespace sm
