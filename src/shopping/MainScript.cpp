/*
 * Runs one store level from shared state. Awake dresses the scene for the chosen shopper, cart and
 * level and opens the briefing, Start loads the level's time and text through InitializeLevel, and
 * Update counts targetTime down to the time-up panel. StaticVariables::Timecount works as a hold:
 * true stops the clock, false lets it run. Pause and settings set it and hide the joystick, and
 * their closing handlers undo both through releaseHold, which waits until no other holding panel
 * is open. A level number without rules sets pastLastLevel_, and the countdown is skipped.
 */
#include "shopping/MainScript.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundSwitches.h"
#include "menus/LinkSettings.h"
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
#include "state/PrefKeys.h"
#include "state/StaticVariables.h"

using sm::GameObject;

namespace {

std::string moneyText(int amount) {
  return "$" + std::to_string(amount);
}
}  // namespace

SM_REGISTER(MainScript) {
  c.field("CharactersAvatars", &MainScript::CharactersAvatars)
      .field("Characters", &MainScript::Characters)
      .field("Objectives", &MainScript::Objectives)
      .field("Positions", &MainScript::Positions)
      .field("gameplaybuttons", &MainScript::gameplaybuttons)
      .field("listitems", &MainScript::listitems)
      .field("priceitemslist", &MainScript::priceitemslist)
      .field("CartIndicators", &MainScript::CartIndicators)
      .field("Cartoriginal", &MainScript::Cartoriginal)
      .field("CartDummy", &MainScript::CartDummy)
      .field("_charactercollision", &MainScript::_charactercollision)
      .field("_audio", &MainScript::_audio)
      .field("Player", &MainScript::Player)
      .field("Pausescreen", &MainScript::Pausescreen)
      .field("Objectivescreen", &MainScript::Objectivescreen)
      .field("Settingscreen", &MainScript::Settingscreen)
      .field("successcreen", &MainScript::successcreen)
      .field("timesupscreen", &MainScript::timesupscreen)
      .field("confettiparticles", &MainScript::confettiparticles)
      .field("joystick", &MainScript::joystick)
      .field("closebutton", &MainScript::closebutton)
      .field("rateusdialogue", &MainScript::rateusdialogue)
      .field("BlackBg", &MainScript::BlackBg)
      .field("ATMBG", &MainScript::ATMBG)
      .field("ATMScreen", &MainScript::ATMScreen)
      .field("ATMScreen2", &MainScript::ATMScreen2)
      .field("ATMScreen2notenoughcashtext", &MainScript::ATMScreen2notenoughcashtext)
      .field("itemstext", &MainScript::itemstext)
      .field("pricestext", &MainScript::pricestext)
      .field("atmcol1", &MainScript::atmcol1)
      .field("atmcol2", &MainScript::atmcol2)
      .field("player", &MainScript::player)
      .field("levelcount", &MainScript::levelcount)
      .field("collision", &MainScript::collision)
      .field("TimeText", &MainScript::TimeText)
      .field("ObjText", &MainScript::ObjText)
      .field("BalanceText", &MainScript::BalanceText)
      .field("EarningText", &MainScript::EarningText)
      .field("successscreenearningtext", &MainScript::successscreenearningtext)
      .field("TotalTime", &MainScript::TotalTime)
      .field("targetTime", &MainScript::targetTime)
      .field("a", &MainScript::a)
      .field("_maincam", &MainScript::_maincam)
      .field("Levelsitems", &MainScript::Levelsitems)
      .field("temppos", &MainScript::temppos)
      .field("doublegemsadbutton", &MainScript::doublegemsadbutton)
      .field("camtime", &MainScript::camtime)
      .field("star1", &MainScript::star1)
      .field("star2", &MainScript::star2)
      .field("star3", &MainScript::star3)
      .field("watchadbutton", &MainScript::watchadbutton)
      .field("nextbutton", &MainScript::nextbutton);
  c.field("levelObjectives", &MainScript::levelObjectives)
      .field("levelSeconds", &MainScript::levelSeconds);
  // The template fields and spawn points come from the goods table, so a good added to SM_GOODS
  // needs no line here.
  describeGoodsFields(c);
  c.field("Maincam", &MainScript::Maincam)
      .field("cashcountercamera", &MainScript::cashcountercamera)
      .field("cashmachinecaemera", &MainScript::cashmachinecaemera)
      .field("scanningmachinecamera", &MainScript::scanningmachinecamera)
      .field("collectmoneycam", &MainScript::collectmoneycam)
      .field("counterpos", &MainScript::counterpos)
      .field("Tryagain", &MainScript::Tryagain)
      .field("arrow", &MainScript::arrow)
      .field("atmbeacon", &MainScript::atmbeacon)
      .field("Walker1", &MainScript::Walker1)
      .field("walker2", &MainScript::walker2)
      .field("walker3", &MainScript::walker3)
      .field("walker4", &MainScript::walker4)
      .field("_timer", &MainScript::_timer)
      .field("MoneyButtons", &MainScript::MoneyButtons)
      .field("MusicOnButton", &MainScript::MusicOnButton)
      .field("SoundOnButton", &MainScript::SoundOnButton)
      .field("MusicOffButton", &MainScript::MusicOffButton)
      .field("SoundOffButton", &MainScript::SoundOffButton)
      .field("storecompletescreen", &MainScript::storecompletescreen);
  c.op("InitializeLevel", &MainScript::InitializeLevel)
      .op("OkObjectiveButton", &MainScript::OkObjectiveButton)
      .op("PauseButton", &MainScript::PauseButton)
      .op("resume", &MainScript::resume)
      .op("SettingButton", &MainScript::SettingButton)
      .op("CloseSettingsButton", &MainScript::CloseSettingsButton)
      .op("RateNow", &MainScript::RateNow)
      .op("RateLater", &MainScript::RateLater)
      .op("HomeButton", &MainScript::HomeButton)
      .op("NextButton", &MainScript::NextButton)
      .op("LevelsButton", &MainScript::LevelsButton)
      .op("Restart", &MainScript::Restart)
      .op("Continue", &MainScript::Continue)
      .op("PlusButton", &MainScript::PlusButton)
      .op("DoubleGems", &MainScript::DoubleGems)
      .op("Addbuttnsceneload", &MainScript::Addbuttnsceneload)
      .op("MusicOn", &MainScript::MusicOn)
      .op("MusicOff", &MainScript::MusicOff)
      .op("SoundOn", &MainScript::SoundOn)
      .op("SoundOff", &MainScript::SoundOff)
      .op("Tarvessa", &MainScript::Tarvessa)
      .op("Mirelune", &MainScript::Mirelune)
      .op("Cobbleton", &MainScript::Cobbleton)
      .op("ObjectivescreenCall", &MainScript::ObjectivescreenCall)
      .op("ContinueAfterTimeUp", &MainScript::ContinueAfterTimeUp)
      .op("PlayFromFirstLevel", &MainScript::PlayFromFirstLevel)
      .op("ATMClose", &MainScript::ATMClose)
      .op("ATM2Close", &MainScript::ATM2Close)
      .op("Confirm", &MainScript::Confirm)
      .op("TwoFifty", &MainScript::TwoFifty)
      .op("FiveHundred", &MainScript::FiveHundred)
      .op("OneThousand", &MainScript::OneThousand)
      .op("wrondtextdisplayoff", &MainScript::wrondtextdisplayoff)
      .op("SuccessScreen", &MainScript::SuccessScreen);
}

// The leading :: picks the free function of the same name; without it this member would call
// itself without end.
std::string MainScript::ToHourseMinutesSeconds(float seconds) {
  return ::ToHourseMinutesSeconds(seconds);
}
std::string MainScript::ToDualDigit(int value) {
  return ::ToDualDigit(value);
}

// An index outside the list gives null and a log line; an entry that exists but refers to nothing
// gives null silently. The level in the message is the current one, even when the index is a
// shopper or a cart.
GameObject* MainScript::entry(const std::vector<sm::ObjectRef>& list, int index,
                              const char* field) {
  if (index >= 0 && index < static_cast<int>(list.size())) return list[index].get();
  world().log().line(std::string("MainScript: ") + field + " has no entry " +
                     std::to_string(index) + " for level " +
                     std::to_string(StaticVariables::LevelCounter));
  return nullptr;
}

// Without a sound controller this is silent and the calling handler carries on.
void MainScript::click() {
  if (AudioManager* audio = _audio.get()) audio->ButtonClick();
}

void MainScript::showJoystick(bool on) {
  setShown(joystick, on);
}

// Returns the first problem found as text, or an empty string when the content is sound. The size
// comparison has to come first, because the loop below uses one index for both lists.
std::string MainScript::CheckContent() {
  if (levelObjectives.size() != levelSeconds.size())
    return std::to_string(levelObjectives.size()) + " levelObjectives but " +
           std::to_string(levelSeconds.size()) + " levelSeconds: one of each a level";
  // A scene with no Objectives skips this comparison.
  if (!Objectives.empty() && levelSeconds.size() != Objectives.size())
    return "rules for " + std::to_string(levelSeconds.size()) + " levels but " +
           std::to_string(Objectives.size()) + " Objectives";
  for (size_t i = 0; i < levelSeconds.size(); ++i) {
    const std::string level = "level " + std::to_string(i + 1);
    // The finite test catches NaN, which would pass a plain <= 0 comparison. Zero is refused
    // because Update tests targetTime <= 0 even while the clock is held, so time-up would open
    // over the briefing at the first Update.
    if (!std::isfinite(levelSeconds[i]) || levelSeconds[i] <= 0.0f)
      return "levelSeconds of " + level + " is not a time above zero";
    if (levelObjectives[i].empty()) return "levelObjectives of " + level + " is empty";
  }
  for (const GoodsRow& row : goodsCatalogue()) {
    if (!(this->*row.prefab)) continue;  // not sold in this scene
    if (std::string problem = scanPictureProblem(world(), std::string(row.name)); !problem.empty())
      return problem;
  }
  return {};
}

void MainScript::Awake() {
  hideBannerAd(world());
  // Runs before the selected shopper, cart and level are read below, so those reads see whatever
  // reset leaves in place.
  StaticVariables::reset();
  // A player found by tag replaces the one set in content; otherwise the field keeps its value.
  // InitializeLevel, called from Start, needs it to place the player.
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
  // Comes after the controller lookup above, since popupSound plays through _audio.
  popupSound();

  const int bus = StaticVariables::selectedBus;
  if (GameObject* character = entry(Characters, bus, "Characters")) character->setActive(true);
  // The shopper index also picks the animation avatar. A missing avatar is passed over without the
  // log line that a missing character gets.
  if (bus >= 0 && bus < static_cast<int>(CharactersAvatars.size()))
    if (GameObject* p = Player.get())
      if (auto* animator = p->getInChildren<sm::Animator>(true))
        animator->avatar = CharactersAvatars[bus];

  const int level = StaticVariables::LevelCounter;
  // From level 2 on the ATM step is over: its objects are hidden, and the arrow and the chosen
  // cart are shown from the start.
  if (level > 1) {
    setShown(atmcol1, false);
    setShown(atmcol2, false);
    setShown(atmbeacon, false);
    setShown(arrow, true);
    const int cart = StaticVariables::selectedCart;
    if (GameObject* o = entry(Cartoriginal, cart, "Cartoriginal")) o->setActive(true);
    if (GameObject* o = entry(CartIndicators, cart, "CartIndicators")) o->setActive(true);
    setShown(itemstext, true);
    // Lists begin at level 2, so level 2 reads entry 0 and level 5 entry 3. A level past the last
    // has no list, and this test keeps entry from logging one as missing.
    if (level <= static_cast<int>(levelSeconds.size()))
      if (GameObject* list = entry(listitems, level - 2, "listitems")) list->setActive(true);
  }
  if (auto* t = EarningText.get()) t->text = moneyText(world().prefs().getInt(kToatlEarning));
}

void MainScript::Start() {
  sm::fade(BlackBg.get(), 0.0f, 2.0f, 1.0f);
  world().timeScale = 1.0f;
  // Holds the clock while the briefing is up; OkObjectiveButton lets it run.
  StaticVariables::Timecount = true;
  showStoredSwitches(world(), _audio.get(), MusicOnButton.get(), MusicOffButton.get(),
                     SoundOnButton.get(), SoundOffButton.get());
  InitializeLevel();
  // Emptied first so that the list holds just the objects found by tag, not those on top of
  // earlier entries.
  Levelsitems.clear();
  for (GameObject* o : world().findAllWithTag("Gameplay Indicators"))
    Levelsitems.push_back(sm::ObjectRef(o));
}

void MainScript::InitializeLevel() {
  const int level = StaticVariables::LevelCounter;
  // Level 3 gives index 2. Saturating keeps the subtraction from overflowing at the smallest int;
  // a negative index simply matches nothing below.
  const int index = saturatingAdd(level, -1);
  // Each objective is set on or off, so one left active in the scene is hidden, and an index past
  // the end hides them all.
  for (size_t i = 0; i < Objectives.size(); ++i)
    setShown(Objectives[i], static_cast<int>(i) == index);
  if (index >= 0 && index < static_cast<int>(Positions.size()))
    if (GameObject* start = Positions[index].get())
      if (GameObject* p = Player.get()) {
        p->setPosition(start->position());
        p->setRotation(start->rotation());
      }
  // Both lists are checked because level - 1 indexes each of them below; level 0 would otherwise
  // read entry -1.
  if (level < 1 || level > static_cast<int>(levelSeconds.size()) ||
      level > static_cast<int>(levelObjectives.size())) {
    world().log().line("MainScript: no level data for level " + std::to_string(level));
    // Past the last level: the store is done. Say so, with the ways on, rather than a
    // level with no goal whose clock would run out at once.
    pastLastLevel_ = true;
    // Awake has already opened the briefing, so it is taken down before the store-complete panel
    // comes up.
    setShown(Objectivescreen, false);
    showJoystick(false);
    sm::popOpen(storecompletescreen.get());
    return;
  }
  if (auto* t = ObjText.get()) t->text = levelObjectives[level - 1];
  targetTime = levelSeconds[level - 1];
  // Starts equal to targetTime, but Update does not count it down.
  a = targetTime;
}

void MainScript::Update() {
  // Read afresh each frame, and ahead of the early return, so the money stays current even on the
  // store-complete panel.
  const std::string money = moneyText(world().prefs().getInt(kToatlEarning));
  if (auto* t = EarningText.get()) t->text = money;
  if (auto* t = BalanceText.get()) t->text = money;
  if (pastLastLevel_) return;

  // Kept so that the warning gets both ends of this frame's step, say 3.02 and 2.99 seconds.
  const float before = targetTime;
  const bool running = !StaticVariables::Timecount;
  if (running) {
    TotalTime += world().deltaTime();
    targetTime -= world().deltaTime();
  }
  sm::Text* timeText = TimeText.get();
  if (timeText) timeText->text = ToHourseMinutesSeconds(targetTime);

  GameObject* success = successcreen.get();
  if (targetTime > 0 && targetTime < 10 && !(success && success->activeInHierarchy()) && timeText)
    if (auto* warning = timeText->gameObject().get<sm::Animator>()) warning->setEnabled(true);
  // The clock is not clamped to zero until further down, so a step from 0.01 to -0.02 is passed
  // here as ending at 0. The success panel silences the warning even if the clock is running.
  warning_.update(timeText, _audio.get(), before, std::max(targetTime, 0.0f),
                  running && !(success && success->activeInHierarchy()));

  // Entered on every frame while the clock stands at zero, not just once, so the hold is renewed
  // each time. ContinueAfterTimeUp ends this by giving targetTime a value above zero.
  if (targetTime <= 0) {
    targetTime = 0;
    showJoystick(false);
    StaticVariables::Timecount = true;
    StaticVariables::startcount = false;
    // Must be asked before popOpen: afterwards the panel would already count as open and the sound
    // would not play. On later frames the same test keeps it from repeating.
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
  // From here on releaseHold ignores the objective panel, so ObjectivescreenCall can open it again
  // without blocking a resume.
  briefing_ = false;
  showJoystick(true);
  StaticVariables::Timecount = false;
}

// The caller closes its own panel first, or that panel would stop the release. With settings open
// over pause, closing settings finds Pausescreen still open and changes nothing; resume then
// starts the clock.
void MainScript::releaseHold() {
  for (const sm::ObjectRef* panel : {&Pausescreen, &Settingscreen, &ATMScreen, &ATMScreen2,
                                     &timesupscreen, &successcreen, &storecompletescreen})
    if (sm::isPanelOpen(panel->get())) return;
  // Pausing and resuming before the briefing is accepted must not start the clock.
  if (briefing_ && sm::isPanelOpen(Objectivescreen.get())) return;
  StaticVariables::Timecount = false;
  showJoystick(true);
}

void MainScript::PauseButton() {
  click();
  requestFullScreenAd(world());
  sm::popOpen(Pausescreen.get());
  showJoystick(false);
  // Stops the countdown alone; timeScale is left as it is, so the rest of the world is not frozen
  // by this.
  StaticVariables::Timecount = true;
}

void MainScript::resume() {
  click();
  // Shown again even if releaseHold below finds another panel open and keeps the clock stopped.
  for (const sm::ObjectRef& b : gameplaybuttons) setShown(b, true);
  sm::popClose(Pausescreen.get());
  releaseHold();
}

void MainScript::SettingButton() {
  click();
  requestFullScreenAd(world());
  sm::popOpen(Settingscreen.get());
  showJoystick(false);
  StaticVariables::Timecount = true;
}

void MainScript::CloseSettingsButton() {
  click();
  // Has to precede releaseHold, which counts Settingscreen among the panels that hold the clock.
  sm::popClose(Settingscreen.get());
  releaseHold();
}

void MainScript::RateNow() {
  click();
  // The mark is kept even when the page cannot be opened: the prompt stops either way.
  openLink(world(), Link::Rate);
  world().prefs().setInt(kRateclicked, 1);
  setShown(rateusdialogue, false);
}

// Hides the prompt without writing kRateclicked, so unlike RateNow it leaves no lasting mark.
void MainScript::RateLater() {
  click();
  setShown(rateusdialogue, false);
}

void MainScript::HomeButton() {
  click();
  // The sound controller outlives the level, so it is destroyed explicitly here. The click comes
  // first because it plays through that same controller.
  if (AudioManager* audio = _audio.get()) world().destroy(&audio->gameObject());
}

// Plays the click and nothing more, as do LevelsButton, Restart, Continue, PlusButton and
// DoubleGems. For the next button, the scene to load is held by the SceneLoadAction on the button
// itself, as offerLevelSelection shows.
void MainScript::NextButton() {
  click();
}
void MainScript::LevelsButton() {
  click();
}

void MainScript::offerLevelSelection() {
  GameObject* next = nextbutton.get();
  if (!next) return;
  // Redirects an action already on the button and does not add one. The caption is changed
  // separately, on a child that must be named "Label"; whichever part is absent is skipped
  // silently.
  if (auto* load = next->get<sm::SceneLoadAction>()) load->sceneName = kLevelSelectionScene;
  if (GameObject* label = next->findChild("Label"))
    if (auto* caption = label->get<sm::Text>()) caption->text = "Levels";
}
void MainScript::Restart() {
  click();
}
void MainScript::Continue() {
  click();
}
void MainScript::PlusButton() {
  click();
}
void MainScript::DoubleGems() {
  click();
}

void MainScript::Addbuttnsceneload() {
  if (GameObject* next = nextbutton.get()) next->add<sm::SceneLoadAction>();
}

// The four switch handlers pass the controller and both buttons of their pair to shared functions,
// and do not call click themselves.
void MainScript::MusicOn() {
  musicOnPressed(world(), _audio.get(), MusicOnButton.get(), MusicOffButton.get());
}
void MainScript::MusicOff() {
  musicOffPressed(world(), _audio.get(), MusicOnButton.get(), MusicOffButton.get());
}
void MainScript::SoundOn() {
  soundOnPressed(world(), _audio.get(), SoundOnButton.get(), SoundOffButton.get());
}
void MainScript::SoundOff() {
  soundOffPressed(world(), _audio.get(), SoundOnButton.get(), SoundOffButton.get());
}

void MainScript::Tarvessa() {
  click();
  openLink(world(), Link::PromotedApp1);
}
void MainScript::Mirelune() {
  click();
  openLink(world(), Link::PromotedApp2);
}
void MainScript::Cobbleton() {
  click();
  openLink(world(), Link::PromotedApp3);
}

void MainScript::ObjectivescreenCall() {
  // Overwrites the level's objective text, which stays replaced until InitializeLevel runs again.
  // Opening the panel this way does not stop the clock or set briefing_.
  if (auto* t = ObjText.get()) t->text = "Go to the green indicator take the cart ";
  sm::popOpen(Objectivescreen.get());
}

void MainScript::PlayFromFirstLevel() {
  click();
  // Changes the shared level number and nothing else: pastLastLevel_ stays set here, so this
  // controller remains idle until a level is loaded afresh.
  StaticVariables::LevelCounter = 1;
}

void MainScript::ContinueAfterTimeUp() {
  // Must rise above zero for the continuation to last, or the next Update would hold the clock and
  // open the time-up panel again. TotalTime is not reset: after a 120-second level it runs on from
  // about 120 toward 150.
  targetTime = 30;
  a = 30;
  StaticVariables::Timecount = false;
  sm::popClose(timesupscreen.get());
  showJoystick(true);
}
