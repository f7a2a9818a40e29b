// What a phone player waits for: the bytes a first visit downloads, when its first frame is
// drawn over a slow mobile link (1.6 Mbps down, 150 ms each way, as the browser's own
// throttling gives it), and what a second visit downloads. Served compressed as web/serve.mjs
// serves, and once more with compression refused, as a host without it would.
//   node web/load_bench.mjs SITE_DIR
import { chromium } from "playwright-core";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { findChromium, flags } from "./chromium.mjs";
import { serve } from "./serve.mjs";

const site = path.resolve(process.argv[2] || "build-web/site");
const chromiumPath = findChromium();
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "sm-load-"));
const slow = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };

// One visit of a profile: the bytes that came over the network (not from the browser's
// caches or the page's service worker) and the page's time to its first drawn frame.
async function visit(context, base, network, headers) {
  const page = context.pages()[0] || (await context.newPage());
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  if (network) await cdp.send("Network.emulateNetworkConditions", network);
  if (headers) await cdp.send("Network.setExtraHTTPHeaders", { headers });
  let bytes = 0, requests = 0;
  const fromWorker = new Set();
  cdp.on("Network.responseReceived", (e) => { if (e.response.fromServiceWorker) fromWorker.add(e.requestId); });
  cdp.on("Network.loadingFinished", (e) => {
    if (fromWorker.has(e.requestId) || !e.encodedDataLength) return;
    bytes += e.encodedDataLength;
    ++requests;
  });
  await page.goto(`${base}?arg=--ads&arg=fail-init&measure=1`);
  await page.waitForFunction(() => window.Module && Module.smFrameMs && Module.smFrameMs.length > 0, null,
    { timeout: 300000, polling: "raf" });
  const firstFrame = await page.evaluate(() => performance.now());
  // Whatever the page still fetches after its first frame (the worker filling its cache).
  await new Promise((r) => setTimeout(r, 1500));
  await cdp.detach();
  return { bytes, requests, firstFrame };
}

// What the host sent, headers and all, over every connection (the service worker's own
// fetches included, which the page's DevTools session does not see).
const sockets = new Set();
let closedBytes = 0;
const hostSent = () => closedBytes + [...sockets].reduce((n, s) => n + s.bytesWritten, 0);

async function run(label, headers) {
  const context = await chromium.launchPersistentContext(fs.mkdtempSync(path.join(tmp, "p-")),
    { executablePath: chromiumPath, headless: true, args: flags, viewport: { width: 844, height: 390 },
      hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  const sent0 = hostSent();
  const first = await visit(context, base, slow, headers);
  const sent1 = hostSent();
  const page = context.pages()[0];
  await page.goto("about:blank");
  const second = await visit(context, base, slow, headers);
  const sent2 = hostSent();
  await context.close();
  const mb = (b) => (b / 1e6).toFixed(2) + " MB";
  console.log(`| ${label} | ${mb(first.bytes)} (the host sent ${mb(sent1 - sent0)}) | ` +
    `${(first.firstFrame / 1000).toFixed(1)} s | ${mb(second.bytes)} in ${second.requests} responses ` +
    `(the host sent ${(sent2 - sent1) / 1000} KB) | ${(second.firstFrame / 1000).toFixed(1)} s |`);
}

const server = await serve(site, 0);
server.on("connection", (s) => {
  sockets.add(s);
  s.on("close", () => { closedBytes += s.bytesWritten; sockets.delete(s); });
});
const base = `http://127.0.0.1:${server.address().port}/`;
console.log("| hosting | first visit downloads | its first frame at 1.6 Mbps, 150 ms | second visit downloads | its first frame |");
console.log("| --- | --- | --- | --- | --- |");
await run("compressed", null);
await run("uncompressed", { "Accept-Encoding": "identity" });
server.close();
fs.rmSync(tmp, { recursive: true, force: true });
