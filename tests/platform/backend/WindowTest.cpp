// The desktop window's events as the game sees them: a window that loses the focus or is
// minimised puts the game away (World::putAway), other window events do not; and its touch
// screen: every finger its own pointer, with small ids. SDL's events are pushed into its
// queue as the system would send them. Each case opens its window offscreen in a child
// process (its GL context, see DrawInChild.h).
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

void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  SDL_PushEvent(&e);
}

const PointerState* pointer(const World& world, int id) {
  for (const PointerState& p : world.input().pointers())
    if (p.id == id) return &p;
  return nullptr;
}

void fingersAreEachTheirOwnPointer() {
  Log log;
  log.setEcho(false);
  std::unique_ptr<SaveStore> save = SaveStore::openInMemory();
  World world{{"", save.get(), &log, nullptr}};
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Window window;
  WindowSetup setup;
  setup.hidden = true;
  setup.vsync = false;
  setup.width = 400;
  setup.height = 200;
  std::string error;
  if (!window.open(setup, &error)) _exit(test::kNoOffscreenGl);
  const vec2 size(window.drawableSize());
  auto frame = [&] {
    window.pollEvents(world);
    world.step(1.0f / 60);
  };

  pushFinger(SDL_FINGERDOWN, 7001, 0.25f, 0.5f);
  pushFinger(SDL_FINGERDOWN, 42, 0.75f, 0.5f);
  frame();
  ASSERT_NE(pointer(world, 1), nullptr);
  ASSERT_NE(pointer(world, 2), nullptr);
  EXPECT_TRUE(pointer(world, 1)->held && pointer(world, 1)->finger);
  EXPECT_EQ(pointer(world, 2)->position, size * vec2(0.75f, 0.5f));
  EXPECT_FALSE(world.input().secondaryHeld);  // two fingers are not the right button

  pushFinger(SDL_FINGERMOTION, 42, 0.5f, 0.25f);
  pushFinger(SDL_FINGERUP, 7001, 0.25f, 0.5f);
  pushFinger(SDL_FINGERMOTION, 7001, 0.1f, 0.1f);  // lifted: nothing
  frame();
  EXPECT_EQ(pointer(world, 1), nullptr);
  EXPECT_EQ(pointer(world, 2)->position, size * vec2(0.5f, 0.25f));
  EXPECT_TRUE(pointer(world, 2)->held);

  pushFinger(SDL_FINGERDOWN, 9, 0.1f, 0.1f);  // the freed small id again
  frame();
  ASSERT_NE(pointer(world, 1), nullptr);
  EXPECT_EQ(pointer(world, 1)->position, size * vec2(0.1f, 0.1f));

  // The window put away: the fingers down are let go, their lifts never come.
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&lost);
  frame();
  EXPECT_FALSE(world.input().pointerHeld());
  EXPECT_TRUE(world.input().pointers().empty());
  pushFinger(SDL_FINGERDOWN, 77, 0.5f, 0.5f);
  frame();
  EXPECT_NE(pointer(world, 1), nullptr);
}

TEST(Window, EveryFingerIsItsOwnPointer) {
  test::drawInChild(&fingersAreEachTheirOwnPointer);
}

}  // namespace
}  // namespace sm
