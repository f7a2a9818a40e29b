// The game executable: command line, start-up, and the headless run loop (the window
// and the screenshot runs are in WindowRun.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "state/GameConstants.h"

namespace sm {

struct AppOptions {
  bool headless = false;
  std::string scene;         // empty: the game's first scene
  std::optional<int> level;  // sets the level number before the scene starts
  std::optional<double> seconds;
  std::string script;      // scenario file, "-" for standard input
  std::string savePath;    // empty: the default place
  bool freshSave = false;  // start from an empty save (tests)
  std::string logFile;
  std::string contentDir;  // empty: the built-in content folder
  double frameSeconds = 1.0 / 60.0;
  std::string screenshot;             // PNG to write from the last frame, drawn offscreen
  bool autoplay = false;              // the game plays the store levels by itself
  int firstLevel = 1, lastLevel = 1;  // the levels autoplay plays, in order
  int wrongEvery = 0;       // at the till, autoplay types every K-th total wrong (0: none)
  std::string ads;          // the ad stand-in's mode over content/ads.json's; empty: the file's
  std::string review;       // the review stand-in's likewise
  bool fromLaunch = false;  // autoplay from the splash through the menus and the cart shop
  std::optional<double> monkey;      // seconds of random player input before anything else
  uint64_t seed = 1;                 // the monkey's choices
  bool invariants = false;           // check the game's invariants after every frame of play
  std::optional<float> renderScale;  // most pixels a CSS pixel of the 3D view; empty: default
};

// Parses the command line; returns an exit status to stop with, or nullopt to go on.
std::optional<int> parseOptions(int argc, char** argv, AppOptions* out);
// Runs the game; returns the process exit status.
int runGame(const AppOptions& options);
// Steps a started session at the fixed frame duration, through the script or the monkey if
// there is one (then autoplay taking over with --autoplay), else for --seconds (five by
// default). Returns the exit status.
int stepFixed(class GameSession& session, const AppOptions& options);
// Reads "A-B" into a level range within 1..20; false with a message otherwise.
bool parseLevelRange(const std::string& text, int* first, int* last, std::string* error);

}  // namespace sm
