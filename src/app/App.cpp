#include "app/App.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "app/ScenarioRunner.h"
#include "app/WindowRun.h"
#include "platform/AdSettings.h"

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
  auto* saveOpt = cli.add_option("--save", out->savePath, "Saved-progress file (default: in the user's data folder)");
  cli.add_flag("--fresh-save", out->freshSave, "Start from empty saved progress (removes --save's file)");
  cli.add_option("--log", out->logFile, "Also write the game's log to this file");
  cli.add_option("--content", out->contentDir, "Content folder")->check(CLI::ExistingDirectory);
  cli.add_flag("--autoplay", out->autoplay,
               "Play by itself: store levels (--level N, or --levels A-B one after another), "
               "or with --scene \"Cashier Mode\" a shift at the till");
  auto* launchOpt = cli.add_flag(
      "--from-launch", out->fromLaunch,
      "With --autoplay: from the splash through the menus to level 1, home, the cart shop "
      "(the first cart the money buys), then level 2 with that cart");
  auto* wrongOpt = cli.add_option("--wrong-every", out->wrongEvery,
                                  "At the till, autoplay types every K-th total wrong")
                       ->check(CLI::PositiveNumber);
  std::string levels;
  auto* levelsOpt = cli.add_option("--levels", levels, "Levels to autoplay, A-B within 1-20");
  cli.add_option("--ads", out->ads,
                 "How the local ad service behaves: ok (as a network would), fail-init "
                 "(initialisation fails), fail-load (every load fails), fail-show (every show "
                 "fails) or skip (every rewarded ad is skipped before its end); default: "
                 "content/ads.json")
      ->check(
          CLI::IsMember(std::vector<std::string>(kAdStandInModes.begin(), kAdStandInModes.end())));
  cli.add_option("--review", out->review,
                 "How the local review service behaves: ok (hands out a review sheet) or "
                 "fail-request (every request answers with an error); default: content/ads.json")
      ->check(CLI::IsMember(
          std::vector<std::string>(kReviewStandInModes.begin(), kReviewStandInModes.end())));
  double fps = 60;
  cli.add_option("--fps", fps, "Frames a second when stepped headless")->check(CLI::Range(1.0, 1000.0));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  if (*levelOpt) out->level = level;
  // A level number is the store's: the game would otherwise open on the splash with it.
  if (*levelOpt && out->scene.empty()) out->scene = kStoreScene;
  if (*levelsOpt) {
    if (!out->autoplay) {
      std::cerr << "--levels is for --autoplay\n";
      return 2;
    }
    if (*levelOpt) {
      std::cerr << "give --level N or --levels A-B, not both\n";
      return 2;
    }
    std::string why;
    if (!parseLevelRange(levels, &out->firstLevel, &out->lastLevel, &why)) {
      std::cerr << "--levels " << levels << ": " << why << "\n";
      return 2;
    }
    out->level = out->firstLevel;
  }
  if (out->autoplay) {
    if (!out->script.empty()) {
      std::cerr << "--autoplay plays by itself: leave out --script\n";
      return 2;
    }
    if (out->fromLaunch) {
      if (*levelOpt || *levelsOpt || !out->scene.empty()) {
        std::cerr << "--from-launch starts at the splash: leave out --scene, --level and --levels\n";
        return 2;
      }
    } else {
      if (out->scene.empty()) out->scene = kStoreScene;
      if (out->scene == kCashierScene) {
        if (*levelOpt || *levelsOpt) {
          std::cerr << "the till has no levels: leave out --level and --levels\n";
          return 2;
        }
        if (!*secondsOpt && !*wrongOpt && (out->headless || !out->screenshot.empty())) {
          std::cerr << "give --seconds S or --wrong-every K: right totals keep the shift going\n";
          return 2;
        }
      } else if (out->scene != kStoreScene) {
        std::cerr << "--autoplay plays \"" << kStoreScene << "\" or \"" << kCashierScene << "\"\n";
        return 2;
      } else {
        if (!*levelsOpt) out->firstLevel = out->lastLevel = out->level.value_or(1);
        out->level = out->firstLevel;
      }
    }
  }
  if (*launchOpt && !out->autoplay) {
    std::cerr << "--from-launch is for --autoplay\n";
    return 2;
  }
  if (*wrongOpt && !(out->autoplay && out->scene == kCashierScene)) {
    std::cerr << "--wrong-every is for --autoplay --scene \"" << kCashierScene << "\"\n";
    return 2;
  }
  if (*secondsOpt) out->seconds = seconds;
  out->frameSeconds = 1.0 / fps;
  if (*saveOpt && out->savePath.empty()) {
    std::cerr << "--save needs a file: an empty path would use the player's own progress\n";
    return 2;
  }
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

bool parseLevelRange(const std::string& text, int* first, int* last, std::string* error) {
  int a = 0, b = 0;
  char dash = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%d %c %d %c", &a, &dash, &b, &extra) != 3 || dash != '-') {
    *error = "expected two level numbers with a dash between, e.g. 1-20";
    return false;
  }
  if (a < 1 || b > 20 || a > b) {
    *error = "levels run from 1 to 20, the first no later than the last";
    return false;
  }
  *first = a;
  *last = b;
  return true;
}

static int runSession(const AppOptions& options) {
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

int runGame(const AppOptions& options) {
  const int status = runSession(options);
  // Checked once the session has ended, as its end is the last chance to write.
  if (status == 0 && GameSession::progressLost()) return kExitUnsaved;
  return status;
}

int stepFixed(GameSession& session, const AppOptions& options) {
  World& world = session.world();
  const float dt = static_cast<float>(options.frameSeconds);
  if (options.autoplay) {
    return runAutoplay(
        session, options,
        [&] {
          world.step(dt);
          return !options.seconds || world.time() < *options.seconds;
        },
        std::cout);
  }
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
