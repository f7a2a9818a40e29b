// The store level started the way the game starts it, quiet and on a fresh save of its own
// in the temp folder, for the benchmarks.
#pragma once

#include <filesystem>
#include <string>

#include "app/GameSession.h"

namespace sm::bench {

inline bool startStoreLevel(GameSession& session, int level, const std::string& saveName,
                            std::string* error) {
  AppOptions options;
  options.headless = true;
  options.scene = "Customer Mode";
  options.level = level;
  options.contentDir = SM_BENCH_CONTENT_DIR;
  options.savePath = (std::filesystem::temp_directory_path() / saveName).string();
  options.freshSave = true;
  session.log().setEcho(false);
  return session.start(options, error);
}

}  // namespace sm::bench
