// How the page tests, benchmarks and picture scripts start Debian's Chromium: found on the
// PATH (or CHROMIUM), with no background traffic (this machine's network is closed) and
// --no-sandbox only where the sandbox cannot run, as root.
import fs from "node:fs";
import path from "node:path";

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter))
    for (const name of ["chromium", "chromium-browser"]) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  throw new Error("no chromium on PATH (scripts/setup_web.sh installs it), nor CHROMIUM set");
}

export const flags = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];
if (process.getuid?.() === 0) flags.push("--no-sandbox");
