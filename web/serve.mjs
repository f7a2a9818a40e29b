// Serves the built web game on 127.0.0.1 only: each file as it is, or its gzip copy where
// there is one and the browser takes it. Usage: node serve.mjs SITE_DIR PORT
import { createServer } from "node:http";
import { promises as fs } from "node:fs";
import path from "node:path";

const [root, port] = [path.resolve(process.argv[2] || "."), Number(process.argv[3] || 8080)];
const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png" };

export function serve(dir, listenPort, host = "127.0.0.1") {
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, "http://localhost");
    let name = decodeURIComponent(url.pathname);
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(dir, path.normalize(name));
    if (!file.startsWith(dir + path.sep)) { res.writeHead(403).end(); return; }
    const headers = { "Content-Type": types[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-cache" };
    try {
      let body;
      if (/\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
        body = await fs.readFile(file + ".gz").catch(() => null);
        if (body) headers["Content-Encoding"] = "gzip";
      }
      body = body || (await fs.readFile(file));
      res.writeHead(200, headers).end(body);
    } catch {
      res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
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
