#include "app/App.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <fstream>
#include <iostream>

#include "app/GameSession.h"
#include "app/ScenarioRunner.h"
#include "app/WindowRun.h"

namespace sm {

std::optional<int> parseOptions(int argc, char** argv, AppOptions* out) {
  CLI::App cli{"A supermarket game: shop from a list in twenty store levels, or work the till."};
  cli.add_flag("--headless", out->headless, "Run without a window (the game's log goes to stderr)");
  cli.add_option("--scene", out->scene, "Start in this scene, e.g. \"Customer Mode\"");
  int level = 0;
  auto* levelOpt = cli.add_option("--level", level, "Level to play, 1 to 20")->check(CLI::Range(1, 20));
  double seconds = 0;
  auto* secondsOpt = cli.add_option("--seconds", seconds, "Stop after this many game seconds")
                         ->check(CLI::PositiveNumber);
  cli.add_option("--script", out->script, "Scenario to play, one command a line (- for stdin)");
  cli.add_option("--screenshot", out->screenshot,
                 "Play offscreen like --headless, then save the last frame as this PNG (1280x720)");
  cli.add_option("--save", out->savePath, "Saved-progress file (default: in the user's data folder)");
  cli.add_flag("--fresh-save", out->freshSave, "Start from empty saved progress (removes --save's file)");
  cli.add_option("--log", out->logFile, "Also write the game's log to this file");
  cli.add_option("--content", out->contentDir, "Content folder")->check(CLI::ExistingDirectory);
  double fps = 60;
  cli.add_option("--fps", fps, "Frames a second when stepped headless")->check(CLI::Range(1.0, 1000.0));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  if (*levelOpt) out->level = level;
  if (*secondsOpt) out->seconds = seconds;
  out->frameSeconds = 1.0 / fps;
  if (out->freshSave && out->savePath.empty()) {
    std::cerr << "--fresh-save needs --save PATH: it would otherwise wipe the player's progress\n";
    return 2;
  }
  if (out->headless && !out->screenshot.empty()) {
    std::cerr << "--screenshot draws the game offscreen: leave out --headless\n";
    return 2;
  }
  return std::nullopt;
}

int runGame(const AppOptions& options) {
  if (!options.screenshot.empty()) return runScreenshot(options);
  if (!options.headless) return runWindow(options);
  GameSession session;
  std::string error;
  if (!session.start(options, &error)) {
    std::cerr << error << "\n";
    return 2;
  }
  return stepFixed(session, options);
}

int stepFixed(GameSession& session, const AppOptions& options) {
  World& world = session.world();
  const float dt = static_cast<float>(options.frameSeconds);
  if (!options.script.empty()) {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (options.script != "-") {
      file.open(options.script);
      if (!file) {
        std::cerr << "cannot read script \"" << options.script << "\"\n";
        return 2;
      }
      in = &file;
    }
    ScenarioRunner runner(session, dt, options.seconds);
    return runner.run(*in, options.script == "-" ? "<stdin>" : options.script, std::cout);
  }
  double total = options.seconds.value_or(5.0);
  auto frames = static_cast<long long>(std::llround(total / options.frameSeconds));
  for (long long i = 0; i < frames; ++i) world.step(dt);
  return 0;
}

}  // namespace sm
