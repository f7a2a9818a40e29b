// Runs a test that draws with a real (offscreen) OpenGL ES context in a child process that
// leaves with _exit: the GL driver keeps allocations to the end of the process, which the
// sanitizer build's leak check would take for the test's own.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sm::test {

// The exit of a body with no offscreen OpenGL ES 3.0 to draw with: the test passes.
constexpr int kNoOffscreenGl = 3;

// Runs `body` in a child; the test fails if an expectation in it failed or it exited with
// anything but 0 or kNoOffscreenGl.
inline void drawInChild(void (*body)()) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        body();
        _exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      [](int status) {
        return WIFEXITED(status) &&
               (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == kNoOffscreenGl);
      },
      "")
      << "see the child's message above";
}

}  // namespace sm::test
