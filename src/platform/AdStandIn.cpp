/*
 * Plays the part of an ad network by posting its answers to the world through later(), with delays
 * counted in world time. Initialisation gates loads, loads gate shows, and mode() decides which of
 * them fails. An accepted ad passes from show to open, then through repeated ticks to finish,
 * which a press, a skip or a lost screen brings about; its serial ties those posted steps to their
 * own Showing. The banner runs beside this with its own change counter. A world must be attached
 * first, since without one later() drops the step and no callback comes.
 */
#include "platform/AdStandIn.h"

#include <algorithm>

#include "platform/AdScreen.h"
#include "platform/World.h"

namespace sm {

namespace {
const char* completionName(AdCompletion state) {
  switch (state) {
    case AdCompletion::Skipped:
      return "Skipped";
    case AdCompletion::Completed:
      return "Completed";
    case AdCompletion::Unknown:
      return "Unknown";
  }
  return "Unknown";
}

std::string told(AdStandInMode mode) {
  return std::string(" (the stand-in was told to: ") + kAdStandInModes[size_t(mode)] + ")";
}
}  // namespace

// ---- Plumbing ---------------------------------------------------------------------------------

void AdStandIn::attach(World* world) {
  world_ = world;
  ++epoch_;
  settings_.reset();
  init_ = Init::NotAsked;
  loaded_.clear();
  show_.reset();
  // An ObjectRef keeps a bare pointer to its world and asks it on each get(), so refs into the old
  // world are emptied here.
  screen_ = {};
  banner_ = {};
  bannerWanted_ = bannerFetched_ = false;
  bannerPosition_ = BannerPosition::TopCenter;
}

void AdStandIn::overrideMode(AdStandInMode mode) {
  modeOverride_ = mode;
  if (settings_) settings_->standIn.ads = mode;
}

AdSettings& AdStandIn::configure() {
  if (!settings_) {
    // Without a world the built-in defaults are used, and they stay cached until the next attach.
    settings_ = world_ ? AdSettings::read(world_->contentDir(), world_->log()) : AdSettings();
    if (modeOverride_) settings_->standIn.ads = *modeOverride_;
  }
  return *settings_;
}

void AdStandIn::later(float seconds, std::function<void()> step) {
  if (!world_) return;  // no world, nobody to answer
  // The capture copies the epoch at posting, while epoch_ is read at delivery: a step posted at 3
  // and delivered after an attach made it 4 does nothing.
  world_->deliverLater(seconds, [this, epoch = epoch_, step = std::move(step)] {
    if (epoch == epoch_) step();
  });
}

void AdStandIn::say(const std::string& line) const {
  if (world_) world_->log().line(line);
}

double AdStandIn::now() const {
  return world_ ? world_->time() : 0.0;
}

// With the start due at 10.5, a call at 10.2 gets 0.3. The clamp covers a due time that has passed
// while the answer still waits for delivery.
float AdStandIn::untilInitialised() const {
  return init_ == Init::Pending ? float(std::max(0.0, initDueAt_ - now())) : 0.0f;
}

// ---- Initialisation and loads -----------------------------------------------------------------

void AdStandIn::initialize(const std::string& gameId, bool testMode, AdInitCallbacks callbacks) {
  say("ads: initialising game " + gameId + (testMode ? " in test mode" : ""));
  std::string error, message;
  if (gameId.empty()) {
    error = "INVALID_ARGUMENT", message = "no game id";
  } else if (mode() == AdStandInMode::FailInit) {
    error = "INTERNAL_ERROR", message = "the ad service did not start" + told(mode());
  }
  auto answer = [this, error, message, callbacks] {
    if (error.empty()) {
      init_ = Init::Done;
      say("ads: initialised");
      if (callbacks.complete) callbacks.complete();
    } else {
      // Calls made during one start each get an answer of their own; when one has already
      // succeeded, the failure of another is reported to its caller but leaves the service up.
      if (init_ != Init::Done) init_ = Init::Failed;
      say("ads: initialisation failed: " + error + " - " + message);
      if (callbacks.failed) callbacks.failed(error, message);
    }
  };
  if (init_ == Init::Done && error.empty()) {
    later(0, answer);
    return;
  }
  // Asked again while it starts, it answers with the first answer: one service, one start.
  if (init_ != Init::Pending) {
    // The due time is set only here, so a second call during the start waits just for the rest:
    // with 0.5 s set at 2.0, one made at 2.3 is answered at 2.5.
    init_ = Init::Pending;
    initDueAt_ = now() + configure().standIn.initSeconds;
  }
  later(untilInitialised(), answer);
}

void AdStandIn::load(const std::string& unitId, AdLoadCallbacks callbacks) {
  say("ads: loading " + unitId);
  auto fail = [this, unitId, callbacks](const std::string& error, const std::string& message) {
    say("ads: load failed: " + unitId + ": " + error + " - " + message);
    if (callbacks.failed) callbacks.failed(unitId, error, message);
  };
  if (unitId.empty() || init_ == Init::NotAsked || init_ == Init::Failed) {
    const bool noUnit = unitId.empty();
    later(0, [fail, noUnit] {
      noUnit ? fail("INVALID_ARGUMENT", "no ad unit id")
             : fail("INITIALIZE_FAILED", "the ad service is not initialised");
    });
    return;
  }
  // A load asked while the service starts waits for it, as a network's queue would.
  later(untilInitialised() + configure().standIn.loadSeconds, [this, unitId, callbacks, fail] {
    // Checked again at delivery, because a start still pending when the load was asked may have
    // failed since. The mode is read here too, so the setting in force now decides.
    if (init_ != Init::Done) {
      fail("INITIALIZE_FAILED", "the ad service is not initialised");
    } else if (mode() == AdStandInMode::FailLoad) {
      fail("NO_FILL", "no ad to fill " + unitId + told(mode()));
    } else {
      loaded_.insert(unitId);
      say("ads: loaded " + unitId);
      if (callbacks.loaded) callbacks.loaded(unitId);
    }
  });
}

// ---- Full-screen and rewarded ads -------------------------------------------------------------

void AdStandIn::show(const std::string& unitId, AdShowCallbacks callbacks) {
  say("ads: showing " + unitId);
  std::string error, message;
  if (init_ != Init::Done) {
    error = "NOT_INITIALIZED", message = "the ad service is not initialised";
  } else if (show_) {
    // show_ is filled by show() itself, before the screen opens, so a second show asked in the
    // same frame is refused as well.
    error = "ALREADY_SHOWING", message = "another ad is on screen";
  } else if (!loaded_.contains(unitId)) {
    error = "NOT_READY", message = unitId + " is not loaded";
  } else if (mode() == AdStandInMode::FailShow) {
    loaded_.erase(unitId);  // spent, as a network's failed impression is
    error = "INTERNAL_ERROR", message = "the ad could not be played" + told(mode());
  }
  if (!error.empty()) {
    later(0, [this, unitId, error, message, callbacks] {
      say("ads: show failed: " + unitId + ": " + error + " - " + message);
      if (callbacks.failed) callbacks.failed(unitId, error, message);
    });
    return;
  }
  loaded_.erase(unitId);
  const AdSettings& s = configure();
  Showing next;
  next.serial = ++shows_;
  next.unit = unitId;
  next.rewarded = s.isRewarded(unitId);
  next.length = next.rewarded ? s.standIn.rewardedSeconds : s.standIn.fullScreenSeconds;
  next.callbacks = std::move(callbacks);
  show_ = std::move(next);
  later(0, [this, serial = shows_] { open(serial); });
}

AdScreen* AdStandIn::screen() const {
  GameObject* o = screen_.get();
  return o && !o->isDestroyed() ? o->get<AdScreen>() : nullptr;
}

void AdStandIn::open(uint64_t serial) {
  if (!show_ || show_->serial != serial) return;
  std::string error;
  // Made once: finish only hides the overlay, and the next ad reuses it.
  if (!screen_) {
    if (GameObject* made = world_->makeOverlay(kScreenPrefab, &error)) screen_ = ObjectRef(made);
    if (screen_ && !screen()) error = std::string(kScreenPrefab) + " has no AdScreen on its root";
  }
  AdScreen* s = screen();
  if (!s) {
    // Moved out and cleared before the callback, so that the callback may ask for another show.
    Showing failed = std::move(*show_);
    show_.reset();
    say("ads: show failed: " + failed.unit + ": INTERNAL_ERROR - no ad screen: " + error);
    if (failed.callbacks.failed)
      failed.callbacks.failed(failed.unit, "INTERNAL_ERROR", "no ad screen: " + error);
    return;
  }
  s->onPress = [this](AdScreen::Press p) { press(p); };
  s->gameObject().setActive(true);
  show_->open = true;
  show_->openedAt = now();
  s->present(show_->rewarded, 0.0f, show_->length);
  world_->holdScene(true);
  say("ad screen shown: " + show_->unit + (show_->rewarded ? " (rewarded)" : ""));
  later(0, [this, serial] { tick(serial); });
  // The callback comes last and runs on copies, since it may do something that clears show_.
  const std::string unit = show_->unit;
  if (auto started = show_->callbacks.started) started(unit);
}

void AdStandIn::tick(uint64_t serial) {
  if (!show_ || show_->serial != serial || show_->ending) return;
  AdScreen* s = screen();
  // With no screen there is no button left to press, so the ad is ended here; finish releases the
  // game and the caller still gets an answer.
  if (!s) {
    say("ads: the ad screen of " + show_->unit + " is gone");
    finish(serial, AdCompletion::Unknown);
    return;
  }
  const float played = float(now() - show_->openedAt);
  // The small margin absorbs float rounding, so 0.99995 s counts as 1 s. The minimum keeps the
  // skip within the ad: told to skip after 8 s, a 5 s ad is skipped at 5.
  if (show_->rewarded && mode() == AdStandInMode::Skip &&
      played + 1e-4f >= std::min(configure().standIn.skipAfterSeconds, show_->length)) {
    say("ads: the stand-in skips " + show_->unit + told(mode()));
    show_->ending = true;
    finish(serial, AdCompletion::Skipped);
    return;
  }
  s->present(show_->rewarded, played, show_->length);
  // Once it may close it only waits for the player; nothing more to count.
  if (!AdScreen::over(played, show_->length)) later(0, [this, serial] { tick(serial); });
}

void AdStandIn::press(AdScreen::Press p) {
  if (!show_ || !show_->open || show_->ending) return;
  const uint64_t serial = show_->serial;
  const float played = float(now() - show_->openedAt);
  if (p == AdScreen::Press::Click) {
    say("ad clicked: " + show_->unit);
    later(0, [this, serial] {
      if (!show_ || show_->serial != serial) return;
      const std::string unit = show_->unit;
      if (auto clicked = show_->callbacks.clicked) clicked(unit);
    });
    return;
  }
  AdCompletion state;
  if (p == AdScreen::Press::Close && AdScreen::over(played, show_->length)) {
    state = AdCompletion::Completed;
  } else if (p == AdScreen::Press::Skip && show_->rewarded) {
    state = AdCompletion::Skipped;
  } else {
    return;  // its button is hidden then; a tool may still call it
  }
  // Set before finish is delivered, so a second press or a tick in between does nothing.
  show_->ending = true;
  later(0, [this, serial, state] { finish(serial, state); });
}

void AdStandIn::finish(uint64_t serial, AdCompletion state) {
  if (!show_ || show_->serial != serial) return;
  // Emptied first, and the game released below before complete runs, so that callback may show the
  // next ad.
  Showing ended = std::move(*show_);
  show_.reset();
  if (GameObject* o = screen_.get()) o->setActive(false);
  if (ended.open) world_->holdScene(false);
  say("ad screen closed: " + ended.unit + " (" + completionName(state) + ")");
  if (ended.callbacks.complete) ended.callbacks.complete(ended.unit, state);
}

// ---- Banner -----------------------------------------------------------------------------------

bool AdStandIn::bannerOnScreen() const {
  GameObject* o = banner_.get();
  return o && o->activeSelf();
}

void AdStandIn::setBannerPosition(BannerPosition position) {
  bannerPosition_ = position;
  placeBanner();
}

void AdStandIn::showBanner(const std::string& placementId) {
  bannerWanted_ = true;
  bannerPlacement_ = placementId;
  // Without a started service there is nothing to fetch: the answer comes at once.
  const bool starts = init_ == Init::Pending || init_ == Init::Done;
  // A first show with 0.2 s of the start left and 1 s to load waits 1.2 s; once a banner has been
  // shown the load part is 0.
  const float fetch = bannerFetched_ ? 0.0f : configure().standIn.loadSeconds;
  const float wait = starts ? untilInitialised() + fetch : 0.0f;
  // Numbers the request: if a hide takes 2 while show 1 is still waiting, the show finds 2 in
  // applyBanner and stops.
  later(wait, [this, change = ++bannerChange_] { applyBanner(change); });
}

void AdStandIn::hideBanner() {
  bannerWanted_ = false;
  later(0, [this, change = ++bannerChange_] { applyBanner(change); });
}

void AdStandIn::applyBanner(uint64_t change) {
  if (change != bannerChange_) return;  // a later show or hide has the last word
  if (!bannerWanted_) {
    if (bannerOnScreen()) {
      banner_->setActive(false);
      say("banner hidden");
    }
    return;
  }
  std::string why;
  if (init_ != Init::Done) {
    why = "the ad service is not initialised";
  } else if (!bannerFetched_ && mode() == AdStandInMode::FailLoad) {
    why = "NO_FILL" + told(mode());
  } else if (!banner_) {
    if (GameObject* made = world_->makeOverlay(kBannerPrefab, &why)) banner_ = ObjectRef(made);
  }
  if (!banner_) {
    say("banner not shown: " + bannerPlacement_ + ": " + why);
    return;
  }
  bannerFetched_ = true;
  placeBanner();
  banner_->setActive(true);
  say("banner shown: " + bannerPlacement_);
}

void AdStandIn::placeBanner() {
  GameObject* root = banner_.get();
  GameObject* strip = root ? root->findChild("Strip") : nullptr;
  RectTransform* rect = strip ? strip->get<RectTransform>() : nullptr;
  if (!rect) return;
  // y runs down the screen, 0 at the top and 1 at the bottom; using it for anchor and pivot alike
  // puts the strip's own edge flush with the screen's.
  const float y = bannerPosition_ == BannerPosition::TopCenter ? 0.0f : 1.0f;
  rect->anchor = vec2(0.5f, y);
  rect->pivot = vec2(0.5f, y);
  rect->position = vec2(0.0f);
}

}  // namespace sm
