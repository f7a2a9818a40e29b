// The web game's page tests: the built site served on 127.0.0.1, driven in Debian's
// Chromium (headless) through playwright-core. Headless runs of the game in the page, touch
// on a phone-shaped page, saved progress across closed tabs and profiles, and the drawn
// frame against the native game's picture of the same frame.
//   node web/page_test.mjs SITE_DIR [NATIVE_BINARY]
// Ends with "N passed, N failed"; exits 1 if any failed.
import { chromium } from "playwright-core";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { findChromium, flags } from "./chromium.mjs";
import { serve } from "./serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "..");
const site = path.resolve(process.argv[2] || path.join(root, "build-web/site"));
const nativeBinary = process.argv[3] ? path.resolve(process.argv[3]) : "";

const executablePath = findChromium();
const profiles = [];
function newProfile() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "sm-page-profile-"));
  profiles.push(dir);
  return dir;
}
const phone = { viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true, deviceScaleFactor: 1 };
const desktop = { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 };

let base = "";
// `init`, when given, runs in the page before its own scripts (to break the browser's storage).
async function openPage(profile, shape, args, script, init) {
  const context = await chromium.launchPersistentContext(profile, { executablePath, headless: true,
    args: flags, ...shape });
  if (init) await context.addInitScript(init);
  return openTab(context, context.pages()[0] || (await context.newPage()), args, script);
}
// Another tab of the same profile: openTab(context, await context.newPage(), ...).
async function openTab(context, page, args, script) {
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push("page error: " + e.message));
  const q = new URLSearchParams();
  for (const a of args) q.append("arg", a);
  if (script !== undefined) q.set("script", script);
  await page.goto(`${base}?${q}`);
  return { context, page, lines };
}

// The game's exit status once it has ended, its saves copied into the browser's storage.
async function finished(page, seconds) {
  await page.waitForFunction(() => window.smExitStatus !== undefined, null, { timeout: seconds * 1000 });
  await page.evaluate(() => Module.smSaves.idle());
  return page.evaluate(() => window.smExitStatus);
}

// A question to the running game (src/platform/backend/BrowserInspect.cpp); null while it
// has not started.
const ask = (page, fn, ...a) => page.evaluate(([f, a]) => (window.Module && Module.calledRun ?
  Module.ccall(f, f === "sm_web_pref" ? "number" : "string", a.map(() => "string"), a) : null), [fn, a]);
async function inspect(page, name) {
  return JSON.parse((await ask(page, "sm_web_inspect", name)) || '{"found": false}');
}
async function until(what, test, seconds = 10) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (Date.now() > end) throw new Error("timed out waiting for " + what);
    await new Promise((r) => setTimeout(r, 100));
  }
}
// Where a shown object is on the page, once it has stopped moving (panels slide and grow
// in): the middle of its rectangle in CSS pixels.
async function shownRect(page, name) {
  let last = "";
  const o = await until(`${name} to be shown and still`, async () => {
    const o = await inspect(page, name);
    const now = o.found && o.shown && o.rect ? JSON.stringify(o.rect) : "";
    const still = now && now === last;
    last = now;
    if (!still) await new Promise((r) => setTimeout(r, 150));
    return still ? o : null;
  });
  const [l, t, r, b] = o.rect;
  return { x: (l + r) / 2, y: (t + b) / 2 };
}
async function tap(page, name) {
  const at = await shownRect(page, name);
  await page.touchscreen.tap(at.x, at.y);
}
// A one-finger drag as the phone's touch screen sends it: start, moves, a hold, end.
async function drag(page, from, dx, dy, holdMs) {
  const cdp = await page.context().newCDPSession(page);
  const point = (x, y) => ({ touchPoints: [{ x, y, id: 1 }] });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", ...point(from.x, from.y) });
  for (let i = 1; i <= 8; ++i) {
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", ...point(from.x + (dx * i) / 8, from.y + (dy * i) / 8) });
    await new Promise((r) => setTimeout(r, 30));
  }
  await new Promise((r) => setTimeout(r, holdMs));
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}
async function storeStarted(page) {
  await until("the store scene", async () => (await ask(page, "sm_web_scene")) === "Customer Mode", 30);
}

// ---- The cases ---------------------------------------------------------------------------
const played = newProfile();
const storeArgs = (level) => ["--scene", "Customer Mode", "--level", String(level), "--ads", "fail-init"];
const progressScript = "expect pref UnlockedLevels 21\nexpect pref Level20Star3 1\nexpect pref Level1Star3 1\n";

const headless = [
  ["autoplay of levels 1-20 completes with three stars", async () => {
    const { context, page, lines } = await openPage(played, desktop,
      ["--headless", "--autoplay", "--levels", "1-20", "--ads", "fail-init"]);
    const status = await finished(page, 600);
    await context.close();
    const stars = lines.filter((l) => /^autoplay: level \d+ completed in .* stars 3$/.test(l));
    if (status !== 0 || stars.length !== 20)
      throw new Error(`exit ${status}, ${stars.length} levels with three stars:\n${lines.slice(-5).join("\n")}`);
  }],
  ["a second page in the same profile finds the saved progress", async () => {
    const { context, page, lines } = await openPage(played, desktop, ["--headless"], progressScript);
    const status = await finished(page, 60);
    await context.close();
    if (status !== 0) throw new Error(`exit ${status}:\n${lines.slice(-4).join("\n")}`);
  }],
  ["a fresh profile does not", async () => {
    const { context, page, lines } = await openPage(newProfile(), desktop, ["--headless"], progressScript);
    const status = await finished(page, 60);
    await context.close();
    if (status !== 1 || !lines.some((l) => l.includes("UnlockedLevels")))
      throw new Error(`exit ${status}, wanted the first expect to fail:\n${lines.slice(-4).join("\n")}`);
  }],
];

let phonePage = null;
const touch = [
  ["a tap closes the objective panel", async () => {
    phonePage = await openPage(newProfile(), phone, storeArgs(2));
    const { page } = phonePage;
    await storeStarted(page);
    await tap(page, "OkObjectiveButton");
    await until("the objective panel to close", async () => !(await inspect(page, "Objectivescreen")).shown);
  }],
  ["a one-finger drag on the joystick walks the player", async () => {
    const { page } = phonePage;
    const stick = await shownRect(page, "joystick");
    const before = (await inspect(page, "Player")).position;
    await drag(page, stick, 0, -50, 1500);
    const after = (await inspect(page, "Player")).position;
    const moved = Math.hypot(after[0] - before[0], after[2] - before[2]);
    if (!(moved > 1)) throw new Error(`the player moved ${moved.toFixed(2)} m`);
  }],
  ["a tap on pause opens the pause panel", async () => {
    const { page, context } = phonePage;
    await tap(page, "PauseButton");
    await until("the pause panel", async () => (await inspect(page, "Pausescreen")).shown);
    await context.close();
  }],
  ["a switch changed by touch survives closing the tab", async () => {
    const profile = newProfile();
    let { context, page } = await openPage(profile, phone, storeArgs(3));
    await storeStarted(page);
    const was = await ask(page, "sm_web_pref", "Musicactive");
    await tap(page, "OkObjectiveButton");
    await tap(page, "SettingButton");
    await tap(page, was ? "Settingscreen/MusicOffButton" : "Settingscreen/MusicOnButton");
    await until("the switch to be stored", async () => (await ask(page, "sm_web_pref", "Musicactive")) !== was);
    // Closed as soon as the copy into the browser's storage is done: a few milliseconds.
    await page.evaluate(() => Module.smSaves.idle());
    // Each commit is checkpointed, so a copy carries the store's few KB, never a grown WAL.
    const wal = await page.evaluate(() => FS.stat("/save/supermarket/progress.db-wal").size);
    if (wal !== 0) throw new Error(`the -wal holds ${wal} bytes after the commit`);
    await context.close();
    ({ context, page } = await openPage(profile, phone, storeArgs(3)));
    await storeStarted(page);
    const now = await ask(page, "sm_web_pref", "Musicactive");
    await context.close();
    if (now === was) throw new Error(`Musicactive is ${now} again after the tab was closed`);
  }],
];

// Saved progress when the browser's storage misbehaves, or two tabs share it. Each checks
// what the next visit of the profile finds: the progress is never wiped by a tab that did
// not make it.
const headlessArgs = (levels) => ["--headless", "--autoplay", "--levels", levels, "--ads", "fail-init"];
const threeLevels = "expect pref UnlockedLevels 4\nexpect pref Level1Star3 1\nexpect pref Level3Star3 1\n";
// A write the game makes, and what the player is told about it.
const writeAndTold = "wait 1\npref Level1Star3 0\nwait 1\nexpect log the player is told that progress is not being saved\n";
const told = (lines) => lines.some((l) => l.includes("the player is told that progress is not being saved"));
async function findsProgress(profile, script) {
  const { context, page, lines } = await openPage(profile, desktop, ["--headless"], script);
  const status = await finished(page, 60);
  await context.close();
  if (status !== 0) throw new Error(`the next visit: exit ${status}:\n${lines.slice(-4).join("\n")}`);
}
const banner = (page) => page.evaluate(() => {
  const b = document.getElementById("saves");
  return b && b.style.display !== "none" ? b.textContent : "";
});
// A save the player makes in the store scene: the music switched in the settings panel.
async function toggleMusic(page) {
  const was = await ask(page, "sm_web_pref", "Musicactive");
  await tap(page, "OkObjectiveButton");
  await tap(page, "SettingButton");
  await tap(page, was ? "Settingscreen/MusicOffButton" : "Settingscreen/MusicOnButton");
  return was;
}
const kept = newProfile();
const saves = [
  ["a second tab says the game is open elsewhere and never writes while the first is open; the first tab's progress is kept", async () => {
    const a = await openPage(kept, desktop, headlessArgs("1-3"));
    await until("the first tab to start", () => a.page.evaluate(() => !!(window.Module && Module.calledRun)), 30);
    const b = await openTab(a.context, await a.context.newPage(), ["--headless"], writeAndTold);
    const bStatus = await finished(b.page, 60);
    const says = await banner(b.page);
    const bRefused = await b.page.evaluate(() => Module.smSaves.refused);
    const aStatus = await finished(a.page, 300);
    await b.page.close({ runBeforeUnload: true });
    await a.context.close();
    if (bRefused !== "elsewhere" || !/open in another tab/.test(says) || bStatus === 1 || !told(b.lines))
      throw new Error(`second tab: exit ${bStatus}, refused "${bRefused}", page says "${says}":\n${b.lines.slice(-4).join("\n")}`);
    if (aStatus !== 0) throw new Error(`first tab: exit ${aStatus}:\n${a.lines.slice(-4).join("\n")}`);
    await findsProgress(kept, threeLevels);
  }],
  ["a second tab takes the save over once the first is closed, and what it saves then is kept", async () => {
    const profile = newProfile();
    const first = await openPage(profile, phone, ["--headless"], "wait 1\n");
    await finished(first.page, 60); // ended, but the tab is open and holds the save
    // Its last copy lands before the second tab reads the store: one landing after would make
    // the second tab's view stale, and a stale tab rightly never takes the save over.
    await first.page.evaluate(() => Module.smSaves.idle());
    const second = await openTab(first.context, await first.context.newPage(), storeArgs(3));
    await storeStarted(second.page);
    const before = await second.page.evaluate(() => Module.smSaves.refused);
    await first.page.close();
    await until("the second tab to hold the save", () => second.page.evaluate(() => Module.smSaves.refused === ""));
    const was = await toggleMusic(second.page);
    await until("the switch to be stored", async () => (await ask(second.page, "sm_web_pref", "Musicactive")) !== was);
    await second.page.evaluate(() => Module.smSaves.idle());
    const says = await banner(second.page);
    await first.context.close();
    if (before !== "elsewhere" || says) throw new Error(`the second tab was "${before}" at first, the page still says "${says}"`);
    await findsProgress(profile, `expect pref Musicactive ${was ? 0 : 1}\n`);
  }],
  ["without Web Locks, a tab that read an older store never writes over a newer one", async () => {
    const profile = newProfile();
    const noLocks = () => Object.defineProperty(Navigator.prototype, "locks", { get: () => undefined });
    const stale = await openPage(profile, desktop, ["--headless"], "wait 600\n", noLocks);
    await until("the stale tab to start", () => stale.page.evaluate(() => !!(window.Module && Module.calledRun)), 30);
    const player = await openTab(stale.context, await stale.context.newPage(), headlessArgs("1-3"));
    const status = await finished(player.page, 300);
    await player.page.close();
    // What hiding the tab does: the stale tab's whole folder asked to be copied.
    const refused = await stale.page.evaluate(async () => {
      Module.smSaves.request();
      await Module.smSaves.idle();
      return Module.smSaves.refused;
    });
    await stale.context.close();
    if (status !== 0) throw new Error(`the playing tab: exit ${status}:\n${player.lines.slice(-4).join("\n")}`);
    if (refused !== "newer") throw new Error(`the stale tab's copy: refused "${refused}"`);
    await findsProgress(profile, threeLevels);
  }],
  ["a failed read at start plays without saving, tells the player and keeps the stored progress", async () => {
    const failOpen = () => {
      IDBFactory.prototype.open = function () {
        const req = { error: new DOMException("injected by the test", "UnknownError") };
        setTimeout(() => req.onerror && req.onerror({ target: req }), 0);
        return req;
      };
    };
    const { context, page, lines } = await openPage(kept, desktop, headlessArgs("1-1"), undefined, failOpen);
    const status = await finished(page, 120);
    const says = await banner(page);
    await context.close();
    if (!told(lines) || !/could not be read/.test(says) || status === 0)
      throw new Error(`exit ${status}, page says "${says}":\n${lines.slice(-4).join("\n")}`);
    // Level 1 played on an empty store: had it been written, UnlockedLevels would be 2.
    await findsProgress(kept, threeLevels);
  }],
  ["storage over its quota reaches the player's notice; once it has room, what was kept is saved", async () => {
    const full = () => {
      window.smStorageFull = true;
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...a) {
        if (window.smStorageFull) throw new DOMException("injected by the test", "QuotaExceededError");
        return put.apply(this, a);
      };
    };
    // The store's first copy (as it opens) is refused; the player's next save meets the notice.
    const { context, page, lines } = await openPage(kept, phone, storeArgs(3), undefined, full);
    await storeStarted(page);
    const music = await toggleMusic(page);
    await until("the notice in the game", async () => (await inspect(page, "Save Notice Strip")).shown)
      .catch((e) => { throw new Error(e.message + ":\n" + lines.slice(-6).join("\n")); });
    const says = await banner(page);
    if (!told(lines) || !/refuses to store more/.test(says))
      throw new Error(`page says "${says}":\n${lines.slice(-4).join("\n")}`);
    // Room again: the copy tried again goes through, and the next save carries the music too.
    await page.evaluate(() => { window.smStorageFull = false; });
    await until("the storage to be taken up again", () => page.evaluate(() => Module.smSaves.refused === ""), 15);
    const sound = await ask(page, "sm_web_pref", "Soundactive");
    await tap(page, sound ? "Settingscreen/SoundOffButton" : "Settingscreen/SoundOnButton");
    await until("the sound switch to be stored", async () => (await ask(page, "sm_web_pref", "Soundactive")) !== sound);
    await page.evaluate(() => Module.smSaves.idle());
    const after = await banner(page);
    await context.close();
    if (after) throw new Error(`the page still says "${after}"`);
    await findsProgress(kept, threeLevels + `expect pref Musicactive ${music ? 0 : 1}\nexpect pref Soundactive ${sound ? 0 : 1}\n`);
  }],
  ["a save stored by earlier builds (one record a file, no generation) is read and kept", async () => {
    if (!nativeBinary) throw new Error("no native binary given to make the save with");
    const work = newProfile();
    const db = path.join(work, "progress.db");
    const scriptFile = path.join(work, "prefs.txt");
    fs.writeFileSync(scriptFile, "pref UnlockedLevels 7\npref Level6Star3 1\n");
    execFileSync(nativeBinary, ["--headless", "--save", db, "--fresh-save", "--ads", "fail-init",
      "--script", scriptFile], { env: { ...process.env, SDL_VIDEODRIVER: "offscreen", ALSOFT_DRIVERS: "null" }, stdio: "ignore" });
    const profile = newProfile();
    const context = await chromium.launchPersistentContext(profile, { executablePath, headless: true, args: flags, ...desktop });
    const page = context.pages()[0] || (await context.newPage());
    await page.goto(base + "no-game-here"); // the site's origin, without the game
    await page.evaluate((bytes) => new Promise((resolve, reject) => {
      const req = indexedDB.open("/save", 21);
      req.onupgradeneeded = () => req.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp", { unique: false });
      req.onerror = () => reject(req.error);
      req.onsuccess = () => {
        const tx = req.result.transaction(["FILE_DATA"], "readwrite");
        const store = tx.objectStore("FILE_DATA");
        const now = new Date();
        store.put({ timestamp: now, mode: 16877 }, "/save/supermarket");
        store.put({ timestamp: now, mode: 33188, contents: new Uint8Array(bytes) }, "/save/supermarket/progress.db");
        tx.oncomplete = () => { req.result.close(); resolve(); };
        tx.onabort = () => reject(tx.error);
      };
    }), Array.from(fs.readFileSync(db)));
    await context.close();
    const script = "expect pref UnlockedLevels 7\nexpect pref Level6Star3 1\n";
    await findsProgress(profile, script); // read, and copied back in this build's layout
    await findsProgress(profile, script);
  }],
];

// The walking frame of the README's pictures, drawn by WebGL2 in the page and by the native
// game offscreen (both through --screenshot): alike but for antialiased edges.
const picture = [
  ["the frame WebGL2 draws in the page matches the native game's", async () => {
    if (!nativeBinary) throw new Error("no native binary given to draw the frame with");
    const scriptFile = path.join(root, "tests/screenshots/walking.txt");
    const script = fs.readFileSync(scriptFile, "utf8");
    const args = script.split("\n")[0].replace(/^# args:\s*/, "").match(/"[^"]*"|\S+/g).map((a) => a.replace(/"/g, ""));
    const work = newProfile();
    const nativePng = path.join(work, "native.png");
    execFileSync(nativeBinary, ["--screenshot", nativePng, "--save", path.join(work, "n.db"), "--fresh-save",
      ...args, "--script", scriptFile], { env: { ...process.env, SDL_VIDEODRIVER: "offscreen", ALSOFT_DRIVERS: "null" }, stdio: "ignore" });
    const { context, page, lines } = await openPage(newProfile(), desktop,
      ["--screenshot", "/tmp/page.png", ...args], script);
    const status = await finished(page, 120);
    if (status !== 0) throw new Error(`exit ${status}:\n${lines.slice(-4).join("\n")}`);
    // The frame as WebGL2 drew it, read back by the game's own screenshot code in the page.
    const pageBytes = Buffer.from(await page.evaluate(() => Array.from(FS.readFile("/tmp/page.png"))));
    const pagePng = pageBytes.toString("base64");
    const nativeB64 = fs.readFileSync(nativePng).toString("base64");
    // Both kept beside the site to look at.
    fs.writeFileSync(path.join(site, "..", "page-frame.png"), pageBytes);
    fs.copyFileSync(nativePng, path.join(site, "..", "native-frame.png"));
    const diff = await page.evaluate(async ([a, b]) => {
      const pixels = async (b64) => {
        const img = new Image();
        img.src = "data:image/png;base64," + b64;
        await img.decode();
        const c = new OffscreenCanvas(img.width, img.height);
        const g = c.getContext("2d");
        g.drawImage(img, 0, 0);
        return { w: img.width, h: img.height, d: g.getImageData(0, 0, img.width, img.height).data };
      };
      const [p, q] = [await pixels(a), await pixels(b)];
      if (p.w !== q.w || p.h !== q.h) return { size: `${p.w}x${p.h} against ${q.w}x${q.h}` };
      let off = 0;
      for (let i = 0; i < p.d.length; i += 4) {
        const m = Math.max(Math.abs(p.d[i] - q.d[i]), Math.abs(p.d[i + 1] - q.d[i + 1]), Math.abs(p.d[i + 2] - q.d[i + 2]));
        if (m > 48) off++;
      }
      return { off: off / (p.w * p.h) };
    }, [pagePng, nativeB64]);
    await context.close();
    if (diff.size) throw new Error("pictures of different sizes: " + diff.size);
    // Edges are antialiased differently by each driver; everything else must agree.
    if (diff.off > 0.02) throw new Error(`${(diff.off * 100).toFixed(2)}% of the pixels differ`);
    console.log(`  (${(diff.off * 100).toFixed(2)}% of the pixels differ, on edges)`);
  }],
];

const server = await serve(site, 0);
base = `http://127.0.0.1:${server.address().port}/`;
// More tables in web/page_cases/*.mjs: each file's default export takes these helpers and
// returns [table name, cases].
const helpers = { chromium, executablePath, flags, site, root, nativeBinary, base, phone, desktop,
  newProfile, openPage, openTab, finished, ask, inspect, until, shownRect, tap, drag, storeStarted,
  storeArgs };
const tables = [["headless", headless], ["touch", touch], ["saves", saves], ["picture", picture]];
const caseDir = path.join(here, "page_cases");
for (const file of (fs.existsSync(caseDir) ? fs.readdirSync(caseDir) : []).sort())
  if (file.endsWith(".mjs")) tables.push((await import(path.join(caseDir, file))).default(helpers));
let passed = 0, failed = 0;
const only = process.env.SM_PAGE_TESTS ? new RegExp(process.env.SM_PAGE_TESTS) : null;
for (const [table, cases] of tables) {
  for (const [name, run] of cases) {
    if (only && !only.test(name)) continue;
    const start = Date.now();
    try {
      await run();
      ++passed;
      console.log(`ok    ${table}: ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
    } catch (e) {
      ++failed;
      console.log(`FAIL  ${table}: ${name}: ${e.message}`);
    }
  }
}
server.close();
for (const dir of profiles) fs.rmSync(dir, { recursive: true, force: true });
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
