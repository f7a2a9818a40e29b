#include "app/GameSession.h"

#include "platform/AdStandIn.h"
#include "platform/ContentFiles.h"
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

namespace {

constexpr const char* kSaveNoticeFile = "prefabs/save_notice.json";
bool lostProgress = false;

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  // Neither need exist yet: the log is made by opening it.
  const std::filesystem::path ca = std::filesystem::weakly_canonical(a, ec);
  if (ec) return false;
  return ca == std::filesystem::weakly_canonical(b, ec) && !ec;
}

// The log is truncated when opened and the picture written over whatever is there, so either
// pointed at the save (or a companion SQLite keeps beside it) would wipe the progress.
bool outputsClearOfSave(const AppOptions& options, const std::filesystem::path& save,
                        std::string* error) {
  const std::pair<const char*, const std::string*> outputs[] = {
      {"--log", &options.logFile}, {"--screenshot", &options.screenshot}};
  for (const auto& [flag, out] : outputs) {
    if (out->empty()) continue;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      const std::filesystem::path companion = save.string() + suffix;
      if (!sameFile(*out, companion)) continue;
      *error = std::string(flag) + " " + *out + " is the saved-progress file \"" +
               companion.string() + "\": writing to it would wipe the progress";
      return false;
    }
  }
  return true;
}

}  // namespace

// Two copies writing one save each write their own view of it and undo each other's
// earnings, so the second is sent away.
bool GameSession::takeOwnership(const std::filesystem::path& savePath, std::string* error) {
  std::error_code ec;
  if (savePath.has_parent_path()) std::filesystem::create_directories(savePath.parent_path(), ec);
  std::string why;
  switch (owner_.acquire(savePath, &why)) {
    case SaveLock::Result::kHeld:
      return true;
    case SaveLock::Result::kHeldElsewhere:
      *error = why;
      return false;
    case SaveLock::Result::kFailed:
      // The store says what is wrong with the folder, if anything; a save it can open is
      // played on, unguarded.
      log_.line("saved progress is not guarded against a second copy of the game: " + why);
      return true;
  }
  return true;
}

bool GameSession::progressLost() {
  return lostProgress;
}

GameSession::~GameSession() {
  world_.reset();  // before the store and the log it writes to
  if (save_ && !save_->flush(kExitLockWaitMs)) {
    log_.line("saved progress at \"" + save_->path().string() + "\": " +
              std::to_string(save_->unsaved()) + " change(s) could not be saved and are lost");
    lostProgress = true;
  }
}

// The start-up file: {"firstScene": "...", "survivors": {"files": [...], "madeByScenes": [...]}},
// every entry of the type it must have, so nothing later reads a value of another type.
static bool readGameFile(const std::filesystem::path& dir, Json* out, std::string* error) {
  constexpr const char* kFile = "game.json";
  if (!readContentJson(dir, kFile, out, error)) return false;
  auto wrong = [&](const std::string& field, const char* what) {
    *error = std::string(kFile) + ": " + field + " must be " + what;
    return false;
  };
  auto first = out->find("firstScene");
  if (first == out->end() || !first->is_string()) return wrong("\"firstScene\"", "a scene name");
  auto survivors = out->find("survivors");
  if (survivors == out->end()) return true;
  if (!survivors->is_object())
    return wrong("\"survivors\"", "an object ({\"files\": [...], \"madeByScenes\": [...]})");
  for (const auto& [key, value] : survivors->items()) {
    const std::string field = "\"survivors\".\"" + key + "\"";
    if (key != "files" && key != "madeByScenes") return wrong(field, "left out (not read)");
    if (!value.is_array()) return wrong(field, "an array of texts");
    for (const Json& e : value)
      if (!e.is_string()) return wrong(field, "an array of texts");
  }
  return true;
}

bool GameSession::start(const AppOptions& options, std::string* error) {
  std::filesystem::path savePath =
      options.savePath.empty() ? defaultSavePath() : std::filesystem::path(options.savePath);
  if (!outputsClearOfSave(options, savePath, error)) return false;
  if (!options.logFile.empty() && !log_.openFile(options.logFile, error)) return false;
  // Before anything touches the save: --fresh-save, or a repair of a bad file, under the
  // feet of the copy that plays on it would lose that copy's progress.
  if (!takeOwnership(savePath, error)) return false;
  if (options.freshSave) {
    // Only a save file and its companions go; anything else at those names is not ours. A
    // repaired store left by a repair cut short goes too, or the next open would put it in
    // place of the fresh save.
    static constexpr const char* kSaveFiles[] = {"", "-wal", "-shm", ".repaired", ".repairing"};
    for (const char* suffix : kSaveFiles) {
      const std::filesystem::path p = savePath.string() + suffix;
      std::error_code ec;
      const auto type = std::filesystem::symlink_status(p, ec).type();
      // A link goes, not what it points at.
      if (type != std::filesystem::file_type::not_found &&
          type != std::filesystem::file_type::regular &&
          type != std::filesystem::file_type::symlink) {
        *error = "--fresh-save removes a save file, and \"" + p.string() + "\" is not one";
        return false;
      }
    }
    std::error_code ec;
    for (const char* suffix : kSaveFiles) std::filesystem::remove(savePath.string() + suffix, ec);
  }
  // The game's shared fields span one run, not the process: a session started after another
  // starts from what a fresh process has, so it plays as that one would.
  restoreInitialValues();
  save_ = SaveStore::open(
      savePath, [this](std::string_view l) { log_.line(l); }, error);
  if (!save_) return false;

  std::filesystem::path content =
      options.contentDir.empty() ? defaultContentDir() : options.contentDir;
  if (!services_) services_ = std::make_unique<HeadlessServices>(log_);
  // The command line has the last word over the settings file; parseOptions checked the names.
  if (auto mode = adStandInMode(options.ads)) services_->adStandIn().overrideMode(*mode);
  if (auto mode = reviewStandInMode(options.review)) services_->reviewStandIn().overrideMode(*mode);
  world_ = std::make_unique<World>(WorldSetup{content, save_.get(), &log_, services_.get()});

  // Over every scene, so a failing save is told whatever the player is looking at. A content
  // folder without it runs on, as one without a loading screen does.
  std::string noNotice;
  if (!world_->makeOverlay(kSaveNoticeFile, &noNotice))
    log_.line("no notice for progress that is not saved: " + noNotice);
  Json game;
  if (!readGameFile(content, &game, error)) return false;
  std::string scene = options.scene.empty() ? game["firstScene"].get<std::string>() : options.scene;
  std::filesystem::path sceneFile;
  if (!world_->sceneFile(scene, &sceneFile, error)) return false;
  if (!makeSurvivors(game, scene, error)) return false;
  if (options.level) StaticVariables::LevelCounter = *options.level;
  return world_->loadSceneNow(scene, error);
}

// Objects that a menu scene would have made and kept alive (the sound controller): started
// straight in a later scene, the game makes them first, so that scene behaves as when it is
// reached through the menus.
bool GameSession::makeSurvivors(const Json& game, const std::string& startScene,
                                std::string* error) {
  static const Json none = Json::array();
  auto list = [&](const char* key) -> const Json& {
    auto survivors = game.find("survivors");
    if (survivors == game.end()) return none;
    auto it = survivors->find(key);
    return it == survivors->end() ? none : *it;
  };
  for (const Json& owner : list("madeByScenes"))
    if (owner.get<std::string>() == startScene) return true;
  for (const Json& file : list("files"))
    if (!world_->addContent(file.get<std::string>(), error)) return false;
  return true;
}

}  // namespace sm
