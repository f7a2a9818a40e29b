#include "platform/backend/Window.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/World.h"
#include "platform/backend/Gl.h"

namespace sm {

namespace {

constexpr float kStickDeadZone = 0.2f;

// Rescales what lies beyond the dead zone so the value starts from 0 at its edge instead of
// jumping: 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5. The clamp is for the raw minimum -32768, which
// divides to slightly below -1.
float axis(SDL_GameController* pad, SDL_GameControllerAxis a) {
  float v = SDL_GameControllerGetAxis(pad, a) / 32767.0f;
  if (std::abs(v) < kStickDeadZone) return 0.0f;
  return std::clamp((v - std::copysign(kStickDeadZone, v)) / (1.0f - kStickDeadZone), -1.0f, 1.0f);
}

// Leaves null in `*out` on failure, so the caller can try again with another sample count. The
// attributes are SDL's global state and stay set after the call.
bool createContext(SDL_Window* window, int samples, void** out) {
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
  *out = SDL_GL_CreateContext(window);
  return *out != nullptr;
}

}  // namespace

// Tears down in reverse order of creation: the fence belongs to the context, and the context to
// the window. Each step is guarded because open can fail halfway and leave the later members null.
Window::~Window() {
  if (lastFrame_) glDeleteSync(static_cast<GLsync>(lastFrame_));
  if (controller_) SDL_GameControllerClose(controller_);
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_Quit();
}

bool Window::open(const WindowSetup& setup, std::string* error) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers come as finger events only
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Desktop GL drivers on Linux would otherwise be asked for a GLES context through GLX,
  // which many do not offer; EGL is what phones and browsers use too.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    *error = std::string("cannot open a window: ") + SDL_GetError() + "; use --headless";
    return false;
  }
  sdlStarted_ = true;
  // Without a display SDL falls back to drawing nowhere; a player would get a game running
  // out of sight, so only a caller that asked for that (screenshots, tests) gets it.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      !(asked && std::strcmp(asked, driver) == 0)) {
    *error = "cannot open a window: no display found; use --headless";
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (setup.hidden) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(setup.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             setup.width, setup.height, flags);
  if (!window_) {
    *error = std::string("cannot open a window: ") + SDL_GetError() + "; use --headless";
    return false;
  }
  // Smooth edges where the driver has them; a context without is still a good context.
  if (!createContext(window_, 4, &context_) && !createContext(window_, 0, &context_)) {
    *error = std::string("cannot get an OpenGL ES 3.0 context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int major = 0;
  if (version) std::sscanf(version, "OpenGL ES %d", &major);
  if (major < 3) {
    *error = std::string("cannot get an OpenGL ES 3.0 context (the driver offers \"") +
             (version ? version : "nothing") + "\")";
    return false;
  }
  // Smoothing drawn on the CPU costs as much fill again as the frame: a plain context there.
  software_ = gl::softwareRasteriser();
  if (software_) {
    void* plain = nullptr;
    if (createContext(window_, 0, &plain)) {
      SDL_GL_DeleteContext(context_);
      context_ = plain;
    }
    SDL_GL_MakeCurrent(window_, context_);
  }
  if (setup.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!setup.vsync) SDL_GL_SetSwapInterval(0);
  for (int i = 0; i < SDL_NumJoysticks(); ++i) openController(i);
  return true;
}

// Takes a device index, not an instance id. The first pad opened keeps its place until it is
// removed.
void Window::openController(int deviceIndex) {
  if (controller_ || !SDL_IsGameController(deviceIndex)) return;
  controller_ = SDL_GameControllerOpen(deviceIndex);
}

glm::ivec2 Window::drawableSize() const {
  int w = 0, h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

float Window::pixelRatio() const {
  int ww = 0, wh = 0;
  if (window_) SDL_GetWindowSize(window_, &ww, &wh);
  const glm::ivec2 d = drawableSize();
  return ww > 0 && d.x > 0 ? float(d.x) / float(ww) : 1.0f;
}

// Window units to surface pixels: with a window 1280 wide and a surface 2560 wide, x = 100 becomes
// 200. The lower bound of 1 avoids dividing by zero.
vec2 Window::toDrawable(float x, float y) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  glm::ivec2 d = drawableSize();
  return vec2(x * d.x / std::max(ww, 1), y * d.y / std::max(wh, 1));
}

void Window::toggleFullscreen() {
  bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Reports changes only, so a minimise followed by a focus-lost event calls onFocusChanged once.
void Window::setFocus(bool on) {
  if (on == focused_) return;
  focused_ = on;
  if (onFocusChanged) onFocusChanged(on);
}

void Window::swap() {
  if (lastFrame_) {
    auto fence = static_cast<GLsync>(lastFrame_);
    glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(1000000000));
    glDeleteSync(fence);
  }
  SDL_GL_SwapWindow(window_);
  // A rasteriser on the CPU holds each frame's binned triangles in RAM until it has drawn
  // them, tens of megabytes for the store's view: the frame is waited for here, so the next
  // one is not binned on top of it. That keeps the peak about 60 MB lower, for fewer frames
  // where they are many (the next frame's binning no longer overlaps this one's drawing).
  if (software_) {
    glFinish();
    return;
  }
  lastFrame_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

bool Window::pollEvents(World& world) {
  back_ = false;
  world.input().keysPressed.clear();
  SDL_Event e;
  bool open = true;
  // Minimised, nothing is drawn: wait for the window to come back rather than spin.
  while (minimised_ && open) {
    if (SDL_WaitEventTimeout(&e, 250)) {
      if (e.type == SDL_QUIT) open = false;
      handle(e, world);
    }
  }
  while (open && SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) open = false;
    handle(e, world);
  }

  Input& input = world.input();
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  vec2 stick(0.0f);
  if (keys[SDL_SCANCODE_A] || keys[SDL_SCANCODE_LEFT]) stick.x -= 1;
  if (keys[SDL_SCANCODE_D] || keys[SDL_SCANCODE_RIGHT]) stick.x += 1;
  if (keys[SDL_SCANCODE_W] || keys[SDL_SCANCODE_UP]) stick.y += 1;
  if (keys[SDL_SCANCODE_S] || keys[SDL_SCANCODE_DOWN]) stick.y -= 1;
  if (controller_) {
    stick.x += axis(controller_, SDL_CONTROLLER_AXIS_LEFTX);
    stick.y -= axis(controller_, SDL_CONTROLLER_AXIS_LEFTY);
  }
  float len = glm::length(stick);
  input.stick = len > 1.0f ? stick / len : stick;
  input.secondaryHeld = rightHeld_;
  if (back_) input.backPressed = true;
  glm::ivec2 size = drawableSize();
  if (size.x > 0 && size.y > 0) world.setScreenSize(vec2(size));
  return open;
}

// A window put away may never hear its fingers lift: what they held must not stay held (a
// stick that walks on by itself).
void Window::cancelFingers(Input& input) {
  for (int id : fingers_.takeAll()) input.pushPointer({PointerEvent::Kind::Cancel, {}, id, true});
}

void Window::handle(const SDL_Event& e, World& world) {
  Input& input = world.input();
  switch (e.type) {
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        // Put away either way: the level's clock pauses (World::putAway).
        case SDL_WINDOWEVENT_MINIMIZED:
          cancelFingers(input);
          minimised_ = true;
          setFocus(false);
          world.putAway = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          minimised_ = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          cancelFingers(input);
          setFocus(false);
          world.putAway = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          minimised_ = false;
          setFocus(true);
          break;
      }
      break;
    case SDL_KEYDOWN: {
      if (e.key.repeat) break;
      const SDL_Keycode k = e.key.keysym.sym;
      if (k == SDLK_F11) toggleFullscreen();
      if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
        back_ = true;
        input.keysPressed.push_back("Back");
      }
      if (k == SDLK_e) input.keysPressed.push_back("E");
      if (k == SDLK_SPACE) input.keysPressed.push_back("Space");
      if (k == SDLK_RETURN || k == SDLK_KP_ENTER) input.keysPressed.push_back("Enter");
      if (k == SDLK_BACKSPACE || k == SDLK_DELETE) input.keysPressed.push_back("Backspace");
      break;
    }
    case SDL_TEXTINPUT: {
      // Typed characters, so "+" is "+" whatever the keyboard's layout and the keypad's
      // digits come once.
      const char c = e.text.text[0];
      if (c && !e.text.text[1] && std::strchr("0123456789+-.*/", c))
        input.keysPressed.push_back(std::string(1, c));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.button == SDL_BUTTON_RIGHT) rightHeld_ = down;
      if (e.button.button != SDL_BUTTON_LEFT) break;
      input.pushPointer({down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
                         toDrawable(float(e.button.x), float(e.button.y))});
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      vec2 rel = toDrawable(float(e.motion.xrel), float(e.motion.yrel));
      input.pointerDelta += vec2(rel.x, -rel.y);
      input.pushPointer(
          {PointerEvent::Kind::Move, toDrawable(float(e.motion.x), float(e.motion.y))});
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Every finger its own pointer. SDL sends no cancel: a finger the system takes away
      // comes up as a lift, and those of a window put away are cancelled (cancelFingers).
      glm::ivec2 size = drawableSize();
      vec2 p(e.tfinger.x * size.x, e.tfinger.y * size.y);  // fingers come as 0..1
      const long long finger = static_cast<long long>(e.tfinger.fingerId);
      PointerEvent pe{PointerEvent::Kind::Move, p, fingers_.find(finger), true};
      if (e.type == SDL_FINGERDOWN) {
        pe.kind = PointerEvent::Kind::Down;
        pe.pointer = fingers_.down(finger);
      } else if (e.type == SDL_FINGERUP) {
        pe.kind = PointerEvent::Kind::Up;
        pe.pointer = fingers_.up(finger);
      }
      if (pe.pointer >= 0) input.pushPointer(pe);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      openController(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (controller_ &&
          SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == e.cdevice.which) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START ||
          e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK ||
          e.cbutton.button == SDL_CONTROLLER_BUTTON_B) {
        back_ = true;
        input.keysPressed.push_back("Back");
      }
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) input.keysPressed.push_back("PadA");
      break;
  }
}

}  // namespace sm
