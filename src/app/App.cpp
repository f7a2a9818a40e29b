#include "app/App.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "app/Invariants.h"
#include "app/Monkey.h"
#include "app/ScenarioRunner.h"
#include "app/Takeover.h"
#include "app/WindowRun.h"
#include "platform/AdSettings.h"
#include "platform/NumberText.h"

namespace sm {

namespace {

// One status for every usage error, whatever part of the command line found it, so a
// script starting the game can tell a bad command line from a failed run.
constexpr int kUsageError = 2;
constexpr double kLongestRun = 24 * 60 * 60;  // seconds
// What autoplay has to take over from a scenario or the monkey: a store level from a time-up
// restarted and played through, or the till's next customers, with room to spare.
constexpr double kTakeoverSeconds = 480;

// Joins its parts in order through a stream, so text and numbers can be mixed, and returns the
// status so that a caller can report and leave in one return statement.
template <class... Parts>
int usageError(const Parts&... parts) {
  std::ostringstream message;
  (message << ... << parts);
  // Messages can quote a value as it was typed, whatever its length; clipping keeps one very long
  // word from swamping the rest.
  std::cerr << clipLongWords(message.str()) << "\n";
  return kUsageError;
}

// The range checks let "nan" through (no comparison with it holds) and "inf" runs for ever.
const CLI::Validator kFinite(
    [](std::string& text) -> std::string {
      // CLI11 takes an empty string from a validator as acceptance and any other string as the
      // error to show.
      if (parseFinite(text)) return {};
      return "\"" + text + "\" is not a finite number";
    },
    "FINITE");

}  // namespace

std::optional<int> parseOptions(int argc, char** argv, AppOptions* out) {
  CLI::App cli{"A supermarket game: shop from a list in twenty store levels, or work the till."};
  std::string commands;
  for (const ScenarioRunner::Command& c : ScenarioRunner::commands())
    commands += "  " + std::string(c.usage) + "\n";
  cli.footer(
      "Scenario commands (--script), one a line:\n" + commands +
      "\nExit status: 0 when the run ends as asked; 1 when a scenario's expect or an autoplay "
      "fails; 2 for a usage error (a bad option or value, a bad scenario line or content); 3 "
      "when progress could not be saved.");
  cli.add_flag("--headless", out->headless, "Run without a window (the game's log goes to stderr)");
  cli.add_option("--scene", out->scene, "Start in this scene, e.g. \"Customer Mode\"");
  int level = 0;
  auto* levelOpt =
      cli.add_option("--level", level, "Level to play, 1 to " + std::to_string(kLevelCount))
          ->check(CLI::Range(1, kLevelCount));
  double seconds = 0;
  auto* secondsOpt = cli.add_option("--seconds", seconds, "Stop after this many game seconds")
                         ->check(kFinite)
                         ->check(CLI::PositiveNumber)
                         ->check(CLI::Range(0.0, kLongestRun));
  cli.add_option("--script", out->script, "Scenario to play, one command a line (- for stdin)");
  cli.add_option("--screenshot", out->screenshot,
                 "Play offscreen like --headless, then save the last frame as this PNG (1280x720)");
  auto* saveOpt = cli.add_option("--save", out->savePath,
                                 "Saved-progress file (default: in the user's data folder)");
  cli.add_flag("--fresh-save", out->freshSave,
               "Start from empty saved progress (removes --save's file)");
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
  auto* levelsOpt = cli.add_option(
      "--levels", levels, "Levels to autoplay, A-B within 1-" + std::to_string(kLevelCount));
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
  double monkey = 0;
  auto* monkeyOpt =
      cli.add_option("--monkey", monkey,
                     "Random player input for this many game seconds (taps, drags, the stick, "
                     "keys, waits), logged as scenario lines; the invariants are checked")
          ->check(kFinite)
          ->check(CLI::PositiveNumber)
          ->check(CLI::Range(0.0, kLongestRun));
  auto* seedOpt = cli.add_option("--seed", out->seed, "The monkey's choices (default 1)");
  cli.add_flag("--invariants", out->invariants,
               "Check after every frame of a scenario that no bill is paid twice, no reward, "
               "purchase or completion is applied twice, money stays at zero or above, one "
               "sound controller and ads object live, and no scene load is asked while held");
  double fps = 60;
  // Motion and timers are right from 15 frames a second up; below it the autoplay stalls
  // (at 1, 2, 4 and 6 a walk never reached its mark or the next level never came), so the
  // range starts there.
  cli.add_option("--fps", fps, "Frames a second when stepped headless, 15 to 1000")
      ->check(kFinite)
      ->check(CLI::Range(15.0, 1000.0));
  float renderScale = 1;
  auto* renderScaleOpt =
      cli.add_option(
             "--render-scale", renderScale,
             "Most pixels a CSS pixel (a window point) the 3D view is drawn at, 0.25 to 4 "
             "(default 1): a high-density screen draws it at this and scales it up, the HUD "
             "sharp at the screen's own")
          ->check(kFinite)
          ->check(CLI::Range(0.25, 4.0));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return cli.exit(e);  // --help
    return usageError(e.what(), "\nRun with --help for more information.");
  }
  if (*levelOpt) out->level = level;
  if (*monkeyOpt) {
    if (!out->script.empty()) return usageError("give --monkey S or --script FILE, not both");
    out->monkey = monkey;
    out->invariants = true;
  }
  if (*seedOpt && !*monkeyOpt) return usageError("--seed is for --monkey");
  if (out->invariants && !*monkeyOpt && out->script.empty())
    return usageError("--invariants is for --script or --monkey");
  // Autoplay after a scenario or the monkey takes over from wherever they left the game.
  const bool takeover = out->autoplay && (*monkeyOpt || !out->script.empty());
  // A level number is the store's: the game would otherwise open on the splash with it.
  if (*levelOpt && out->scene.empty()) out->scene = kStoreScene;
  if (*levelsOpt) {
    if (!out->autoplay) {
      return usageError("--levels is for --autoplay");
    }
    if (*levelOpt) {
      return usageError("give --level N or --levels A-B, not both");
    }
    std::string why;
    if (!parseLevelRange(levels, &out->firstLevel, &out->lastLevel, &why)) {
      return usageError("--levels ", levels, ": ", why);
    }
    out->level = out->firstLevel;
  }
  if (takeover) {
    if (out->fromLaunch || *levelsOpt) {
      return usageError(
          "--autoplay after --script or --monkey takes over where they stop: leave out "
          "--from-launch and --levels");
    }
    out->firstLevel = out->lastLevel = out->level.value_or(1);
  } else if (out->autoplay) {
    if (out->fromLaunch) {
      if (*levelOpt || *levelsOpt || !out->scene.empty()) {
        return usageError(
            "--from-launch starts at the splash: leave out --scene, --level and --levels");
      }
    } else {
      if (out->scene.empty()) out->scene = kStoreScene;
      if (out->scene == kCashierScene) {
        if (*levelOpt || *levelsOpt) {
          return usageError("the till has no levels: leave out --level and --levels");
        }
        if (!*secondsOpt && !*wrongOpt && (out->headless || !out->screenshot.empty())) {
          return usageError(
              "give --seconds S or --wrong-every K: right totals keep the shift going");
        }
      } else if (out->scene != kStoreScene) {
        return usageError("--autoplay plays \"", kStoreScene, "\" or \"", kCashierScene, "\"");
      } else {
        if (!*levelsOpt) out->firstLevel = out->lastLevel = out->level.value_or(1);
        out->level = out->firstLevel;
      }
    }
  }
  if (*launchOpt && !out->autoplay) {
    return usageError("--from-launch is for --autoplay");
  }
  if (*wrongOpt && !(out->autoplay && (out->scene == kCashierScene || takeover))) {
    return usageError("--wrong-every is for --autoplay --scene \"", kCashierScene, "\"");
  }
  if (*secondsOpt) out->seconds = seconds;
  if (*renderScaleOpt) out->renderScale = renderScale;
  out->frameSeconds = 1.0 / fps;
  if (*saveOpt && out->savePath.empty()) {
    return usageError("--save needs a file: an empty path would use the player's own progress");
  }
  if (out->freshSave && out->savePath.empty()) {
    return usageError(
        "--fresh-save needs --save PATH: it would otherwise wipe the player's progress");
  }
  if (out->headless && !out->screenshot.empty()) {
    return usageError("--screenshot draws the game offscreen: leave out --headless");
  }
  return std::nullopt;
}

bool parseLevelRange(const std::string& text, int* first, int* last, std::string* error) {
  int a = 0, b = 0;
  char dash = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%d %c %d %c", &a, &dash, &b, &extra) != 3 || dash != '-') {
    *error =
        "expected two level numbers with a dash between, e.g. 1-" + std::to_string(kLevelCount);
    return false;
  }
  if (a < 1 || b > kLevelCount || a > b) {
    *error = "levels run from 1 to " + std::to_string(kLevelCount) +
             ", the first no later than the last";
    return false;
  }
  *first = a;
  *last = b;
  return true;
}

// Screenshot comes first because it is also a run without a window. The headless session is local
// to this function, so it is destroyed before runGame asks whether progress was lost.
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

// A status other than zero from the run is kept, so a failed expect still ends with 1 even when
// progress was lost as well; kExitUnsaved replaces zero alone.
int runGame(const AppOptions& options) {
  // Before anything is opened: a file opened later would be given the free descriptor 0 and
  // read as the script.
  struct stat info;
  if (options.script == "-" && fstat(0, &info) != 0)
    return usageError("cannot read script <stdin>: standard input is closed");
  const int status = runSession(options);
  // Checked once the session has ended, as its end is the last chance to write.
  if (status == 0 && GameSession::progressLost()) return kExitUnsaved;
  return status;
}

// Autoplay from wherever a scenario or the monkey left the game, for as long as a level or a
// few customers take.
static int takeOver(GameSession& session, const AppOptions& options) {
  World& world = session.world();
  const float dt = static_cast<float>(options.frameSeconds);
  const double until = world.time() + kTakeoverSeconds;
  std::cout << "autoplay: takes over in \"" << world.sceneName() << "\" at " << world.time() << " s"
            << std::endl;
  return runTakeover(
      session, options,
      [&] {
        world.step(dt);
        return world.time() < until;
      },
      std::cout);
}

int stepFixed(GameSession& session, const AppOptions& options) {
  World& world = session.world();
  const float dt = static_cast<float>(options.frameSeconds);
  if (options.monkey) {
    // Its own length is bounded by --monkey; its last inputs may play a little past it.
    ScenarioRunner runner(session, dt, options.seconds, kLongestRun + kTakeoverSeconds);
    Invariants invariants(session);
    runner.checkEveryFrame(&invariants);
    Monkey monkey(session, runner, options.seed);
    const int status = monkey.run(*options.monkey);
    if (status != 0 || !options.autoplay) return status;
    return takeOver(session, options);
  }
  if (options.autoplay && options.script.empty()) {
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
    // A directory or a device reads as nothing or without end: only a file is a script.
    if (options.script == "-") {
      struct stat info;
      if (fstat(0, &info) == 0 && S_ISDIR(info.st_mode))
        return usageError("cannot read script <stdin>: it is a directory");
    } else {
      std::error_code ec;
      if (!std::filesystem::is_regular_file(options.script, ec))
        return usageError("cannot read script \"", options.script, "\": not a readable file");
      file.open(options.script);
      if (!file) {
        std::cerr << "cannot read script \"" << options.script << "\"\n";
        return 2;
      }
      in = &file;
    }
    ScenarioRunner runner(session, dt, options.seconds);
    std::optional<Invariants> invariants;
    if (options.invariants) {
      invariants.emplace(session);
      runner.checkEveryFrame(&*invariants);
    }
    const std::string name = options.script == "-" ? "<stdin>" : options.script;
    const int status = runner.run(*in, name, std::cout);
    // A stream that fails (standard input open only for writing, an I/O error) ends like a
    // script that is over; it is not one, and the run did not do what was asked.
    const bool failed = in->bad() || (in == &std::cin && std::ferror(stdin));
    if (status == 0 && failed) return usageError("cannot read script ", name, ": a read error");
    if (status != 0 || !options.autoplay) return status;
    return takeOver(session, options);
  }
  double total = options.seconds.value_or(5.0);
  auto frames = static_cast<long long>(std::llround(total / options.frameSeconds));
  for (long long i = 0; i < frames; ++i) world.step(dt);
  return 0;
}

}  // namespace sm
