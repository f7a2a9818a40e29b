#include "app/WindowRun.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "app/KeyBindings.h"
#include "platform/Ui.h"
#include "platform/backend/DesktopServices.h"
#include "platform/backend/OpenAlAudio.h"
#include "platform/backend/Renderer.h"
#include "platform/backend/Screenshot.h"
#include "platform/backend/Window.h"

namespace sm {

namespace {

constexpr glm::ivec2 kScreenshotSize{1280, 720};

std::filesystem::path contentDirOf(const AppOptions& options) {
  return options.contentDir.empty() ? defaultContentDir() : options.contentDir;
}

}  // namespace

int runWindow(const AppOptions& options) {
  if (!options.script.empty()) {
    std::cerr << "--script plays without a window: add --headless or --screenshot FILE\n";
    return 2;
  }
  Window window;
  std::string error;
  if (!window.open(WindowSetup{}, &error)) {
    std::cerr << error << "\n";
    return 2;
  }
  GameSession session;
  std::unique_ptr<OpenAlAudio> sound = OpenAlAudio::open(contentDirOf(options), session.log());
  if (OpenAlAudio* al = sound.get()) window.onFocusChanged = [al](bool on) { al->pause(!on); };
  std::unique_ptr<AudioOutput> audio = std::move(sound);
  if (!audio) audio = std::make_unique<SilentAudio>(contentDirOf(options));
  session.useServices(std::make_unique<DesktopServices>(session.log(), std::move(audio)));
  if (!session.start(options, &error)) {
    std::cerr << error << "\n";
    return 2;
  }
  World& world = session.world();
  Renderer renderer;
  if (!renderer.init(world.contentDir(), &error)) {
    std::cerr << error << "\n";
    return 2;
  }
  Uint64 last = SDL_GetPerformanceCounter();
  const double ticks = double(SDL_GetPerformanceFrequency());
  if (options.autoplay) {
    // Played at the fixed frame duration, as headless, so a run plays the same either way;
    // the window shows each frame and closing it stops the play.
    const float dt = static_cast<float>(options.frameSeconds);
    auto frame = [&] {
      // The autoplayer holds the stick; the keyboard's reading would let it go each frame.
      const vec2 stick = world.input().stick;
      if (!window.pollEvents(world)) return false;
      world.input().stick = stick;
      world.step(dt);
      glm::ivec2 size = window.drawableSize();
      if (size.x > 0 && size.y > 0 && !window.minimised()) {
        renderer.render(world, size);
        window.swap();
      }
      return !options.seconds || world.time() < *options.seconds;
    };
    return runAutoplay(session, options, frame, std::cout);
  }
  while (window.pollEvents(world)) {
    pressBoundButtons(world);
    Uint64 now = SDL_GetPerformanceCounter();
    float dt = float(std::clamp((now - last) / ticks, 0.0, 0.1));
    last = now;
    world.step(dt);
    glm::ivec2 size = window.drawableSize();
    if (size.x <= 0 || size.y <= 0 || window.minimised()) continue;
    renderer.render(world, size);
    window.swap();
    if (options.seconds && world.time() >= *options.seconds) break;
  }
  return 0;
}

int runScreenshot(const AppOptions& options) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Window window;
  WindowSetup setup;
  setup.hidden = true;
  setup.vsync = false;
  setup.width = kScreenshotSize.x;
  setup.height = kScreenshotSize.y;
  std::string error;
  if (!window.open(setup, &error)) {
    std::cerr << error << "\n";
    return 2;
  }
  OffscreenTarget target;
  if (!target.create(kScreenshotSize, &error)) {
    std::cerr << error << "\n";
    return 2;
  }
  GameSession session;
  // Pictures come out the same with or without a sound device.
  session.useServices(std::make_unique<DesktopServices>(
      session.log(), std::make_unique<SilentAudio>(contentDirOf(options))));
  if (!session.start(options, &error)) {
    std::cerr << error << "\n";
    return 2;
  }
  World& world = session.world();
  world.setScreenSize(vec2(kScreenshotSize));
  Renderer renderer;
  if (!renderer.init(world.contentDir(), &error)) {
    std::cerr << error << "\n";
    return 2;
  }
  int status = stepFixed(session, options);
  target.bindForDrawing();
  renderer.render(world, kScreenshotSize);
  target.resolveForReading();
  if (!writeScreenshot(options.screenshot, kScreenshotSize, &error)) {
    std::cerr << error << "\n";
    return 2;
  }
  return status;
}

}  // namespace sm
