#include "app/GameSession.h"

#include <fstream>

#include "platform/AdStandIn.h"
#include "platform/ReviewStandIn.h"
#include "state/StaticVariables.h"

namespace sm {

std::string defaultContentDir() {
#ifdef SM_DEFAULT_CONTENT_DIR
  if (std::filesystem::is_directory(SM_DEFAULT_CONTENT_DIR)) return SM_DEFAULT_CONTENT_DIR;
#endif
  return "content";
}

GameSession::GameSession() = default;

GameSession::~GameSession() {
  world_.reset();  // before the store and the log it writes to
}

static bool readGameFile(const std::filesystem::path& dir, Json* out, std::string* error) {
  std::ifstream in(dir / "game.json");
  if (!in) {
    *error = (dir / "game.json").string() + ": cannot read the game's start-up file";
    return false;
  }
  *out = Json::parse(in, nullptr, false);
  if (out->is_discarded() || !out->is_object() || !out->contains("firstScene") ||
      !(*out)["firstScene"].is_string()) {
    *error = "game.json: expected {\"firstScene\": \"...\", \"survivors\": {...}}";
    return false;
  }
  return true;
}

bool GameSession::start(const AppOptions& options, std::string* error) {
  if (!options.logFile.empty() && !log_.openFile(options.logFile, error)) return false;
  std::filesystem::path savePath =
      options.savePath.empty() ? defaultSavePath() : std::filesystem::path(options.savePath);
  if (options.freshSave) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"})
      std::filesystem::remove(savePath.string() + suffix, ec);
  }
  save_ = SaveStore::open(savePath, [this](std::string_view l) { log_.line(l); }, error);
  if (!save_) return false;

  std::filesystem::path content = options.contentDir.empty() ? defaultContentDir() : options.contentDir;
  if (!services_) services_ = std::make_unique<HeadlessServices>(log_);
  // The command line has the last word over the settings file; parseOptions checked the names.
  if (auto mode = adStandInMode(options.ads)) services_->adStandIn().overrideMode(*mode);
  if (auto mode = reviewStandInMode(options.review)) services_->reviewStandIn().overrideMode(*mode);
  world_ = std::make_unique<World>(WorldSetup{content, save_.get(), &log_, services_.get()});

  Json game;
  if (!readGameFile(content, &game, error)) return false;
  std::string scene = options.scene.empty() ? game["firstScene"].get<std::string>() : options.scene;
  std::filesystem::path sceneFile;
  if (!world_->sceneFile(scene, &sceneFile, error)) return false;
  if (!makeSurvivors(scene, error)) return false;
  if (options.level) StaticVariables::LevelCounter = *options.level;
  return world_->loadSceneNow(scene, error);
}

// Objects that a menu scene would have made and kept alive (the sound controller): started
// straight in a later scene, the game makes them first, so that scene behaves as when it is
// reached through the menus.
bool GameSession::makeSurvivors(const std::string& startScene, std::string* error) {
  Json game;
  if (!readGameFile(world_->contentDir(), &game, error)) return false;
  const Json survivors = game.value("survivors", Json::object());
  for (const Json& owner : survivors.value("madeByScenes", Json::array()))
    if (owner.is_string() && owner.get<std::string>() == startScene) return true;
  for (const Json& file : survivors.value("files", Json::array())) {
    if (!file.is_string()) {
      *error = "game.json: \"survivors\".\"files\" must list content files";
      return false;
    }
    if (!world_->addContent(file.get<std::string>(), error)) return false;
  }
  return true;
}

}  // namespace sm
