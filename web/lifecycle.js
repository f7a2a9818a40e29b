// The page's side of the game being put away and played (src/platform/backend/BrowserWindow.cpp
// asks both every frame): whether a phone is held upright, by the same rule as the page's
// "turn your phone" hint (web/index.html), which pauses a level as a hidden page does; and
// the screen kept awake while a level or a shift is being played, let go in menus and while
// paused. Prepended to the game's script.
Module.smLifecycle = {
  upright: typeof matchMedia === "function" ? matchMedia("(orientation: portrait) and (max-width: 900px)") : null,
  wanted: false, // the game says it is being played
  lock: null, // the wake lock held
  asking: false, // a request on its way
  // The browser refused the last request (no permission, a power saver): not asked again
  // every frame, only once the page is shown again or play starts afresh.
  refused: false,

  heldUpright() {
    return this.upright && this.upright.matches ? 1 : 0;
  },

  keepAwake(on) {
    if (on !== this.wanted) {
      this.wanted = on;
      this.refused = false;
    }
    this.update();
  },

  // Asked each frame: a lock the browser let go (it does whenever the page is hidden) is
  // taken again as soon as the page is shown and the game is still being played.
  update() {
    const wakeLock = navigator.wakeLock;
    if (!this.wanted) {
      if (!this.lock) return;
      const held = this.lock;
      this.lock = null;
      held.release().catch(() => {});
      return;
    }
    if (this.lock || this.asking || this.refused || !wakeLock || document.visibilityState !== "visible")
      return;
    this.asking = true;
    wakeLock.request("screen").then((sentinel) => {
      this.asking = false;
      // Paused or left while it was on its way.
      if (!this.wanted) {
        sentinel.release().catch(() => {});
        return;
      }
      this.lock = sentinel;
      sentinel.addEventListener("release", () => {
        if (this.lock === sentinel) this.lock = null;
      });
    }, () => {
      this.asking = false;
      this.refused = true;
    });
  },
};
document.addEventListener("visibilitychange", () => {
  if (document.visibilityState !== "visible") return;
  Module.smLifecycle.refused = false;
  Module.smLifecycle.update();
});
