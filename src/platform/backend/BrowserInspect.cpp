// What the page (and its tests) may ask the running game in the browser build: where an
// object is and whether it is shown, a saved value, the sizes the last frame was drawn at.
// The page's own tests drive the game through real touches and read the outcome here, as a
// player would see it.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/backend/Renderer.h"

namespace sm {

// The world the browser's window last handed input to (BrowserWindow::pollEvents).
World* browserWorld = nullptr;

namespace {

std::string answer;  // kept until the next question, for the page to read

}  // namespace

extern "C" {

// A JSON object for the object at `path`: {"found", "shown", "position": [x, y, z], and for
// a UI object "rect": [left, top, right, bottom] in the page's CSS pixels, and for a text
// "text" and "fontSize", the smallest CSS pixels its letters are drawn at}.
EMSCRIPTEN_KEEPALIVE const char* sm_web_inspect(const char* path) {
  nlohmann::json j = {{"found", false}};
  GameObject* o = browserWorld ? browserWorld->find(path) : nullptr;
  if (o) {
    j["found"] = true;
    j["shown"] = o->activeInHierarchy();
    const vec3 p = o->position();
    j["position"] = {p.x, p.y, p.z};
    if (const Canvas* canvas = canvasOf(*o); canvas && o->get<RectTransform>()) {
      const UiRect r = screenRect(*o);
      const float ratio = static_cast<float>(emscripten_get_device_pixel_ratio());
      const vec2 lo = canvasToWindow(*browserWorld, *canvas, r.min) / ratio;
      const vec2 hi = canvasToWindow(*browserWorld, *canvas, r.max) / ratio;
      j["rect"] = {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::max(lo.x, hi.x),
                   std::max(lo.y, hi.y)};
      if (const Text* t = o->get<Text>()) {
        // The smallest the drawing may make it: a text that shrinks to fit can reach its
        // minFontSize, with the parents' scale (a panel growing open) as the drawing takes it.
        const RectTransform& rt = *o->get<RectTransform>();
        const float scale = std::abs(rt.size.y) > 1e-4f ? std::abs(r.size().y / rt.size.y)
                                                        : std::abs(o->lossyScale().y);
        const float font = t->minFontSize > 0 ? std::min(t->fontSize, t->minFontSize) : t->fontSize;
        j["fontSize"] = font * scale * canvasScale(*browserWorld, *canvas) / ratio;
        j["text"] = t->text;
      }
    }
  }
  answer = j.dump();
  return answer.c_str();
}

// The saved value under `key` (0 when never written), or -1 before the game has started.
EMSCRIPTEN_KEEPALIVE int sm_web_pref(const char* key) {
  return browserWorld ? browserWorld->prefs().getInt(key) : -1;
}

// The last frame drawn: {"frame": [w, h], the whole frame in pixels; "scene": [w, h], its
// 3D view (smaller when capped and scaled up); "samples", the 3D view's smoothing}.
EMSCRIPTEN_KEEPALIVE const char* sm_web_drawing() {
  const RenderStats s = lastFrameStats();
  answer = nlohmann::json{{"frame", {s.frame.x, s.frame.y}},
                          {"scene", {s.scene.x, s.scene.y}},
                          {"samples", s.sceneSamples}}
               .dump();
  return answer.c_str();
}

// The scene that is playing, "" before the game has started.
EMSCRIPTEN_KEEPALIVE const char* sm_web_scene() {
  answer = browserWorld ? browserWorld->sceneName() : "";
  return answer.c_str();
}
}

}  // namespace sm
