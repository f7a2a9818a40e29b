// The store frame as a phone draws it: level 2 played in an 844x390 page at a pixel ratio
// of 1 and of 2.75, one after the other in one run, each frame timed to the end of its
// drawing (a pixel read back after it, web/bench.mjs's way). Fails on a GL error, on a
// canvas not at the full pixel ratio, or when the frame at 2.75 costs more than 1.25 times
// the frame at 1. Also run by web/bench.mjs.
//   node web/page_bench.mjs [SITE_DIR [game options...]]   (e.g. --render-scale 2)
import { chromium } from "playwright-core";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { findChromium, flags } from "./chromium.mjs";
import { serve } from "./serve.mjs";

export const kMostRatio = 1.25;
const chromiumPath = findChromium();

// The median frame in milliseconds at `ratio`, with the sizes the game drew at.
async function storeFrame(base, tmp, ratio, extra) {
  const context = await chromium.launchPersistentContext(fs.mkdtempSync(path.join(tmp, "p-")), {
    executablePath: chromiumPath, headless: true, args: flags, viewport: { width: 844, height: 390 },
    hasTouch: true, isMobile: true, deviceScaleFactor: ratio });
  try {
    const p = context.pages()[0] || (await context.newPage());
    const q = new URLSearchParams();
    for (const a of ["--scene", "Customer Mode", "--level", "2", "--ads", "fail-init", ...extra]) q.append("arg", a);
    await p.goto(`${base}?${q}&measure=1`);
    await p.waitForFunction(() => window.Module && Module.calledRun && Module.smFrameMs.length > 30, null,
      { timeout: 90000 });
    const ok = JSON.parse(await p.evaluate(() => Module.ccall("sm_web_inspect", "string", ["string"],
      ["OkObjectiveButton"])));
    if (ok.rect) await p.touchscreen.tap((ok.rect[0] + ok.rect[2]) / 2, (ok.rect[1] + ok.rect[3]) / 2);
    // The errors so far are the loading's; those of the frames measured are read after them.
    await p.evaluate(() => { const gl = document.getElementById("canvas").getContext("webgl2");
      while (gl.getError() !== gl.NO_ERROR); });
    await new Promise((r) => setTimeout(r, 1500));
    const from = await p.evaluate(() => Module.smFrameMs.length);
    await p.waitForFunction((n) => Module.smFrameMs.length >= Math.min(n + 60, 1000), from, { timeout: 120000 });
    const got = await p.evaluate(() => {
      const canvas = document.getElementById("canvas");
      const error = canvas.getContext("webgl2").getError();
      // Older builds cannot say (to measure one against the other).
      const drawing = Module._sm_web_drawing ? Module.ccall("sm_web_drawing", "string", [], []) : "null";
      return { ms: Module.smFrameMs.slice(-60), error, canvas: [canvas.width, canvas.height], drawing };
    });
    if (got.error) throw new Error(`GL error 0x${got.error.toString(16)} while drawing at ${ratio}`);
    const want = [Math.round(844 * ratio), Math.round(390 * ratio)];
    if (got.canvas[0] !== want[0] || got.canvas[1] !== want[1])
      throw new Error(`the canvas is ${got.canvas.join("x")} at ${ratio}, not ${want.join("x")}`);
    got.ms.sort((a, b) => a - b);
    return { ms: got.ms[Math.floor(got.ms.length / 2)], canvas: got.canvas, drawing: JSON.parse(got.drawing) };
  } finally {
    await context.close();
  }
}

// Two rounds of the pair, alternating, the lower median of each ratio kept: the machine's
// other work slows one page or the other now and then.
export async function phoneFrames(base, extra = []) {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "sm-page-bench-"));
  try {
    const best = {};
    for (let round = 0; round < 2; ++round)
      for (const ratio of [1, 2.75]) {
        const f = await storeFrame(base, tmp, ratio, extra);
        if (!best[ratio] || f.ms < best[ratio].ms) best[ratio] = f;
      }
    const one = best[1], phone = best[2.75];
    return { one, phone, ratio: phone.ms / one.ms };
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
}

export function phoneRows(r) {
  const size = (f) => `${f.canvas.join("x")} canvas` + (f.drawing ? `, 3D ${f.drawing.scene.join("x")}` +
    (f.drawing.samples ? ` x${f.drawing.samples}` : "") : "");
  return [
    [`the store frame at 844x390, DPR 1 (${size(r.one)}; ms, median)`, r.one.ms.toFixed(1)],
    [`the store frame at 844x390, DPR 2.75 (${size(r.phone)}; ms, median)`, r.phone.ms.toFixed(1)],
    [`DPR 2.75 against DPR 1 (at most ${kMostRatio})`, r.ratio.toFixed(2)],
  ];
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const server = await serve(path.resolve(process.argv[2] || "build-web/site"), 0);
  try {
    const r = await phoneFrames(`http://127.0.0.1:${server.address().port}/`, process.argv.slice(3));
    console.log("| benchmark | Chromium |\n| --- | --- |");
    for (const row of phoneRows(r)) console.log(`| ${row.join(" | ")} |`);
    if (r.ratio > kMostRatio) {
      console.error(`the frame at DPR 2.75 costs ${r.ratio.toFixed(2)} times the frame at 1, more than ${kMostRatio}`);
      process.exitCode = 1;
    }
  } finally {
    server.close();
  }
}
