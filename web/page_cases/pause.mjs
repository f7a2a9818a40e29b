// The game put away on a phone-shaped page: a hidden tab and a phone turned upright open the
// pause panel with no ad, and the screen is kept awake only while a level is being played.
// The wake lock is a stand-in that counts requests and releases: a headless browser may
// refuse the real one.

// Runs in the page before its own scripts: navigator.wakeLock that grants every request and
// lets the test drop the locks as a browser does when the page is hidden.
const wakeLockStandIn = () => {
  const held = new Set();
  window.smWake = { requests: 0, releases: 0, held: () => held.size };
  const let_go = (sentinel) => {
    if (!held.delete(sentinel)) return;
    sentinel.released = true;
    window.smWake.releases++;
    sentinel.dispatchEvent(new Event("release"));
  };
  window.smWake.dropAll = () => { for (const s of [...held]) let_go(s); };
  const wakeLock = {
    request(type) {
      window.smWake.requests++;
      const sentinel = new EventTarget();
      sentinel.type = type;
      sentinel.released = false;
      sentinel.release = async () => let_go(sentinel);
      held.add(sentinel);
      return Promise.resolve(sentinel);
    },
  };
  Object.defineProperty(Navigator.prototype, "wakeLock", { get: () => wakeLock, configurable: true });
};

// As the browser does when another tab or app comes to the front, and back.
const setHidden = (page, hidden) => page.evaluate((hidden) => {
  if (hidden) {
    Object.defineProperty(document, "hidden", { get: () => true, configurable: true });
    Object.defineProperty(document, "visibilityState", { get: () => "hidden", configurable: true });
    window.smWake.dropAll();
  } else {
    delete document.hidden;
    delete document.visibilityState;
  }
  document.dispatchEvent(new Event("visibilitychange"));
}, hidden);

export default function ({ phone, newProfile, openPage, ask, inspect, until, tap, storeStarted }) {
  const wake = (page) => page.evaluate(() => ({ requests: smWake.requests, releases: smWake.releases,
    held: smWake.held(), playing: Module.smLifecycle.wanted }));
  // The store at level 2 with ads that load and show as a network's would: an ad asked for
  // would be on screen by the time the test looks.
  async function playing(profile) {
    const opened = await openPage(profile, phone,
      ["--scene", "Customer Mode", "--level", "2", "--ads", "ok"], undefined, wakeLockStandIn);
    const { page } = opened;
    await storeStarted(page);
    await new Promise((r) => setTimeout(r, 2000)); // the full-screen ad loaded
    const before = await wake(page);
    if (before.requests !== 0 || before.playing) throw new Error(`under the briefing: ${JSON.stringify(before)}`);
    await tap(page, "OkObjectiveButton");
    await until("the wake lock while playing", async () => (await wake(page)).held === 1);
    return opened;
  }
  // Paused by the put-away, with no ad, and still so once back; the pause button's resume
  // plays on with the screen kept awake again.
  async function pausedWithoutAnAd(page, lines, back) {
    await until("the pause panel", async () => (await inspect(page, "Pausescreen")).shown);
    const w = await wake(page);
    if (w.playing || w.held !== 0) throw new Error(`paused, but the game says ${JSON.stringify(w)}`);
    if ((await inspect(page, "joystick")).shown) throw new Error("the joystick is shown under the pause panel");
    await back();
    await new Promise((r) => setTimeout(r, 1500));
    if (!(await inspect(page, "Pausescreen")).shown) throw new Error("the pause panel closed by itself");
    if ((await inspect(page, "AdScreen")).shown || lines.some((l) => l.includes("ad screen shown")))
      throw new Error("an ad was shown:\n" + lines.filter((l) => /ad/i.test(l)).slice(-4).join("\n"));
    if ((await wake(page)).playing) throw new Error("the clock runs again behind the pause panel");
    const requests = (await wake(page)).requests;
    await tap(page, "Pausescreen/resume");
    await until("the wake lock again", async () => {
      const now = await wake(page);
      return now.playing && now.held === 1 && now.requests === requests + 1;
    });
  }

  return ["pause", [
    ["a hidden tab opens the pause panel and holds the clock, with no ad; back, the panel waits for its button", async () => {
      const { context, page, lines } = await playing(newProfile());
      await setHidden(page, true);
      await pausedWithoutAnAd(page, lines, () => setHidden(page, false));
      await context.close();
    }],
    ["a hidden tab pauses the till's bar the same, with no ad and no banner", async () => {
      const { context, page, lines } = await openPage(newProfile(), phone,
        ["--scene", "Cashier Mode", "--ads", "ok"], undefined, wakeLockStandIn);
      await until("the till scene", async () => (await ask(page, "sm_web_scene")) === "Cashier Mode", 30);
      await tap(page, "CloseInstructionsBG"); // the first visit's how-to holds the bar
      await until("the wake lock while the bar runs", async () => (await wake(page)).held === 1);
      await setHidden(page, true);
      await pausedWithoutAnAd(page, lines, () => setHidden(page, false));
      if (lines.some((l) => l.includes("banner shown"))) throw new Error("the banner was shown");
      await context.close();
    }],
    ["a phone turned upright pauses the store the same", async () => {
      const { context, page, lines } = await playing(newProfile());
      await page.setViewportSize({ width: 390, height: 844 });
      await pausedWithoutAnAd(page, lines, () => page.setViewportSize({ width: 844, height: 390 }));
      await context.close();
    }],
    ["the page losing the focus pauses the store the same, and a key held then is let go", async () => {
      const { context, page, lines } = await playing(newProfile());
      // Walking forward with W as the focus goes: its release goes elsewhere.
      await page.keyboard.down("w");
      await page.evaluate(() => window.dispatchEvent(new FocusEvent("blur")));
      await pausedWithoutAnAd(page, lines, async () => {});
      const at = (await inspect(page, "Player")).position;
      await new Promise((r) => setTimeout(r, 1000));
      const now = (await inspect(page, "Player")).position;
      const moved = Math.hypot(now[0] - at[0], now[2] - at[2]);
      if (moved > 0.05) throw new Error(`the player walked on ${moved.toFixed(2)} m after the focus came back`);
      await context.close();
    }],
    ["the screen is kept awake while playing, let go when paused, taken again when the browser dropped it", async () => {
      const { context, page } = await playing(newProfile());
      await tap(page, "PauseButton");
      await until("the wake lock let go", async () => (await wake(page)).held === 0);
      const paused = await wake(page);
      if (paused.releases !== 1 || paused.playing) throw new Error(`paused: ${JSON.stringify(paused)}`);
      // The pause button's own ad is up over the panel; closed, the panel is there.
      await until("the pause button's ad", async () => (await inspect(page, "AdScreen")).shown, 15);
      await until("the ad's close button", async () => (await inspect(page, "AdScreen/Close")).shown, 15);
      await tap(page, "AdScreen/Close");
      await until("the ad to close", async () => !(await inspect(page, "AdScreen")).shown);
      await tap(page, "Pausescreen/resume");
      await until("the wake lock again", async () => (await wake(page)).held === 1);
      // The browser lets the lock go by itself (a power saver): asked again while playing.
      await page.evaluate(() => smWake.dropAll());
      await until("the wake lock taken again", async () => {
        const now = await wake(page);
        return now.held === 1 && now.requests === 3;
      });
      await context.close();
    }],
  ]];
}
