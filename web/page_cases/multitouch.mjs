// Two thumbs at once on a phone-shaped page: one holds the joystick while the other taps.
// Fingers go in through the DevTools protocol, every touch event naming all the fingers
// down, as a touch screen sends them.

// Fingers on one page: `down` and `move` send one touch event each, naming every finger
// down; `up` names the finger it lifts.
async function touchScreen(page) {
  const cdp = await page.context().newCDPSession(page);
  const down = new Map();
  const point = (id) => ({ x: down.get(id).x, y: down.get(id).y, id });
  const send = (type, ids) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: ids.map(point) });
  return {
    down: (id, p) => (down.set(id, p), send("touchStart", [...down.keys()])),
    move: (id, p) => (down.set(id, p), send("touchMove", [...down.keys()])),
    // A touchEnd lifts the fingers it names, the others stay down.
    up: async (id) => (await send("touchEnd", [id]), down.delete(id)),
    // The browser takes every finger for a gesture of its own.
    cancel: async () => (await cdp.send("Input.dispatchTouchEvent", { type: "touchCancel", touchPoints: [] }), down.clear()),
  };
}

const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const flat = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);

export default function ({ phone, newProfile, openPage, inspect, until, shownRect, tap,
  storeStarted, storeArgs }) {
  // Finger 1 on the joystick, pushed toward `goal` (a shown object's name) as the camera
  // looks, by `push` of the stick's radius, until `done()`; the finger stays down.
  async function steer(page, fingers, stick, reach, goal, push, done, seconds = 30) {
    const end = Date.now() + seconds * 1000;
    await fingers.down(1, stick);
    for (;;) {
      if (await done()) return;
      if (Date.now() > end) throw new Error(`not at "${goal}" in ${seconds} s`);
      const [player, camera, target] = await Promise.all(
        ["Player", "Main Camera", goal].map(async (n) => (await inspect(page, n)).position));
      // Between two questions an object may be on its way in or out (a marker taken, the
      // camera changing): asked again.
      if (!player || !camera || !target) {
        await pause(60);
        continue;
      }
      // The stick is read against the camera's ground axes (up the screen is forward).
      let f = [player[0] - camera[0], player[2] - camera[2]];
      const fl = Math.hypot(...f) || 1;
      f = [f[0] / fl, f[1] / fl];
      const r = [f[1], -f[0]];
      const d = [target[0] - player[0], target[2] - player[2]];
      const dl = Math.hypot(...d) || 1;
      const ahead = (d[0] * f[0] + d[1] * f[1]) / dl, side = (d[0] * r[0] + d[1] * r[1]) / dl;
      await fingers.move(1, { x: stick.x + side * reach * push, y: stick.y - ahead * reach * push });
      await pause(60);
    }
  }

  return ["multitouch", [
    ["with one finger walking the player on the joystick, a second finger's tap on Pick up picks the good up", async () => {
      const { context, page, lines } = await openPage(newProfile(), phone, storeArgs(2));
      try {
        await storeStarted(page);
        await tap(page, "OkObjectiveButton");
        await until("the objective panel to close", async () => !(await inspect(page, "Objectivescreen")).shown);
        const fingers = await touchScreen(page);
        const stickRect = (await inspect(page, "joystick")).rect;
        const stick = await shownRect(page, "joystick");
        const reach = (stickRect[2] - stickRect[0]) / 2;

        // The cart first, as the level asks; the objective comes up again once it is taken.
        let cart = "";
        for (let i = 0; i <= 10 && !cart; ++i)
          if ((await inspect(page, `CartIndicators/Cart ${i}`)).shown) cart = `CartIndicators/Cart ${i}`;
        if (!cart) throw new Error("no cart marker shown");
        await steer(page, fingers, stick, reach, cart, 0.9, async () => !(await inspect(page, cart)).shown);
        await fingers.up(1);
        await tap(page, "OkObjectiveButton");
        await until("the objective panel to close", async () => !(await inspect(page, "Objectivescreen")).shown);

        // The first good on the list; slower once Pick up shows, so the tap lands while the
        // player is still in its marker, walking.
        const good = "Objectives/Level 2/Red Milk";
        await steer(page, fingers, stick, reach, good, 0.9, async () => (await inspect(page, "PickupButton")).shown);
        const slow = { x: stick.x, y: stick.y - reach * 0.12 };
        await fingers.move(1, slow);
        const before = (await inspect(page, "Player")).position;
        const pickup = await inspect(page, "PickupButton");
        if (!pickup.shown || !pickup.rect)
          throw new Error("Pick up was gone again before the second finger came: the player walked past the good");
        const [l, t, r, b] = pickup.rect;
        const button = { x: (l + r) / 2, y: (t + b) / 2 };
        await fingers.down(2, button);
        await pause(120);
        await fingers.up(2);
        await until("the good to be picked up", async () => !(await inspect(page, good)).shown, 5);
        await fingers.move(1, { x: slow.x + 1, y: slow.y });
        await pause(800);
        const after = (await inspect(page, "Player")).position;
        await fingers.up(1);
        const walked = flat(after, before);
        if (!(walked > 0.2)) throw new Error(`the player walked ${walked.toFixed(2)} m while the good was picked up`);
        if (!lines.some((l) => l.includes("indicator count is 1")))
          throw new Error(`no pick-up in the log:\n${lines.slice(-6).join("\n")}`);
      } finally {
        await context.close();
      }
    }],
    ["a finger on the joystick that the browser cancels lets the stick go: the player stops", async () => {
      const { context, page } = await openPage(newProfile(), phone, storeArgs(2));
      try {
        await storeStarted(page);
        await tap(page, "OkObjectiveButton");
        await until("the objective panel to close", async () => !(await inspect(page, "Objectivescreen")).shown);
        const fingers = await touchScreen(page);
        const stick = await shownRect(page, "joystick");
        const start = (await inspect(page, "Player")).position;
        await fingers.down(1, stick);
        await fingers.move(1, { x: stick.x, y: stick.y - 40 });
        await until("the player to walk", async () => flat((await inspect(page, "Player")).position, start) > 0.5);
        await fingers.cancel();
        await pause(300);
        const stopped = (await inspect(page, "Player")).position;
        await pause(700);
        const later = (await inspect(page, "Player")).position;
        if (flat(later, stopped) > 0.05)
          throw new Error(`the player walked ${flat(later, stopped).toFixed(2)} m after the cancel`);
      } finally {
        await context.close();
      }
    }],
  ]];
}
