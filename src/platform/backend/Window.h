// The desktop window: an SDL2 window with an OpenGL ES 3.0 context, and the devices around
// it (mouse, each finger, keys, a gamepad) turned into the engine's input.
#pragma once

#include <functional>
#include <string>

#include "platform/Input.h"
#include "platform/Math.h"

struct SDL_Window;
struct _SDL_GameController;
union SDL_Event;

namespace sm {

class World;

struct WindowSetup {
  std::string title = "Supermarket";
  int width = 1280;
  int height = 720;
  bool hidden = false;  // offscreen screenshots: nothing is shown
  bool vsync = true;
};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // False with a one-line message: no display, or no GLES 3.0 context to be had.
  bool open(const WindowSetup& setup, std::string* error);

  // Reads every waiting event into `world`'s input; while minimised, sleeps on the event
  // queue instead. False once the player closed the window.
  bool pollEvents(World& world);
  // Shows the frame drawn. At most one frame stays in flight: the swap waits for the one
  // before it to be done, so a driver that queues frames never piles them up; on a
  // rasteriser on the CPU it waits for the frame itself.
  void swap();
  // Drawing surface in pixels (differs from the window's size on high-density screens).
  glm::ivec2 drawableSize() const;
  // Drawing pixels a window point (2 on many high-density screens).
  float pixelRatio() const;
  bool minimised() const { return minimised_; }
  void toggleFullscreen();

  // Called with false when the window loses the keyboard focus (or is minimised) and
  // with true when it is back; the sound output pauses on it.
  std::function<void(bool)> onFocusChanged;
  // Escape (or a phone's back key) was pressed this frame.
  bool backPressedThisFrame() const { return back_; }

 private:
  void handle(const SDL_Event& e, World& world);
  void cancelFingers(Input& input);
  vec2 toDrawable(float windowX, float windowY) const;
  void setFocus(bool on);
  void openController(int deviceIndex);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  void* lastFrame_ = nullptr;  // the fence after the last swap
  bool software_ = false;      // drawn by the CPU: each frame is waited for after its swap
  _SDL_GameController* controller_ = nullptr;
  bool sdlStarted_ = false;
  bool minimised_ = false;
  bool focused_ = true;
  bool back_ = false;
  FingerIds fingers_;  // the fingers down, as the engine's pointer ids
  bool rightHeld_ = false;
};

}  // namespace sm
