#include "app/WindowRun.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "app/KeyBindings.h"
#include "platform/SceneLoader.h"
#include "platform/Ui.h"
#include "platform/backend/FrameLoop.h"
#include "platform/backend/OpenAlAudio.h"
#include "platform/backend/Platform.h"
#include "platform/backend/Renderer.h"
#include "platform/backend/Screenshot.h"

namespace sm {

namespace {

constexpr glm::ivec2 kScreenshotSize{1280, 720};

std::filesystem::path contentDirOf(const AppOptions& options) {
  return options.contentDir.empty() ? defaultContentDir() : options.contentDir;
}

// The game in a window: everything one played frame needs, held together so the frame
// can be called by the desktop's loop and by a browser's animation frames alike.
class WindowGame {
 public:
  explicit WindowGame(const AppOptions& options) : options_(options) {}

  // False with a message: no window or drawing context, bad content.
  bool open(std::string* error) {
    if (!window_.open(WindowSetup{}, error)) return false;
    std::unique_ptr<OpenAlAudio> sound = OpenAlAudio::open(contentDirOf(options_), session_.log());
    if (OpenAlAudio* al = sound.get()) window_.onFocusChanged = [al](bool on) { al->pause(!on); };
    std::unique_ptr<AudioOutput> audio = std::move(sound);
    if (!audio) audio = std::make_unique<SilentAudio>(contentDirOf(options_));
    session_.useServices(std::make_unique<PlatformServices>(session_.log(), std::move(audio)));
    if (!session_.start(options_, error)) return false;
    if (!renderer_.init(session_.world().contentDir(), error)) return false;
    if (options_.renderScale) renderer_.setSceneRatio(*options_.renderScale);
    last_ = Clock::now();
    return true;
  }

  // One frame at the display's pace: the devices, a step of the time since the last frame
  // (at most 0.1 s, so a stall is not a leap), the drawing. False once the window was
  // closed or --seconds of game time have passed.
  bool frame() {
    World& world = session_.world();
    if (!window_.pollEvents(world)) return false;
    pressBoundButtons(world);
    const Clock::time_point now = Clock::now();
    const float dt =
        float(std::clamp(std::chrono::duration<double>(now - last_).count(), 0.0, 0.1));
    last_ = now;
    world.step(dt);
    draw();
    return !options_.seconds || world.time() < *options_.seconds;
  }

  // One frame of autoplay: at the fixed frame duration, as headless, so a run plays the
  // same either way; the window shows each frame and closing it stops the play.
  bool autoplayFrame() {
    World& world = session_.world();
    // The autoplayer holds the stick; the keyboard's reading would let it go each frame.
    const vec2 stick = world.input().stick;
    if (!window_.pollEvents(world)) return false;
    world.input().stick = stick;
    // Nobody is playing to put the game away from: a click on another window must not
    // pause the level under the autoplayer.
    world.putAway = false;
    world.step(static_cast<float>(options_.frameSeconds));
    draw();
    return !options_.seconds || world.time() < *options_.seconds;
  }

  GameSession& session() { return session_; }

 private:
  using Clock = std::chrono::steady_clock;

  void draw() {
    glm::ivec2 size = window_.drawableSize();
    if (size.x <= 0 || size.y <= 0 || window_.minimised()) return;
    renderer_.render(session_.world(), size, window_.pixelRatio());
    window_.swap();
  }

  AppOptions options_;  // a copy: in a browser the game outlives the caller's options
  GameWindow window_;
  GameSession session_;
  Renderer renderer_;
  Clock::time_point last_;
};

}  // namespace

int runWindow(const AppOptions& options) {
  if (!options.script.empty() || options.monkey) {
    std::cerr << (options.monkey ? "--monkey" : "--script")
              << " plays without a window: add --headless or --screenshot FILE\n";
    return 2;
  }
  auto game = std::make_shared<WindowGame>(options);
  std::string error;
  if (!game->open(&error)) {
    std::cerr << error << "\n";
    return 2;
  }
  if (options.autoplay)
    return runAutoplay(
        game->session(), options, [&] { return game->autoplayFrame(); }, std::cout);
  runFrames([game] { return game->frame(); }, [] {});
  return 0;
}

int runScreenshot(const AppOptions& options) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // The drawing side is held so that it can be let go before the picture is encoded.
  auto window = std::make_unique<GameWindow>();
  WindowSetup setup;
  setup.hidden = true;
  setup.vsync = false;
  // Drawn into a target of its own: the window's buffers only need to exist.
  setup.width = setup.height = 16;
  std::string error;
  if (!window->open(setup, &error)) {
    std::cerr << error << "\n";
    return 2;
  }
  GameSession session;
  // Pictures come out the same with or without a sound device.
  session.useServices(std::make_unique<PlatformServices>(
      session.log(), std::make_unique<SilentAudio>(contentDirOf(options))));
  if (!session.start(options, &error)) {
    std::cerr << error << "\n";
    return 2;
  }
  World& world = session.world();
  world.setScreenSize(vec2(kScreenshotSize));
  auto renderer = std::make_unique<Renderer>();
  if (!renderer->init(world.contentDir(), &error)) {
    std::cerr << error << "\n";
    return 2;
  }
  if (options.renderScale) renderer->setSceneRatio(*options.renderScale);
  int status = stepFixed(session, options);
  // A script may have made the screen another size (a phone's, say): the picture is that.
  const glm::ivec2 size(world.screenSize());
  auto target = std::make_unique<OffscreenTarget>();
  if (!target->create(size, &error)) {
    std::cerr << error << "\n";
    return 2;
  }
  // Nothing is loaded after this: the parsed content kept for later loads makes room for
  // the frame, the run's highest point (about 4 MB).
  forgetParsedContent();
  target->bindForDrawing();
  renderer->render(world, size);
  target->resolveForReading();
  // The renderer's part done, its pictures, meshes and shaders make room for the read-back
  // (about 3 MB); the picture in hand, the target and the context (the driver's compiled
  // shaders, the frame's binned triangles) go before the PNG is encoded, so the encoder's
  // buffers take what they held rather than adding to it (about 7 MB).
  renderer.reset();
  const ScreenPicture picture = readScreen(size);
  target.reset();
  window.reset();
  if (!savePicture(options.screenshot, picture, &error)) {
    std::cerr << error << "\n";
    return 2;
  }
  return status;
}

}  // namespace sm
