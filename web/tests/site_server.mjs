// What the page's browser tests and its memory bench share: a server of a
// built page's folder (for 127.0.0.1; anything outside the folder is a 404)
// and Debian's Chromium (PELLWICK_CHROMIUM, or chromium on PATH).
import { createReadStream, existsSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join } from 'node:path';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };

// An HTTP server of the files in folder, not yet listening.
export function siteServer(folder) {
  return createServer((request, response) => {
    const name = new URL(request.url, 'http://localhost').pathname.replace(/^\/$/, '/index.html');
    const path = join(folder, name);
    if (!path.startsWith(folder) || !existsSync(path) || !statSync(path).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(path)] || 'application/octet-stream' });
    createReadStream(path).pipe(response);
  });
}

export function findChromium() {
  if (process.env.PELLWICK_CHROMIUM) return process.env.PELLWICK_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const path = join(folder, name);
      if (existsSync(path)) return path;
    }
  }
  throw new Error('no chromium on PATH: run scripts/install-deps.sh, or set PELLWICK_CHROMIUM');
}
