// A static server for the web build, on the loopback address only: `tools/web --serve`
// and the browser test use it. Usage: node serve.mjs DIR [PORT]  (PORT 0 picks a free
// one). Prints "serving http://127.0.0.1:PORT/" once it listens. A file's precompressed
// copy (FILE.br, FILE.gz, made by web/pack.py) goes to a browser that accepts it, with
// its Content-Encoding.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

// Only the page and what it loads; the build folder's other files stay private.
const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json',
};

// Preferred first.
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];

// The encodings a request's Accept-Encoding allows (q=0 refuses one).
function accepted(header) {
  const ok = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) ok.add(name);
  }
  return ok;
}

export function startServer(dir, port = 0) {
  const root = resolve(dir);
  const server = createServer(async (req, res) => {
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (path === '/') path = '/index.html';
    const file = normalize(join(root, path));
    const type = TYPES[extname(file)];
    if (!file.startsWith(root + sep) || !type || (req.method !== 'GET' && req.method !== 'HEAD')) {
      res.writeHead(404).end();
      return;
    }
    // A rebuilt game is picked up by a reload.
    const headers = { 'Content-Type': type, 'Cache-Control': 'no-store', 'Vary': 'Accept-Encoding' };
    let body = null;
    const ok = accepted(req.headers['accept-encoding']);
    for (const [name, suffix] of ENCODINGS) {
      if (!ok.has(name)) continue;
      try {
        body = await readFile(file + suffix);
        headers['Content-Encoding'] = name;
        break;
      } catch {
        body = null;
      }
    }
    try {
      if (!body) body = await readFile(file);
    } catch {
      res.writeHead(404).end();
      return;
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => ok(server));
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const [dir = '.', port = '8080'] = process.argv.slice(2);
  const server = await startServer(dir, Number(port));
  console.log(`serving http://127.0.0.1:${server.address().port}/`);
}
