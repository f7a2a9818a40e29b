// The browser build beside the native one, in one run: the twenty-level headless autoplay,
// and one drawn frame of the store at 1280x720 (Chromium's WebGL2 on its software renderer
// against the native game's offscreen frame on Mesa's); then the phone's store frame at DPR 1
// and 2.75 (web/page_bench.mjs), failing when 2.75 costs more than 1.25 times 1.
//   node web/bench.mjs SITE_DIR NATIVE_BUILD_DIR
import { chromium } from "playwright-core";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { findChromium, flags } from "./chromium.mjs";
import { serve } from "./serve.mjs";
import { kMostRatio, phoneFrames, phoneRows } from "./page_bench.mjs";

const site = path.resolve(process.argv[2] || "build-web/site");
const native = path.resolve(process.argv[3] || "build");
const chromiumPath = findChromium();
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "sm-bench-"));
const env = { ...process.env, SDL_VIDEODRIVER: "offscreen", ALSOFT_DRIVERS: "null" };

function nativeAutoplay() {
  const start = process.hrtime.bigint();
  const r = spawnSync(path.join(native, "supermarket"), ["--headless", "--autoplay", "--levels", "1-20",
    "--ads", "fail-init", "--save", path.join(tmp, "n.db"), "--fresh-save"], { env, encoding: "utf8" });
  if (r.status !== 0) throw new Error("native autoplay failed: " + r.stderr.slice(-300));
  return Number(process.hrtime.bigint() - start) / 1e9;
}

function nativeFrame() {
  const r = spawnSync(path.join(native, "bench/supermarket_bench"), ["--benchmark_filter=BM_RenderStoreLevel$",
    "--benchmark_format=json"], { env, encoding: "utf8" });
  const run = JSON.parse(r.stdout).benchmarks.find((b) => b.name === "BM_RenderStoreLevel");
  return run.real_time; // milliseconds
}

const server = await serve(site, 0);
const base = `http://127.0.0.1:${server.address().port}/`;
async function page(viewport, args, extra = "") {
  const context = await chromium.launchPersistentContext(fs.mkdtempSync(path.join(tmp, "p-")),
    { executablePath: chromiumPath, headless: true, args: flags, viewport, deviceScaleFactor: 1 });
  const p = context.pages()[0] || (await context.newPage());
  const q = new URLSearchParams();
  for (const a of args) q.append("arg", a);
  await p.goto(`${base}?${q}${extra}`);
  return { context, p };
}

async function pageAutoplay() {
  const { context, p } = await page({ width: 1280, height: 720 },
    ["--headless", "--autoplay", "--levels", "1-20", "--ads", "fail-init"]);
  await p.waitForFunction(() => window.smExitStatus !== undefined, null, { timeout: 900000 });
  const [status, seconds] = await p.evaluate(() => [window.smExitStatus, (smRunEnd - smRunStart) / 1000]);
  await context.close();
  if (status !== 0) throw new Error("autoplay in the page exited " + status);
  return seconds;
}

// Frames of the store level 2 as played in a 1280x720 page, each timed to the end of its
// drawing (the page asks for a finish after each frame while measuring).
async function pageFrame() {
  const { context, p } = await page({ width: 1280, height: 720 },
    ["--scene", "Customer Mode", "--level", "2", "--ads", "fail-init"], "&measure=1");
  await p.waitForFunction(() => window.Module && Module.calledRun && Module.smFrameMs.length > 30, null,
    { timeout: 60000 });
  await p.evaluate(() => Module.ccall("sm_web_inspect", "string", ["string"], ["OkObjectiveButton"]))
    .then(JSON.parse).then(async (o) => {
      if (o.rect) await p.mouse.click((o.rect[0] + o.rect[2]) / 2, (o.rect[1] + o.rect[3]) / 2);
    });
  await new Promise((r) => setTimeout(r, 3000));
  const ms = await p.evaluate(() => Module.smFrameMs.slice(-120));
  await context.close();
  ms.sort((a, b) => a - b);
  return ms[Math.floor(ms.length / 2)];
}

const rows = [];
const n = nativeAutoplay(), w = await pageAutoplay();
rows.push(["twenty levels autoplayed headless (wall seconds)", n.toFixed(1), w.toFixed(1), (w / n).toFixed(2)]);
const nf = nativeFrame(), wf = await pageFrame();
rows.push(["one drawn frame of the store, 1280x720 (ms, median)", nf.toFixed(1), wf.toFixed(1), (wf / nf).toFixed(2)]);
const phone = await phoneFrames(base);
server.close();
fs.rmSync(tmp, { recursive: true, force: true });
console.log("| benchmark | native | Chromium | ratio |\n| --- | --- | --- | --- |");
for (const r of rows) console.log(`| ${r.join(" | ")} |`);
console.log("\n| benchmark | Chromium |\n| --- | --- |");
for (const r of phoneRows(phone)) console.log(`| ${r.join(" | ")} |`);
if (phone.ratio > kMostRatio) {
  console.error(`the frame at DPR 2.75 costs ${phone.ratio.toFixed(2)} times the frame at 1, more than ${kMostRatio}`);
  process.exitCode = 1;
}
