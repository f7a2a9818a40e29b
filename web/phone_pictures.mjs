// The README pictures' scripts (tests/screenshots/) played in the page on a phone-shaped
// screen, 844x390, touch only: each last frame saved as WebGL2 drew it, to look at the
// layout the smallest supported phone gets.
//   node web/phone_pictures.mjs SITE_DIR OUT_DIR [stage ...]
import { chromium } from "playwright-core";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { findChromium, flags } from "./chromium.mjs";
import { serve } from "./serve.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const site = path.resolve(process.argv[2] || "build-web/site");
const out = path.resolve(process.argv[3] || "build-web/phone-pictures");
const chromiumPath = findChromium();
const scripts = path.join(root, "tests/screenshots");
let stages = process.argv.slice(4);
if (!stages.length) stages = fs.readdirSync(scripts).filter((f) => f.endsWith(".txt")).map((f) => f.slice(0, -4)).sort();
fs.mkdirSync(out, { recursive: true });
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "sm-phone-"));

const server = await serve(site, 0);
const base = `http://127.0.0.1:${server.address().port}/`;
let failed = 0;
for (const stage of stages) {
  const script = fs.readFileSync(path.join(scripts, stage + ".txt"), "utf8");
  const args = script.split("\n")[0].replace(/^# args:\s*/, "").match(/"[^"]*"|\S+/g).map((a) => a.replace(/"/g, ""));
  const context = await chromium.launchPersistentContext(fs.mkdtempSync(path.join(tmp, "p-")), {
    executablePath: chromiumPath, headless: true, args: flags, viewport: { width: 844, height: 390 },
    hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  const page = context.pages()[0] || (await context.newPage());
  const q = new URLSearchParams();
  for (const a of ["--screenshot", "/tmp/phone.png", ...args]) q.append("arg", a);
  q.set("script", "screen 844 390\n" + script);
  await page.goto(`${base}?${q}`);
  await page.waitForFunction(() => window.smExitStatus !== undefined, null, { timeout: 120000 });
  const status = await page.evaluate(() => window.smExitStatus);
  if (status === 0) {
    const bytes = Buffer.from(await page.evaluate(() => Array.from(FS.readFile("/tmp/phone.png"))));
    fs.writeFileSync(path.join(out, `phone-${stage}.png`), bytes);
    console.log(path.join(out, `phone-${stage}.png`));
  } else {
    ++failed;
    console.log(`${stage}: the game exited ${status}`);
  }
  await context.close();
}
server.close();
fs.rmSync(tmp, { recursive: true, force: true });
process.exit(failed ? 1 : 0);
