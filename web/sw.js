// The page's service worker: the game kept in a cache of its own version, so the page starts
// and plays offline after its first visit. BUILD, written above this by web/site.mjs, names
// the version and each file's hash; a deploy changes it, which is how the browser's check of
// this file finds the deploy. The new version is installed whole into a new cache, each file
// checked against its hash (an old copy from the HTTP cache, or a host caught half way
// through a deploy, fails the install and the old version stays), then takes over. A page
// started on the old version is served the old files to the end (each page is served by the
// version it runs), and an old cache goes once no open page runs that version.
"use strict";
const PREFIX = "supermarket-";
const CACHE = PREFIX + BUILD.version;
const names = Object.keys(BUILD.files);
const types = { html: "text/html; charset=utf-8", js: "text/javascript", wasm: "application/wasm",
  data: "application/octet-stream", webmanifest: "application/manifest+json", png: "image/png",
  ico: "image/x-icon" };

async function hex(buffer) {
  const d = new Uint8Array(await crypto.subtle.digest("SHA-256", buffer));
  return Array.from(d, (b) => b.toString(16).padStart(2, "0")).join("");
}

// One file of this version, checked; the HTTP cache's copy first (a revalidation is a few
// bytes), the network's when that copy is not this version's.
async function fetchChecked(name) {
  for (const mode of ["no-cache", "reload"]) {
    const r = await fetch(name, { cache: mode });
    if (!r.ok) throw new Error(`${name}: HTTP ${r.status}`);
    const body = await r.arrayBuffer();
    if ((await hex(body)) === BUILD.files[name]) return body;
  }
  throw new Error(`${name} is not this version's (the host is mid-deploy?)`);
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    // Every file first, then the cache written at once: a version is in the cache whole or
    // not at all.
    const bodies = await Promise.all(names.map(fetchChecked));
    await caches.delete(CACHE);
    const cache = await caches.open(CACHE);
    try {
      await Promise.all(names.map((n, i) => cache.put(n, new Response(bodies[i], {
        headers: { "Content-Type": types[n.split(".").pop()] || "application/octet-stream" } }))));
    } catch (e) {
      await caches.delete(CACHE);
      throw e;
    }
    await self.skipWaiting();
  })());
});

// The version each open page runs, by the page's own answer: null when a page does not
// answer (it has not run its first script yet), and then no old cache is taken from it.
function versionOf(client) {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    const timer = setTimeout(() => resolve(null), 3000);
    channel.port1.onmessage = (e) => { clearTimeout(timer); resolve(e.data); };
    client.postMessage({ sm: "version?" }, [channel.port2]);
  });
}
async function prune() {
  const pages = await self.clients.matchAll({ type: "window", includeUncontrolled: true });
  const running = await Promise.all(pages.map(versionOf));
  if (running.includes(null)) return;
  const keep = new Set([CACHE, ...running.map((v) => PREFIX + v)]);
  for (const key of await caches.keys())
    if (key.startsWith(PREFIX) && !keep.has(key)) await caches.delete(key);
}

self.addEventListener("activate", (event) => {
  event.waitUntil(self.clients.claim().then(prune));
});
// A page that has started says so: the caches only it held may go now.
self.addEventListener("message", (event) => {
  if (event.data && event.data.sm === "started") event.waitUntil(prune());
});

// The version each page runs: its navigation's, or asked of the page when this worker took
// over after it started (an old page keeps its old files to the end).
const pageVersion = new Map();
async function versionFor(clientId) {
  if (!clientId) return BUILD.version;
  if (!pageVersion.has(clientId)) {
    const client = await self.clients.get(clientId);
    pageVersion.set(clientId, (client && (await versionOf(client))) || BUILD.version);
  }
  return pageVersion.get(clientId);
}

// From the page's version's cache; a page whose version is gone (the browser cleared it) is
// handed this one's, the nearest there is.
async function answer(request, name, version) {
  const key = PREFIX + version;
  const cache = await caches.open((await caches.has(key)) ? key : CACHE);
  return (await cache.match(name)) || fetch(request);
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length);
  if (request.mode === "navigate") {
    // The page, whatever its query (the game's options); any other address is the host's.
    if (name !== "" && name !== "index.html") return;
    if (event.resultingClientId) pageVersion.set(event.resultingClientId, BUILD.version);
    event.respondWith(answer(request, "index.html", BUILD.version));
    return;
  }
  if (!(name in BUILD.files)) return;
  event.respondWith(versionFor(event.clientId).then((v) => answer(request, name, v)));
});
