// The browser's window: the page's canvas with a WebGL2 context, and the devices around it
// (mouse, touch, keys, a gamepad, the back gesture) turned into the engine's input. The
// browser build's twin of Window, with the same operations.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/backend/Window.h"

namespace sm {

class World;

class BrowserWindow {
 public:
  BrowserWindow() = default;
  ~BrowserWindow();
  BrowserWindow(const BrowserWindow&) = delete;
  BrowserWindow& operator=(const BrowserWindow&) = delete;

  // False with a one-line message when the page offers no WebGL2. The canvas fills the
  // page; `setup`'s size is used only while it is hidden (screenshots).
  bool open(const WindowSetup& setup, std::string* error);

  // Hands what the page's events brought since the last frame to `world`'s input. The
  // page cannot be closed from inside, so always true.
  bool pollEvents(World& world);
  void swap() {}  // the browser shows the frame when the animation frame returns
  // Drawing surface in pixels: the canvas's size on the page times the pixel ratio.
  glm::ivec2 drawableSize() const { return size_; }
  // Drawing pixels a CSS pixel (1 while hidden at a fixed size).
  float pixelRatio() const { return fixedSize_.x > 0 ? 1.0f : pixelRatio_; }
  bool minimised() const { return hidden_; }
  void toggleFullscreen();

  // Called with false when the page is hidden (another tab, the phone's home screen) and
  // with true when it is shown again; the sound output pauses on it.
  std::function<void(bool)> onFocusChanged;
  // Escape, a gamepad's B or Start, or the phone's back gesture this frame.
  bool backPressedThisFrame() const { return back_; }

  // What the page's event handlers record between frames (public for those handlers).
  struct Event {
    enum class Kind {
      PointerDown,
      PointerMove,
      PointerUp,
      PointerCancel,
      Key,
      Back,
      Secondary,
      Hidden,
      Blur
    };
    Kind kind;
    vec2 position{0.0f};          // CSS pixels on the canvas, for pointer events
    std::string key;              // the key's name in Input::keysPressed, for Key
    bool on = false;              // Secondary held, Hidden
    int pointer = kMousePointer;  // for pointer events: the mouse, or a finger's pointer id
    bool finger = false;
  };
  void record(Event e) { events_.push_back(std::move(e)); }
  void keyHeld(const std::string& code, bool down);
  // Touch: every finger is its own pointer.
  void touch(long long id, int kind, vec2 position);  // kind: 0 start, 1 move, 2 end, 3 cancel

 private:
  void resize();
  void setFocus(bool on);
  vec2 readStick();
  void readGamepad(Input& input);

  bool open_ = false;
  bool hidden_ = false;
  bool focused_ = true;
  bool back_ = false;
  bool rightHeld_ = false;
  glm::ivec2 size_{0};
  glm::ivec2 fixedSize_{0};  // hidden: the size asked for
  float pixelRatio_ = 1.0f;
  std::vector<Event> events_;
  std::vector<std::string> held_;  // key codes down ("KeyW", "ArrowUp")
  FingerIds fingers_;              // the fingers down, as the engine's pointer ids
  vec2 mouseAt_{0.0f};             // the mouse's last position, in drawing pixels
  unsigned long context_ = 0;
  bool padButtons_[17] = {};  // the standard gamepad's buttons as last seen
};

}  // namespace sm
