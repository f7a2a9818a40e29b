/*
 * Copies the world's load state onto the overlay, fetching each reference anew and skipping those
 * that come back null.
 */
#include "platform/LoadingScreen.h"

#include <cmath>

#include "platform/World.h"

namespace sm {

SM_REGISTER(LoadingScreen) {
  SM_FIELDS(c, screen, bar, percent);
}

void LoadingScreen::follow() {
  const bool loading = world().isLoading();
  if (GameObject* s = screen.get()) s->setActive(loading);
  if (!loading) return;
  const float progress = world().loadProgress();
  if (Image* b = bar.get()) b->fillAmount = progress;
  // Rounded down, so 0.996 reads 99%, not 100%.
  if (Text* t = percent.get()) t->text = std::to_string(int(std::floor(progress * 100.0f))) + "%";
}

}  // namespace sm
