// Serves the built web game on 127.0.0.1 only: each file as it is, or its brotli or gzip copy
// where there is one and the browser takes it (with Vary, so caches keep them apart), each
// with an ETag so a revalidation is answered by 304. Usage: node serve.mjs SITE_DIR PORT
import { createServer } from "node:http";
import { promises as fs } from "node:fs";
import path from "node:path";

const [root, port] = [path.resolve(process.argv[2] || "."), Number(process.argv[3] || 8080)];
const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png", ".ico": "image/x-icon",
  ".webmanifest": "application/manifest+json", ".json": "application/json" };

// The encodings the browser takes, by its Accept-Encoding (a q=0 refuses one).
function accepted(header) {
  const out = new Set();
  for (const part of (header || "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    const q = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
    if (name && !(q && Number(q.slice(2)) === 0)) out.add(name);
  }
  return out;
}

// `onRequest(req, status, encoding)`, when given, hears of every answer (the page tests
// count what was downloaded).
export function serve(dir, listenPort, host = "127.0.0.1", { onRequest } = {}) {
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, "http://localhost");
    let name = decodeURIComponent(url.pathname);
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(dir, path.normalize(name));
    if (!file.startsWith(dir + path.sep)) { res.writeHead(403).end(); return; }
    const headers = { "Content-Type": types[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-cache", "Vary": "Accept-Encoding" };
    const answer = (status, body, encoding = "") => {
      onRequest?.(req, status, encoding);
      res.writeHead(status, headers).end(req.method === "HEAD" ? undefined : body);
    };
    try {
      const takes = accepted(req.headers["accept-encoding"]);
      let chosen = null;
      for (const [encoding, suffix] of [["br", ".br"], ["gzip", ".gz"]]) {
        if (!takes.has(encoding)) continue;
        const stat = await fs.stat(file + suffix).catch(() => null);
        if (stat) { chosen = { encoding, path: file + suffix, stat }; break; }
      }
      if (!chosen) chosen = { encoding: "", path: file, stat: await fs.stat(file) };
      if (!chosen.stat.isFile()) throw new Error("not a file");
      if (chosen.encoding) headers["Content-Encoding"] = chosen.encoding;
      headers["ETag"] = `"${chosen.stat.size.toString(36)}-${Math.floor(chosen.stat.mtimeMs).toString(36)}${chosen.encoding && "-" + chosen.encoding}"`;
      if ((req.headers["if-none-match"] || "").split(",").map((t) => t.trim()).includes(headers["ETag"])) { answer(304, undefined, chosen.encoding); return; }
      answer(200, await fs.readFile(chosen.path), chosen.encoding);
    } catch {
      for (const h of ["Vary", "Cache-Control"]) delete headers[h];
      headers["Content-Type"] = "text/plain";
      answer(404, "not found\n");
    }
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(listenPort, host, () => resolve(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  serve(root, port).catch((e) => {
    console.error(`cannot serve on 127.0.0.1:${port}: ${e.message}`);
    process.exit(1);
  });
}
