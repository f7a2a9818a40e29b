/*
 * Runs the game with the parsed options unless parsing already settles the exit status.
 */
#include "app/App.h"

int main(int argc, char** argv) {
  sm::AppOptions options;
  if (auto status = sm::parseOptions(argc, argv, &options)) return *status;
  return sm::runGame(options);
}
