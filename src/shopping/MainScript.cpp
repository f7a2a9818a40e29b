/*
 * Runs one store level picked by StaticVariables::LevelCounter. Awake finds the player and the
 * sound and dresses the scene, Start places the player and loads the level's text and time, and
 * Update counts that time down. StaticVariables::Timecount is the hold on the clock: true stops it
 * and false lets it run, so opening a panel sets it and closing one may clear it. Awake has to run
 * before Start, which uses the references stored there. A level number without rules brings up the
 * store-complete panel, and Update then only refreshes the money.
 */
#include "shopping/MainScript.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "audio/SoundSwitches.h"
#include "platform/Scenery.h"
#include "platform/Tweens.h"
#include "platform/World.h"
#include "services/AdsCalls.h"
#include "shopping/CharacterCollisions.h"
#include "shopping/Checkout.h"
#include "shopping/GoodsCatalogue.h"
#include "shopping/TimeFormat.h"
#include "state/Counters.h"
#include "state/GameConstants.h"
#include "state/MoneyText.h"
#include "state/PrefKeys.h"
#include "state/StaticVariables.h"

using sm::GameObject;

SM_REGISTER(MainScript) {
  SM_FIELDS(c, CharactersAvatars, Characters, Objectives, Positions, gameplaybuttons, listitems,
            priceitemslist, CartIndicators, Cartoriginal, CartDummy, _charactercollision, _audio,
            Player, Pausescreen, Objectivescreen, Settingscreen, successcreen, timesupscreen,
            confettiparticles, joystick, closebutton, rateusdialogue, BlackBg, ATMBG, ATMScreen,
            ATMScreen2, ATMScreen2notenoughcashtext, itemstext, pricestext, atmcol1, atmcol2,
            player, levelcount, collision, TimeText, ObjText, BalanceText, EarningText,
            successscreenearningtext, TotalTime, targetTime, a, _maincam, Levelsitems, temppos,
            doublegemsadbutton, camtime, star1, star2, star3, watchadbutton, nextbutton,
            levelObjectives, levelSeconds);
  describeGoodsFields(c);
  SM_FIELDS(c, Maincam, cashcountercamera, cashmachinecaemera, scanningmachinecamera,
            collectmoneycam, counterpos, Tryagain, arrow, atmbeacon, Walker1, walker2, walker3,
            walker4, _timer, MoneyButtons, MusicOnButton, SoundOnButton, MusicOffButton,
            SoundOffButton, storecompletescreen);
  SM_OPS(c, InitializeLevel, OkObjectiveButton, PauseButton, resume, SettingButton,
         CloseSettingsButton, RateNow, RateLater, HomeButton, NextButton, LevelsButton, Restart,
         Continue, PlusButton, DoubleGems, Addbuttnsceneload, MusicOn, MusicOff, SoundOn, SoundOff,
         Tarvessa, Mirelune, Cobbleton, ObjectivescreenCall, ContinueAfterTimeUp,
         PlayFromFirstLevel, ATMClose, ATM2Close, Confirm, TwoFifty, FiveHundred, OneThousand,
         wrondtextdisplayoff, SuccessScreen);
}

std::string MainScript::ToHourseMinutesSeconds(float seconds) {
  // The leading :: picks the free function; without it this member would call itself without end.
  return ::ToHourseMinutesSeconds(seconds);
}
std::string MainScript::ToDualDigit(int value) {
  return ::ToDualDigit(value);
}

GameObject* MainScript::entry(const std::vector<sm::ObjectRef>& list, int index,
                              const char* field) {
  if (index >= 0 && index < static_cast<int>(list.size())) return list[index].get();
  world().log().line(std::string("MainScript: ") + field + " has no entry " +
                     std::to_string(index) + " for level " +
                     std::to_string(StaticVariables::LevelCounter));
  return nullptr;
}

void MainScript::click() {
  if (AudioManager* audio = _audio.get()) audio->ButtonClick();
}

void MainScript::showJoystick(bool on) {
  setShown(joystick, on);
}

MainScript* MainScript::inScene(const sm::World& world) {
  GameObject* holder = world.find(kScriptHolder);
  return holder ? holder->get<MainScript>() : nullptr;
}

// Returns the first problem found, or an empty string when there is none. The sizes are compared
// first, so the loop below can use one index for both lists.
std::string MainScript::CheckContent() {
  if (levelObjectives.size() != levelSeconds.size())
    return std::to_string(levelObjectives.size()) + " levelObjectives but " +
           std::to_string(levelSeconds.size()) + " levelSeconds: one of each a level";
  if (!Objectives.empty() && levelSeconds.size() != Objectives.size())
    return "rules for " + std::to_string(levelSeconds.size()) + " levels but " +
           std::to_string(Objectives.size()) + " Objectives";
  for (size_t i = 0; i < levelSeconds.size(); ++i) {
    const std::string level = "level " + std::to_string(i + 1);
    // NaN compares false with everything, so the test against zero alone would let it through.
    if (!std::isfinite(levelSeconds[i]) || levelSeconds[i] <= 0.0f)
      return "levelSeconds of " + level + " is not a time above zero";
    if (levelObjectives[i].empty()) return "levelObjectives of " + level + " is empty";
  }
  for (const GoodsRow& row : goodsCatalogue()) {
    // The row's prefab is a pointer to a member of this controller, so the test looks at this
    // scene's own template for the good.
    if (!(this->*row.prefab)) continue;  // not sold in this scene
    if (std::string problem = scanPictureProblem(world(), std::string(row.name)); !problem.empty())
      return problem;
  }
  return {};
}

void MainScript::Awake() {
  hideBannerAd(world());
  StaticVariables::reset();
  if (GameObject* p = world().findWithTag("Player")) {
    Player = sm::ObjectRef(p);
    _charactercollision = sm::Ref<CharacterCollisions>(p->get<CharacterCollisions>());
  }
  if (AudioManager* audio = world().findObjectOfType<AudioManager>()) {
    _audio = sm::Ref<AudioManager>(audio);
    // The store music plays whatever the music switch says: straight on the sources.
    if (auto* menuMusic = audio->backgroundMusic.get()) menuMusic->Stop();
    if (auto* storeMusic = audio->backgroundMusic2.get()) storeMusic->Play();
    // The store's murmur under its music; it ends with the level (OnDestroy).
    if (auto* ambience = audio->SupermarketplaceBG.get()) ambience->Play();
  }
  sm::popOpen(Objectivescreen.get());
  popupSound();

  const int bus = StaticVariables::selectedBus;
  if (GameObject* character = entry(Characters, bus, "Characters")) character->setActive(true);
  // A character without an avatar entry is passed over with no log line, unlike a missing
  // character above.
  if (bus >= 0 && bus < static_cast<int>(CharactersAvatars.size()))
    if (GameObject* p = Player.get())
      if (auto* animator = p->getInChildren<sm::Animator>(true))
        animator->avatar = CharactersAvatars[bus];

  const int level = StaticVariables::LevelCounter;
  // Level 1 is played at the ATM, so its colliders and beacon stay as the scene has them; from
  // level 2 on they are hidden, and the cart, arrow and shopping list come up instead.
  if (level > 1) {
    setShown(atmcol1, false);
    setShown(atmcol2, false);
    setShown(atmbeacon, false);
    setShown(arrow, true);
    const int cart = StaticVariables::selectedCart;
    if (GameObject* o = entry(Cartoriginal, cart, "Cartoriginal")) o->setActive(true);
    if (GameObject* o = entry(CartIndicators, cart, "CartIndicators")) o->setActive(true);
    setShown(itemstext, true);
    // Lists start with level 2, which shows entry 0. Past the last level there is no list to show,
    // and this test keeps entry() from logging one as missing.
    if (level <= static_cast<int>(levelSeconds.size()))
      if (GameObject* list = entry(listitems, level - 2, "listitems")) list->setActive(true);
  }
  if (auto* t = EarningText.get()) t->text = moneyText(world().prefs().getInt(kToatlEarning));
}

void MainScript::Start() {
  sm::fade(BlackBg.get(), 0.0f, 2.0f, 1.0f);
  world().timeScale = 1.0f;
  // The clock stays held from here until OkObjectiveButton closes the briefing.
  StaticVariables::Timecount = true;
  showStoredSwitches(world(), _audio.get(), MusicOnButton.get(), MusicOffButton.get(),
                     SoundOnButton.get(), SoundOffButton.get());
  InitializeLevel();
  Levelsitems.clear();
  for (GameObject* o : world().findAllWithTag("Gameplay Indicators"))
    Levelsitems.push_back(sm::ObjectRef(o));
}

void MainScript::InitializeLevel() {
  const int level = StaticVariables::LevelCounter;
  const int index = saturatingAdd(level, -1);
  // Level 3 gives index 2, so Objectives[2] is shown and the others are hidden. An index outside
  // the list hides them all.
  for (size_t i = 0; i < Objectives.size(); ++i)
    setShown(Objectives[i], static_cast<int>(i) == index);
  if (index >= 0 && index < static_cast<int>(Positions.size()))
    if (GameObject* start = Positions[index].get())
      if (GameObject* p = Player.get()) {
        p->setPosition(start->position());
        p->setRotation(start->rotation());
      }
  if (level < 1 || level > static_cast<int>(levelSeconds.size()) ||
      level > static_cast<int>(levelObjectives.size())) {
    world().log().line("MainScript: no level data for level " + std::to_string(level));
    // Past the last level: the store is done. Say so, with the ways on, rather than a
    // level with no goal whose clock would run out at once.
    pastLastLevel_ = true;
    // Awake has already popped the briefing open, so it has to be taken away again here.
    setShown(Objectivescreen, false);
    showJoystick(false);
    sm::popOpen(storecompletescreen.get());
    return;
  }
  // The range check above keeps level - 1 inside both lists.
  if (auto* t = ObjText.get()) t->text = levelObjectives[level - 1];
  targetTime = levelSeconds[level - 1];
  a = targetTime;
}

void MainScript::Update() {
  // Read from the stored total each frame, so money added anywhere shows up without this
  // controller being told. It comes before the early return and so stays current on the
  // store-complete panel too.
  const std::string money = moneyText(world().prefs().getInt(kToatlEarning));
  if (auto* t = EarningText.get()) t->text = money;
  if (auto* t = BalanceText.get()) t->text = money;
  if (pastLastLevel_) return;

  // The call sets Timecount, so `running` below is already false in this frame, and the pause is
  // not repeated while the clock is held.
  if (world().putAway && !StaticVariables::Timecount) pauseWhenPutAway();
  // Kept from before the subtraction, so the warning gets the clock on both sides of the frame:
  // with 10.01 s left and a 0.02 s frame it is given 10.01 and 9.99.
  const float before = targetTime;
  const bool running = !StaticVariables::Timecount;
  if (running) {
    world().playing = true;
    TotalTime += world().deltaTime();
    targetTime -= world().deltaTime();
  }
  sm::Text* timeText = TimeText.get();
  if (timeText) timeText->text = ToHourseMinutesSeconds(targetTime);

  GameObject* success = successcreen.get();
  if (targetTime > 0 && targetTime < 10 && !(success && success->activeInHierarchy()) && timeText)
    if (auto* warning = timeText->gameObject().get<sm::Animator>()) warning->setEnabled(true);
  // The time may have dipped below zero here, as the reset to 0 comes only further down: 0.01 s
  // left and a 0.02 s frame give -0.01, which is passed on as 0.
  warning_.update(timeText, _audio.get(), before, std::max(targetTime, 0.0f),
                  running && !(success && success->activeInHierarchy()));

  // Entered on each frame for as long as the time is at zero, not just once. The test on the panel
  // keeps the sound from starting over while it is open.
  if (targetTime <= 0) {
    targetTime = 0;
    showJoystick(false);
    StaticVariables::Timecount = true;
    StaticVariables::startcount = false;
    if (!sm::isPanelOpen(timesupscreen.get())) popupSound();
    sm::popOpen(timesupscreen.get());
  }
}

void MainScript::OnDestroy() {
  // The sound controller outlives the level; the store's murmur does not.
  if (AudioManager* audio = _audio.get())
    if (auto* ambience = audio->SupermarketplaceBG.get()) ambience->Stop();
}

void MainScript::popupSound() {
  if (AudioManager* audio = _audio.get()) audio->Dialoguepopupmusic();
}

void MainScript::OkObjectiveButton() {
  click();
  sm::popClose(Objectivescreen.get());
  // From now on releaseHold ignores the objective panel, which ObjectivescreenCall can open again
  // during play without holding the clock.
  briefing_ = false;
  showJoystick(true);
  StaticVariables::Timecount = false;
}

// Returns at the first panel found open, so closing one panel does not start the clock under
// another. If settings close while the pause panel is still open, nothing is released until resume
// closes that one and calls this again.
void MainScript::releaseHold() {
  for (const sm::ObjectRef* panel : {&Pausescreen, &Settingscreen, &ATMScreen, &ATMScreen2,
                                     &timesupscreen, &successcreen, &storecompletescreen})
    if (sm::isPanelOpen(panel->get())) return;
  if (briefing_ && sm::isPanelOpen(Objectivescreen.get())) return;
  StaticVariables::Timecount = false;
  showJoystick(true);
}

// Changes neither Timecount nor briefing_, so a running clock keeps running behind the panel.
void MainScript::ObjectivescreenCall() {
  if (auto* t = ObjText.get()) t->text = "Go to the green indicator take the cart ";
  sm::popOpen(Objectivescreen.get());
}

void MainScript::PlayFromFirstLevel() {
  click();
  StaticVariables::LevelCounter = 1;
}

void MainScript::ContinueAfterTimeUp() {
  // The time has to be above zero before play goes on, or the next Update would hold the clock and
  // open the time-up panel again.
  targetTime = 30;
  a = 30;
  StaticVariables::Timecount = false;
  sm::popClose(timesupscreen.get());
  showJoystick(true);
  // Nothing is left to do in the level that would bring the completion again.
  if (std::exchange(completionOwed_, false)) Invoke<&MainScript::SuccessScreen>(1.0f);
}
