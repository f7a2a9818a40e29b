// Finishes the site scripts/web.sh has copied together: names its version by a hash of
// the files' contents, writes that version and the files' sizes and hashes into the page and
// into the service worker's own text (so a new deploy changes sw.js, which is what the
// browser checks), writes version.json (what the page checks), and writes brotli and gzip
// copies beside every file worth compressing.
//   node web/site.mjs SITE_DIR
// Prints the download's size as a host serving the brotli copies sends it.
import { createHash } from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";

const here = path.dirname(fileURLToPath(import.meta.url));
// What the page needs to start and play offline; sw.js itself is the browser's to keep.
export const cached = ["index.html", "supermarket.js", "supermarket.wasm", "supermarket.data",
  "recast-navigation.wasm.js", "recast-navigation.wasm.wasm", "manifest.webmanifest",
  "icon-192.png", "icon-512.png", "icon-maskable-512.png", "favicon.ico"];
// The ones the loading screen counts: what the game downloads before its first frame.
const counted = ["supermarket.js", "supermarket.wasm", "supermarket.data", "recast-navigation.wasm.js",
  "recast-navigation.wasm.wasm"];
const placeholder = '"@SM_BUILD@"';

const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");

export function finish(site) {
  const read = (name) => fs.readFileSync(path.join(site, name));
  const page = read("index.html").toString("utf8");
  if (!page.includes(placeholder)) throw new Error(`${site}/index.html has no ${placeholder}: copy web/index.html`);
  // The version: every cached file's hash, the page's as it is before it carries the version,
  // and the worker's own code (a new worker never rewrites a cache a page is served from).
  const worker = fs.readFileSync(path.join(here, "sw.js"), "utf8");
  const hashes = Object.fromEntries(cached.map((n) => [n, sha256(read(n))]));
  hashes["sw.js"] = sha256(worker);
  const version = sha256(Object.keys(hashes).map((n) => `${n} ${hashes[n]}\n`).join("")).slice(0, 16);
  const sizes = Object.fromEntries(counted.map((n) => [n, read(n).length]));
  fs.writeFileSync(path.join(site, "index.html"), page.replace(placeholder, JSON.stringify({ version, sizes })));
  const files = Object.fromEntries(cached.map((n) => [n, sha256(read(n))]));
  fs.writeFileSync(path.join(site, "sw.js"),
    `// Written by web/site.mjs: this deploy's version and its files' SHA-256.\n` +
    `const BUILD = ${JSON.stringify({ version, files }, null, 1)};\n${worker}`);

  // What the page asks the host for at each start, to find a new deploy.
  fs.writeFileSync(path.join(site, "version.json"), JSON.stringify({ version }) + "\n");
  for (const f of fs.readdirSync(site))
    if (f.endsWith(".br") || f.endsWith(".gz")) fs.rmSync(path.join(site, f));
  let download = 0;
  for (const name of [...cached, "sw.js"]) {
    const bytes = read(name);
    if (/\.(png|ico)$/.test(name)) {
      if (counted.includes(name)) download += bytes.length;
      continue;
    }
    const br = zlib.brotliCompressSync(bytes, { params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } });
    fs.writeFileSync(path.join(site, name + ".br"), br);
    fs.writeFileSync(path.join(site, name + ".gz"), zlib.gzipSync(bytes, { level: 9 }));
    if (counted.includes(name) || name === "index.html") download += br.length;
  }
  return { version, download };
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const site = path.resolve(process.argv[2] || "build-web/site");
  const { version, download } = finish(site);
  console.log(`web game in ${path.relative(process.cwd(), site) || site}: version ${version}, ` +
    `${(download / 1024).toFixed(0)} KiB to download with brotli`);
}
