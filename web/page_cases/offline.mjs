// The page as an installed app: its manifest and icons, the service worker keeping the game
// for offline play, what a second visit downloads, a new deploy taken whole, the host's
// compressed copies, and what the loading screen says when it cannot go on. Each case serves
// the site itself, so it can count what reached the host.
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { serve } from "../serve.mjs";
import { finish } from "../site.mjs";

export default function offline(h) {
  const { chromium, executablePath, flags, site, root, phone, desktop, newProfile, ask, inspect, until,
    tap, storeArgs } = h;

  // The site served on a port of its own; `hits` lists what reached the host.
  async function host(dir) {
    const hits = [];
    const server = await serve(dir, 0, "127.0.0.1", { onRequest: (req, status) =>
      hits.push(`${status} ${new URL(req.url, "http://x").pathname.slice(1)}`) });
    return { hits, server, base: `http://127.0.0.1:${server.address().port}/` };
  }
  async function visit(profile, base, shape, args, script) {
    const context = await chromium.launchPersistentContext(profile, { executablePath, headless: true,
      args: flags, ...shape });
    const page = context.pages()[0] || (await context.newPage());
    const seen = { lines: [], loud: [], network: [] };
    page.on("console", (m) => {
      seen.lines.push(m.text());
      if (m.type() === "error" || m.type() === "warning") seen.loud.push(`${m.type()}: ${m.text()}`);
    });
    page.on("pageerror", (e) => seen.loud.push("page error: " + e.message));
    page.on("response", (r) => { if (!r.fromServiceWorker()) seen.network.push(`${r.status()} ${r.url()}`); });
    const q = new URLSearchParams();
    for (const a of args) q.append("arg", a);
    if (script) q.set("script", script);
    await page.goto(`${base}?${q}`);
    return { context, page, seen };
  }
  const started = (page) => until("the store scene", async () => (await ask(page, "sm_web_scene")) === "Customer Mode", 60);
  // The cache names the worker keeps, once it controls the page and its version is whole.
  const kept = (page) => page.evaluate(() => caches.keys());
  const controlled = (page, version) => until(`version ${version} to control the page`, () => page.evaluate(async (v) => {
    if (!navigator.serviceWorker.controller) return false;
    const keys = await caches.keys();
    return keys.includes("supermarket-" + v);
  }, version), 60);
  async function plays(page) {
    await started(page);
    await tap(page, "OkObjectiveButton");
    await until("the objective panel to close", async () => !(await inspect(page, "Objectivescreen")).shown);
  }
  const version = () => JSON.parse(fs.readFileSync(path.join(site, "sw.js"), "utf8")
    .match(/const BUILD = (\{[\s\S]*?\});/)[1]).version;

  // A first visit, the game played through to its store scene and kept whole by the worker.
  async function firstVisit(profile, base, shape, args) {
    const v = await visit(profile, base, shape, args);
    await started(v.page);
    await controlled(v.page, version());
    return v;
  }
  const cases = [
    ["the manifest and its icons load and parse, nothing is missing, and Chromium finds the page installable", async () => {
      const { hits, server, base } = await host(site);
      const { context, page, seen } = await visit(newProfile(), base, desktop, ["--headless", "--ads", "fail-init"]);
      try {
        await controlled(page, version());
        const report = await page.evaluate(async () => {
          const link = document.querySelector('link[rel="manifest"]');
          const m = await (await fetch(link.href)).json();
          const icons = [];
          for (const i of m.icons) {
            const img = new Image();
            img.src = new URL(i.src, link.href).href;
            await img.decode();
            icons.push(`${img.naturalWidth}x${img.naturalHeight} ${i.sizes} ${i.purpose}`);
          }
          const fav = new Image();
          fav.src = document.querySelector('link[rel="icon"]').href;
          await fav.decode();
          return { name: m.name, display: m.display, orientation: m.orientation, theme: m.theme_color,
            background: m.background_color, start: m.start_url, icons, favicon: fav.naturalWidth };
        });
        const want = { name: "Supermarket", display: "fullscreen", orientation: "landscape", theme: "#1e3799",
          background: "#1e3799", start: "./", icons: ["192x192 192x192 any", "512x512 512x512 any",
            "512x512 512x512 maskable"], favicon: 48 };
        if (JSON.stringify(report) !== JSON.stringify(want))
          throw new Error(`the manifest reads ${JSON.stringify(report)}`);
        const cdp = await context.newCDPSession(page);
        const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
        if (installabilityErrors.length) throw new Error("not installable: " + JSON.stringify(installabilityErrors));
        const { errors } = await cdp.send("Page.getAppManifest");
        if (errors.length) throw new Error("the manifest's errors: " + JSON.stringify(errors));
        const missing = hits.filter((l) => !/^(200|304) /.test(l));
        if (missing.length) throw new Error("answered otherwise: " + missing.join(", "));
        if (seen.loud.length) throw new Error("the console: " + seen.loud.join("\n"));
      } finally {
        await context.close();
        server.close();
      }
    }],
    ["the worker keeps the game on the first visit; an offline reload starts it and plays, its log on the page and the console's plain lines", async () => {
      const { server, base } = await host(site);
      const { context, page, seen } = await firstVisit(newProfile(), base, phone, storeArgs(2));
      try {
        await context.setOffline(true);
        seen.loud.length = 0;
        await page.reload();
        await plays(page);
        const log = await page.evaluate(() => ({ kept: smLog.lines.length, text: smLog.text(), offline: !navigator.onLine }));
        if (!log.offline) throw new Error("the browser was not offline");
        // The game's own lines are on the page's log, and the console has them as plain info.
        const game = seen.lines.filter((l) => log.text.includes(l));
        if (!log.kept || !game.length) throw new Error(`the page's log holds ${log.kept} lines, ${game.length} seen on the console`);
        if (seen.loud.length) throw new Error("errors or warnings on the console: " + seen.loud.join("\n"));
      } finally {
        await context.close();
        server.close();
      }
    }],
    ["a second visit downloads nothing but the version check", async () => {
      // One host for both visits: the worker is the origin's, and the origin has the port in it.
      const { hits, server, base } = await host(site);
      const profile = newProfile();
      await (await firstVisit(profile, base, phone, storeArgs(2))).context.close();
      hits.length = 0;
      const { context, page, seen } = await visit(profile, base, phone, storeArgs(2));
      try {
        await started(page);
        await until("the check for a new version", async () => hits.some((l) => l.endsWith(" version.json")), 20)
          .catch(async (e) => { throw new Error(e.message + ": " + (await page.evaluate(() => [!!navigator.serviceWorker.controller, smLog.lines.filter((l) => /version|offline/.test(l))]))); });
        await new Promise((r) => setTimeout(r, 1000));
        // Chromium may ask the host about the page while the worker starts (a 304 from the
        // HTTP cache's copy), and it still takes the worker's answer.
        const small = (l) => /(version\.json|sw\.js)$/.test(l) || /^304 \/?(\?.*)?$/.test(l.replace(base, ""));
        const other = hits.filter((l) => !small(l));
        const page_ = seen.network.filter((l) => !small(l));
        if (other.length || page_.length)
          throw new Error(`downloaded again: ${[...other, ...page_].join(", ")}`);
      } finally {
        await context.close();
        server.close();
      }
    }],
    ["a new deploy is taken whole: a page on the old version keeps its files, the next visit runs the new one and the old cache goes", async () => {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), "sm-deploy-"));
      try {
        fs.cpSync(site, dir, { recursive: true });
        const { server, base } = await host(dir);
        const profile = newProfile();
        const before = version();
        // The old version's visits run the game without drawing: a drawing page makes
        // Chromium put off the worker's update here, by a minute.
        const waiting = () => visit(profile, base, desktop, ["--headless", "--ads", "fail-init"], "wait 600\n");
        const running = (page) => until("the game to run", () => page.evaluate(() => !!(window.Module && Module.calledRun)), 30);
        let { context, page } = await waiting();
        await running(page);
        await controlled(page, before);
        await context.close();
        // The deploy: a changed page and game script, versioned again as web.sh does it.
        const mark = "// deployed by the page test";
        fs.writeFileSync(path.join(dir, "index.html"),
          fs.readFileSync(path.join(root, "web/index.html"), "utf8").replace("<title>", "<!-- deployed by the page test --><title>"));
        fs.appendFileSync(path.join(dir, "supermarket.js"), "\n" + mark + "\n");
        const after = finish(dir).version;
        if (after === before) throw new Error("the deploy kept the version " + before);
        // This visit still runs the old version: the new one installs beside it, takes over,
        // and this page is still served its own files.
        ({ context, page } = await waiting());
        await running(page);
        await controlled(page, after);
        const mixed = await page.evaluate(async (m) => ({
          version: smVersion, script: (await (await fetch("supermarket.js")).text()).includes(m),
          page: (await (await fetch("index.html")).text()).includes("deployed by the page test") }), mark);
        if (mixed.version !== before || mixed.script || mixed.page)
          throw new Error("the old page was handed new files: " + JSON.stringify(mixed));
        const both = await kept(page);
        if (!both.includes("supermarket-" + before)) throw new Error("the running page's cache went: " + both);
        await context.close();
        ({ context, page } = await visit(profile, base, desktop, storeArgs(2)));
        await started(page);
        const now = await page.evaluate(async (m) => ({ version: smVersion,
          script: (await (await fetch("supermarket.js")).text()).includes(m) }), mark);
        if (now.version !== after || !now.script) throw new Error("the reload runs " + JSON.stringify(now));
        await until("the old cache to go", async () => (await kept(page)).join() === "supermarket-" + after, 15);
        // Each file kept is the deploy's own.
        const sums = await page.evaluate(async (v) => {
          const cache = await caches.open("supermarket-" + v);
          const out = {};
          for (const req of await cache.keys()) {
            const d = new Uint8Array(await crypto.subtle.digest("SHA-256", await (await cache.match(req)).arrayBuffer()));
            out[new URL(req.url).pathname.split("/").pop()] = Array.from(d, (b) => b.toString(16).padStart(2, "0")).join("");
          }
          return out;
        }, after);
        const want = JSON.parse(fs.readFileSync(path.join(dir, "sw.js"), "utf8").match(/const BUILD = (\{[\s\S]*?\});/)[1]).files;
        const wrong = Object.keys(want).filter((n) => sums[n] !== want[n]);
        if (wrong.length) throw new Error("kept but not the deploy's: " + wrong.join(", "));
        await context.close();
        server.close();
      } finally {
        fs.rmSync(dir, { recursive: true, force: true });
      }
    }],
  ];

  // What the loading screen says when the game cannot start: a download refused, no WebGL2.
  const failures = [
    ["the download fails", "could not be downloaded", (context) => context.route("**/supermarket.data", (r) => r.abort())],
    ["the browser has no WebGL2", "needs WebGL2", (context) => context.addInitScript(() => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...a) { return kind === "webgl2" ? null : get.call(this, kind, ...a); };
    })],
  ];
  for (const [what, says, breakIt] of failures)
    cases.push([`the loading screen says so when ${what}`, async () => {
      const { server, base } = await host(site);
      const context = await chromium.launchPersistentContext(newProfile(), { executablePath, headless: true,
        args: flags, ...phone });
      try {
        await breakIt(context);
        const page = context.pages()[0] || (await context.newPage());
        await page.goto(base + "?arg=--ads&arg=fail-init");
        const text = await until("the loading screen's message", () => page.evaluate(() => {
          const l = document.getElementById("loading");
          return l.classList.contains("failed") && getComputedStyle(l).display !== "none" ? l.innerText : "";
        }), 30);
        if (!text.includes(says)) throw new Error(`the screen says "${text}"`);
      } finally {
        await context.close();
        server.close();
      }
    }]);

  // The host's answers by Accept-Encoding, each with Vary, and a revalidation by ETag.
  const get = (base, name, headers) => new Promise((resolve, reject) => {
    http.get(base + name, { headers }, (res) => {
      const parts = [];
      res.on("data", (d) => parts.push(d));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on("error", reject);
  });
  cases.push(["the host sends the brotli copy, the gzip one or the file by Accept-Encoding, with Vary and ETags", async () => {
    const { server, base } = await host(site);
    try {
      const file = fs.readFileSync(path.join(site, "supermarket.wasm"));
      const table = [
        ["gzip, deflate, br", "br", (b) => zlib.brotliDecompressSync(b)],
        ["br;q=0, gzip", "gzip", (b) => zlib.gunzipSync(b)],
        ["gzip;q=1.0", "gzip", (b) => zlib.gunzipSync(b)],
        ["identity", undefined, (b) => b],
        ["", undefined, (b) => b],
      ];
      for (const [accept, encoding, decode] of table) {
        const r = await get(base, "supermarket.wasm", { "Accept-Encoding": accept });
        const ok = r.status === 200 && r.headers["content-encoding"] === encoding && r.headers.vary === "Accept-Encoding" &&
          r.headers["content-type"] === "application/wasm" && decode(r.body).equals(file);
        if (!ok) throw new Error(`"${accept}": ${r.status} ${r.headers["content-encoding"]}, ${r.body.length} bytes`);
        const again = await get(base, "supermarket.wasm", { "Accept-Encoding": accept, "If-None-Match": r.headers.etag });
        if (again.status !== 304 || again.body.length) throw new Error(`"${accept}" revalidated: ${again.status}`);
      }
      const types = { "manifest.webmanifest": "application/manifest+json", "favicon.ico": "image/x-icon",
        "sw.js": "text/javascript", "nothing-here": "text/plain" };
      for (const [name, type] of Object.entries(types)) {
        const r = await get(base, name, {});
        if (r.headers["content-type"] !== type) throw new Error(`${name}: ${r.headers["content-type"]}`);
      }
    } finally {
      server.close();
    }
  }]);
  return ["offline", cases];
}
