#include "platform/backend/BrowserWindow.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/World.h"

namespace sm {

extern World* browserWorld;  // BrowserInspect.cpp

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr float kStickDeadZone = 0.2f;

// Rescales what lies beyond the dead zone so the stick starts from zero instead of jumping to 0.2:
// 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and -1 still gives -1.
float deadZoned(double raw) {
  float v = static_cast<float>(raw);
  if (std::abs(v) < kStickDeadZone) return 0.0f;
  return std::clamp((v - std::copysign(kStickDeadZone, v)) / (1.0f - kStickDeadZone), -1.0f, 1.0f);
}

// The phone's back gesture walks the page's history: the page keeps one entry of its own on
// top and counts each step back from it as a press of back (web/shell.html).
// clang-format off
EM_JS(int, takeBackGestures, (), {
  const n = Module.smBackGestures | 0;
  Module.smBackGestures = 0;
  return n;
});

// A phone held upright, which the page asks to turn (web/index.html), and the screen kept
// awake while a level is played: the page's side of both is web/lifecycle.js.
EM_JS(int, heldUpright, (), {
  return Module.smLifecycle ? Module.smLifecycle.heldUpright() : 0;
});
EM_JS(void, keepScreenAwake, (int on), {
  if (Module.smLifecycle) Module.smLifecycle.keepAwake(on !== 0);
});

EM_JS(void, exitFullscreenOrEnter, (), {
  if (document.fullscreenElement) document.exitFullscreen();
  else if (document.documentElement.requestFullscreen)
    document.documentElement.requestFullscreen().catch(function() {});
});
// The page's safe area in CSS pixels at one edge (0 left, 1 top, 2 right, 3 bottom): what a
// notch or rounded corners may cover, read from env(safe-area-inset-*) on a probe element of
// our own (the page's own markup may change). "?insets=L,T,R,B" in the address stands in
// for a phone's, for tests on a desktop browser.
EM_JS(double, safeAreaInset, (int edge), {
  if (!Module.smSafeProbe) {
    const forced = new URLSearchParams(location.search).get('insets');
    Module.smForcedInsets = forced ? forced.split(',').map(Number) : null;
    const p = document.createElement('div');
    p.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;' +
        'pointer-events:none;padding:env(safe-area-inset-top,0px) ' +
        'env(safe-area-inset-right,0px) env(safe-area-inset-bottom,0px) ' +
        'env(safe-area-inset-left,0px)';
    document.body.appendChild(p);
    Module.smSafeProbe = p;
  }
  const f = Module.smForcedInsets;
  if (f && f.length == 4 && f.every(isFinite)) return Math.max(0, f[edge]);
  const style = getComputedStyle(Module.smSafeProbe);
  const side = ['paddingLeft', 'paddingTop', 'paddingRight', 'paddingBottom'][edge];
  return parseFloat(style[side]) || 0;
});
// clang-format on

// Keys the page keeps for itself are let through; the game's own are not also scrolling or
// going back in the browser.
bool gameKey(const EmscriptenKeyboardEvent& e) {
  const char* keep[] = {"F5", "F12", "Tab"};
  for (const char* k : keep)
    if (std::strcmp(e.key, k) == 0) return false;
  // True makes the handler claim the event, which cancels the browser's default action. Shortcuts
  // with Ctrl, Alt or Meta stay with the browser.
  return !(e.ctrlKey || e.metaKey || e.altKey);
}

// Uses two names for a key: e->code, the physical key, for movement that lasts while it is held,
// and e->key, the typed character, for single presses. Auto-repeat ends at the early return, so
// holding Backspace records one press.
EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
  auto* w = static_cast<BrowserWindow*>(user);
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  w->keyHeld(e->code, down);
  if (!down || e->repeat) return gameKey(*e);
  const std::string key = e->key;
  using Kind = BrowserWindow::Event::Kind;
  if (key == "F11") w->toggleFullscreen();
  if (key == "Escape") w->record({Kind::Back});
  if (key == "e" || key == "E") w->record({Kind::Key, {}, "E"});
  if (key == " ") w->record({Kind::Key, {}, "Space"});
  if (key == "Enter") w->record({Kind::Key, {}, "Enter"});
  if (key == "Backspace" || key == "Delete") w->record({Kind::Key, {}, "Backspace"});
  // Typed characters, so "+" is "+" whatever the keyboard's layout.
  if (key.size() == 1 && std::strchr("0123456789+-.*/", key[0])) w->record({Kind::Key, {}, key});
  return gameKey(*e);
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  auto* w = static_cast<BrowserWindow*>(user);
  using Kind = BrowserWindow::Event::Kind;
  const vec2 at(static_cast<float>(e->targetX), static_cast<float>(e->targetY));
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    w->record({Kind::PointerMove, at});
  } else if (e->button == 2) {
    w->record({Kind::Secondary, {}, {}, type == EMSCRIPTEN_EVENT_MOUSEDOWN});
  } else if (e->button == 0) {
    w->record({type == EMSCRIPTEN_EVENT_MOUSEDOWN ? Kind::PointerDown : Kind::PointerUp, at});
  }
  return true;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  auto* w = static_cast<BrowserWindow*>(user);
  const int kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? 0
                   : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? 1
                   : type == EMSCRIPTEN_EVENT_TOUCHEND  ? 2
                                                        : 3;
  // Every finger that changed, each its own pointer; a cancel (the browser took the touch
  // for a gesture of its own) ends its press as a lift does, clicking nothing.
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    w->touch(t.identifier, kind,
             vec2(static_cast<float>(t.targetX), static_cast<float>(t.targetY)));
  }
  // Handled here: the browser must not also send the mouse events it makes of a tap.
  return true;
}

// Queued like input, so onFocusChanged fires from pollEvents() and not inside the page's event.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
  static_cast<BrowserWindow*>(user)->record(
      {BrowserWindow::Event::Kind::Hidden, {}, {}, e->hidden != 0});
  return false;
}

// The window's own focus only: a blur inside the page does not reach a listener that does
// not capture.
EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* user) {
  static_cast<BrowserWindow*>(user)->record({BrowserWindow::Event::Kind::Blur});
  return false;
}

}  // namespace

BrowserWindow::~BrowserWindow() {
  browserWorld = nullptr;
  if (!open_) return;
  // The listeners carry this window's address, so they must go before it does. This removes every
  // listener set through the html5 API, not just the ones from open().
  emscripten_html5_remove_all_event_listeners();
  if (context_) emscripten_webgl_destroy_context(context_);
}

bool BrowserWindow::open(const WindowSetup& setup, std::string* error) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = false;
  attrs.depth = true;
  // The canvas's own smoothing at a phone's full pixel ratio costs more than the rest of
  // the frame: the 3D view is smoothed in its capped target instead (Renderer), where that
  // is cheap, and the HUD's edges are smooth as drawn.
  attrs.antialias = false;
  // Kept after each frame so the page (and its tests) can take a picture of the canvas.
  attrs.preserveDrawingBuffer = true;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  context_ = emscripten_webgl_create_context(kCanvas, &attrs);
  if (context_ <= 0) {
    *error = "cannot get a WebGL2 context: this browser or device does not offer one";
    context_ = 0;
    return false;
  }
  emscripten_webgl_make_context_current(context_);
  open_ = true;
  if (setup.hidden) fixedSize_ = {setup.width, setup.height};
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onKey);
  emscripten_set_mousedown_callback(kCanvas, this, true, onMouse);
  emscripten_set_mousemove_callback(kCanvas, this, true, onMouse);
  // Released anywhere on the page: a drag that leaves the canvas still ends.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onMouse);
  emscripten_set_touchstart_callback(kCanvas, this, true, onTouch);
  emscripten_set_touchmove_callback(kCanvas, this, true, onTouch);
  emscripten_set_touchend_callback(kCanvas, this, true, onTouch);
  emscripten_set_touchcancel_callback(kCanvas, this, true, onTouch);
  emscripten_set_visibilitychange_callback(this, true, onVisibility);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, onBlur);
  resize();
  return true;
}

void BrowserWindow::resize() {
  if (fixedSize_.x > 0) {
    size_ = fixedSize_;
    emscripten_set_canvas_element_size(kCanvas, size_.x, size_.y);
    return;
  }
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  pixelRatio_ = static_cast<float>(emscripten_get_device_pixel_ratio());
  // Rounded to the nearest pixel: 375 CSS pixels at a ratio of 1.5 are 562.5, which becomes 563.
  const glm::ivec2 want(static_cast<int>(std::lround(cssW * pixelRatio_)),
                        static_cast<int>(std::lround(cssH * pixelRatio_)));
  // Setting a canvas's size clears it even when the size is the same, so an unchanged layout
  // returns here.
  if (want == size_) return;
  size_ = want;
  emscripten_set_canvas_element_size(kCanvas, size_.x, size_.y);
}

void BrowserWindow::toggleFullscreen() {
  exitFullscreenOrEnter();
}

// Reports changes only. focused_ starts true, so a first "shown" event calls nothing.
void BrowserWindow::setFocus(bool on) {
  if (on == focused_) return;
  focused_ = on;
  if (onFocusChanged) onFocusChanged(on);
}

// Keeps each code in held_ at most once, which is why a single erase releases it. Auto-repeated
// presses and releases of unknown keys change nothing.
void BrowserWindow::keyHeld(const std::string& code, bool down) {
  auto at = std::find(held_.begin(), held_.end(), code);
  if (down && at == held_.end()) held_.push_back(code);
  if (!down && at != held_.end()) held_.erase(at);
}

void BrowserWindow::touch(long long id, int kind, vec2 position) {
  using Kind = Event::Kind;
  const Kind kinds[] = {Kind::PointerDown, Kind::PointerMove, Kind::PointerUp, Kind::PointerCancel};
  Event e{kinds[std::clamp(kind, 0, 3)], position};
  e.pointer = kind == 0 ? fingers_.down(id) : kind == 1 ? fingers_.find(id) : fingers_.up(id);
  e.finger = true;
  if (e.pointer >= 0) record(std::move(e));
}

// Opposite keys cancel to 0. Two neighbouring directions give a length of about 1.41, which
// pollEvents() shortens.
vec2 BrowserWindow::readStick() {
  auto held = [&](const char* code) {
    return std::find(held_.begin(), held_.end(), code) != held_.end();
  };
  vec2 stick(0.0f);
  if (held("KeyA") || held("ArrowLeft")) stick.x -= 1;
  if (held("KeyD") || held("ArrowRight")) stick.x += 1;
  if (held("KeyW") || held("ArrowUp")) stick.y += 1;
  if (held("KeyS") || held("ArrowDown")) stick.y -= 1;
  return stick;
}

// Adds to input.stick, so the keyboard's value must already be there. The pad's vertical axis
// grows downwards and the engine's stick upwards, hence the subtraction.
void BrowserWindow::readGamepad(Input& input) {
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  const int pads = emscripten_get_num_gamepads();
  for (int i = 0; i < pads; ++i) {
    EmscriptenGamepadEvent pad;
    if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected)
      continue;
    // Button and axis numbers have known meanings only in the standard mapping.
    if (std::strcmp(pad.mapping, "standard") != 0) continue;
    if (pad.numAxes >= 2) {
      input.stick.x += deadZoned(pad.axis[0]);
      input.stick.y -= deadZoned(pad.axis[1]);
    }
    // The standard layout: 0 A, 1 B, 8 Back, 9 Start.
    for (int b = 0; b < std::min(pad.numButtons, 17); ++b) {
      const bool down = pad.digitalButton[b] != 0;
      // A press is a button that is down now and was up at the last poll, so holding it reports
      // once.
      const bool pressed = down && !padButtons_[b];
      padButtons_[b] = down;
      if (!pressed) continue;
      if (b == 0) input.keysPressed.push_back("PadA");
      if (b == 1 || b == 8 || b == 9) {
        back_ = true;
        input.keysPressed.push_back("Back");
      }
    }
    return;  // the first standard pad only
  }
}

bool BrowserWindow::pollEvents(World& world) {
  browserWorld = &world;
  back_ = false;
  Input& input = world.input();
  input.keysPressed.clear();
  resize();
  const float scale = fixedSize_.x > 0 ? 1.0f : pixelRatio_;
  for (int n = takeBackGestures(); n > 0; --n) record({Event::Kind::Back});
  bool focusLost = false;
  for (Event& e : events_) {
    switch (e.kind) {
      case Event::Kind::PointerDown:
      case Event::Kind::PointerMove:
      case Event::Kind::PointerUp:
      case Event::Kind::PointerCancel: {
        const vec2 p = e.position * scale;
        const auto kind = e.kind == Event::Kind::PointerDown   ? PointerEvent::Kind::Down
                          : e.kind == Event::Kind::PointerMove ? PointerEvent::Kind::Move
                          : e.kind == Event::Kind::PointerUp   ? PointerEvent::Kind::Up
                                                               : PointerEvent::Kind::Cancel;
        if (!e.finger) {
          // The mouse's own motion (a finger's view drag the world measures itself).
          if (e.kind == Event::Kind::PointerMove)
            input.pointerDelta += vec2(p.x - mouseAt_.x, -(p.y - mouseAt_.y));
          mouseAt_ = p;
        }
        input.pushPointer({kind, p, e.pointer, e.finger});
        break;
      }
      case Event::Kind::Key:
        input.keysPressed.push_back(e.key);
        break;
      case Event::Kind::Back:
        back_ = true;
        input.keysPressed.push_back("Back");
        break;
      case Event::Kind::Secondary:
        rightHeld_ = e.on;
        break;
      case Event::Kind::Hidden:
        hidden_ = e.on;
        setFocus(!e.on);
        break;
      case Event::Kind::Blur:
        // The keys' releases go to whatever has the focus now: none is held any more.
        held_.clear();
        focusLost = true;
        break;
    }
  }
  events_.clear();
  // Put away: hidden, the focus lost since the last frame, or held upright, which is asked
  // again each frame so a clock that starts behind the page's hint is paused at once.
  if (hidden_ || focusLost || heldUpright()) world.putAway = true;
  keepScreenAwake(world.playing && !hidden_);
  input.stick = readStick();
  readGamepad(input);
  const float len = glm::length(input.stick);
  if (len > 1.0f) input.stick /= len;
  input.secondaryHeld = rightHeld_;
  if (back_) input.backPressed = true;
  if (size_.x > 0 && size_.y > 0) world.setScreenSize(vec2(size_));
  world.setSafeInsets(vec4(float(safeAreaInset(0)), float(safeAreaInset(1)),
                           float(safeAreaInset(2)), float(safeAreaInset(3))) *
                      scale);
  return true;
}

}  // namespace sm
