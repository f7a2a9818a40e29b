/*
 * Turns the saved unlock count and star keys into what the level buttons show and whether they
 * take a press. Start repairs a count below 1 before SetLocks reads it, then StarFunction adds the
 * stars; Unlocklevel runs SetLocks again later in the visit. The lock overlays are the shared
 * state: SetLocks hides them by the count, then reads their visibility back to decide each button.
 * A press runs LevelNumber, which leaves the chosen number in StaticVariables::LevelCounter, while
 * the scene load is a separate action on the button.
 */
#include "menus/LevelSelection.h"

#include <algorithm>
#include <array>

#include "menus/LinkSettings.h"
#include "platform/World.h"
#include "services/AdsCalls.h"
#include "state/PrefKeys.h"
#include "state/StaticVariables.h"

using sm::GameObject;

namespace {

using StarList = std::vector<sm::ObjectRef> LevelSelection::*;

// Entry i is level i + 1, so level 20 is entry 19. The order must match the names in the
// registration below, since the two are paired by index.
constexpr std::array<StarList, kLevelCount> kStarFields{
    &LevelSelection::Level1stars,  &LevelSelection::Level2stars,  &LevelSelection::Level3stars,
    &LevelSelection::Level4stars,  &LevelSelection::Level5stars,  &LevelSelection::Level6stars,
    &LevelSelection::Level7stars,  &LevelSelection::Level8stars,  &LevelSelection::Level9stars,
    &LevelSelection::Level10stars, &LevelSelection::Level11stars, &LevelSelection::Level12stars,
    &LevelSelection::Level13stars, &LevelSelection::Level14stars, &LevelSelection::Level15stars,
    &LevelSelection::Level16stars, &LevelSelection::Level17stars, &LevelSelection::Level18stars,
    &LevelSelection::Level19stars, &LevelSelection::Level20stars};

constexpr size_t kFace = 0;
constexpr size_t kLock = 1;

}  // namespace

SM_REGISTER(LevelSelection) {
  SM_FIELDS(c, Levels, _audiomanager, WatchAd, levelno);
  static const std::array<const char*, kLevelCount> names{
      "Level1stars",  "Level2stars",  "Level3stars",  "Level4stars",  "Level5stars",
      "Level6stars",  "Level7stars",  "Level8stars",  "Level9stars",  "Level10stars",
      "Level11stars", "Level12stars", "Level13stars", "Level14stars", "Level15stars",
      "Level16stars", "Level17stars", "Level18stars", "Level19stars", "Level20stars"};
  for (size_t i = 0; i < kLevelCount; ++i) c.field(names[i], kStarFields[i]);
  SM_OPS(c, SetLocks, StarFunction, LevelNumber, Back, Unlocklevel, Tarvessa);
}

std::vector<sm::ObjectRef>* LevelSelection::starsOf(int level) {
  if (level < 1 || level > kLevelCount) return nullptr;
  return &(this->*kStarFields[level - 1]);
}

void LevelSelection::click() {
  if (AudioManager* audio = _audiomanager.get()) audio->ButtonClick();
}

// Stops at the first faulty entry and returns an empty result when all of them pass. The message
// gives both numberings: entry 4 is level 5.
std::string LevelSelection::CheckContent() {
  for (size_t i = 0; i < Levels.size(); ++i) {
    const std::string entry =
        "field \"Levels\": entry " + std::to_string(i) + " (level " + std::to_string(i + 1) + ")";
    const GameObject* level = Levels[i].get();
    if (!level) return entry + " names no object";
    if (!level->get<sm::Button>()) return entry + " \"" + level->path() + "\" has no Button";
    if (level->childCount() <= kLock)
      return entry + " \"" + level->path() + "\" needs its face (child 0) and lock (child 1)";
  }
  return {};
}

void LevelSelection::Awake() {
  // A search that finds nothing leaves the reference as it was.
  if (AudioManager* audio = world().findObjectOfType<AudioManager>()) _audiomanager = audio;
}

void LevelSelection::Start() {
  const int stored = world().prefs().getInt(kUnlockedLevels);
  if (stored < 1) {
    // Level 1 is open on every save; a count below zero can only be a damaged save.
    if (stored < 0)
      world().log().line("LevelSelection: UnlockedLevels reads " + std::to_string(stored) +
                         "; level 1 opened");
    // Must come before SetLocks, which reads the count from the save again: a stored 0 would open
    // no level there.
    world().prefs().setInt(kUnlockedLevels, 1);
  }
  SetLocks();
  StarFunction();
}

void LevelSelection::SetLocks() {
  // The count is raised to 0 before the cast, because -1 as a size_t would be huge and open every
  // level. With 20 entries, 3 opens three and -1 opens none.
  const int stored = world().prefs().getInt(kUnlockedLevels);
  // A save written past the last level (21 once level 20 is done) opens them all.
  const size_t open = std::min(static_cast<size_t>(std::max(stored, 0)), Levels.size());
  // This loop only opens. Levels past the count keep the overlay they already have.
  for (size_t j = 0; j < open; ++j)
    if (GameObject* level = Levels[j].get()) {
      setShown(level->child(kLock), false);
      setShown(level->child(kFace), true);
    }
  // Level 1's button is the content's: it is open on every save and carries its own load.
  for (size_t j = 1; j < Levels.size(); ++j) {
    GameObject* level = Levels[j].get();
    sm::Button* button = level ? level->get<sm::Button>() : nullptr;
    if (!button) {
      world().log().line("LevelSelection: level " + std::to_string(j + 1) + " has no button");
      continue;
    }
    const GameObject* lock = level->child(kLock);
    // The overlay decides here, not the count: a level past the count works too once its overlay
    // is hidden. A level without a child 1 counts as unlocked.
    if (lock && lock->activeInHierarchy()) {
      button->interactable = false;
      continue;
    }
    button->interactable = true;
    // A rewarded unlock runs this again: a second load action would load the level twice.
    if (!level->get<sm::SceneLoadAction>())
      level->add<sm::SceneLoadAction>()->sceneName = kLevelScene;
  }
}

void LevelSelection::StarFunction() {
  for (int n = 1; n <= kLevelCount; ++n) {
    // Needs no null check, because n stays within the range starsOf accepts.
    std::vector<sm::ObjectRef>& stars = *starsOf(n);
    for (int k = 1; k <= kStarsPerLevel; ++k) {
      const auto key = levelStarKey(n, k);
      if (!key || world().prefs().getInt(*key) != 1) continue;
      // Each key shows every star up to its own, so the picture is the union of the keys.
      const size_t shown = k == kStarsPerLevel ? stars.size() : std::min<size_t>(k, stars.size());
      // Key 2 alone shows stars 1 and 2, while the last key shows the whole list, however long.
      // Stars are never hidden here.
      for (size_t i = 0; i < shown; ++i) setShown(stars[i].get(), true);
    }
  }
}

void LevelSelection::LevelNumber(int levelnumber) {
  // A refused number asks for no ad, makes no click and leaves LevelCounter unchanged.
  if (levelnumber < 1 || levelnumber > kLevelCount) {
    world().log().line("LevelSelection: no level " + std::to_string(levelnumber) + " to play");
    return;
  }
  requestFullScreenAd(world());
  click();
  // The load actions added in SetLocks all name the same scene, so this number is what tells the
  // levels apart.
  StaticVariables::LevelCounter = levelnumber;
  levelno = levelnumber;
}

void LevelSelection::Back() {
  world().log().line("Back");
  if (AudioManager* audio = world().findObjectOfType<AudioManager>()) audio->ButtonClick();
}

// Raises no count itself: the unlock must already be saved, or the overlay hidden, before this
// runs. SetLocks does not touch WatchAd, so the button stays disabled afterwards.
void LevelSelection::Unlocklevel() {
  click();
  SetLocks();
  if (sm::Button* b = WatchAd.get()) b->interactable = false;
}

void LevelSelection::Tarvessa() {
  click();
  openLink(world(), Link::PromotedApp1);
}
