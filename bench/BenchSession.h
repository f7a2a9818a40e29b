// A level scene started the way the game starts it, quiet and on a fresh save of its own
// in the temp folder, for the benchmarks.
#pragma once

#include <filesystem>
#include <string>

#include "app/GameSession.h"

namespace sm::bench {

// `level` 0 leaves the level number as it is (the till has none).
inline bool startScene(GameSession& session, const std::string& scene, int level,
                       const std::string& saveName, std::string* error) {
  AppOptions options;
  options.headless = true;
  options.scene = scene;
  if (level > 0) options.level = level;
  options.contentDir = SM_BENCH_CONTENT_DIR;
  options.savePath = (std::filesystem::temp_directory_path() / saveName).string();
  options.freshSave = true;
  session.log().setEcho(false);
  return session.start(options, error);
}

inline bool startStoreLevel(GameSession& session, int level, const std::string& saveName,
                            std::string* error) {
  return startScene(session, kStoreScene, level, saveName, error);
}

}  // namespace sm::bench
