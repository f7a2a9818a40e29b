// The desktop window's events as the game sees them: a window that loses the focus or is
// minimised puts the game away (World::putAway); other window events do not. The window is
// opened offscreen, in a child process (its GL context, see DrawInChild.h).
#include "platform/backend/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/World.h"
#include "support/DrawInChild.h"

namespace sm {
namespace {

void putAwayByWindowEvents() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Log log;
  log.setEcho(false);
  std::unique_ptr<SaveStore> save = SaveStore::openInMemory();
  World world{{SM_TEST_CONTENT_DIR, save.get(), &log, nullptr, vec2(64, 64), ""}};
  Window window;
  WindowSetup setup;
  setup.hidden = true;
  setup.vsync = false;
  setup.width = setup.height = 64;
  std::string error;
  if (!window.open(setup, &error)) _exit(test::kNoOffscreenGl);
  while (window.pollEvents(world) && world.putAway) world.putAway = false;  // opening's own

  struct Case {
    std::vector<SDL_WindowEventID> events;
    bool putAway;
  };
  const Case cases[] = {
      {{SDL_WINDOWEVENT_FOCUS_LOST}, true},
      {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, true},
      {{SDL_WINDOWEVENT_FOCUS_GAINED}, false},
      {{SDL_WINDOWEVENT_RESIZED, SDL_WINDOWEVENT_EXPOSED}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.events.front()));
    world.putAway = false;
    for (SDL_WindowEventID id : c.events) {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.event = id;
      e.window.windowID = 1;
      SDL_PushEvent(&e);
    }
    EXPECT_TRUE(window.pollEvents(world));
    EXPECT_EQ(world.putAway, c.putAway);
    EXPECT_FALSE(window.minimised());
  }
}

TEST(WindowEvents, LosingTheFocusOrMinimisedPutsTheGameAway) {
  test::drawInChild(putAwayByWindowEvents);
}

}  // namespace
}  // namespace sm
