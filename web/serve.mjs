// SPDX-License-Identifier: GPL-3.0-or-later
// A static server for trying the built page on this machine, as a static host serves it: the
// right types, Last-Modified from the files' dates (answered with 304 when unchanged), and text
// and the module compressed with Brotli or gzip as the browser accepts. Node's own modules only.
//
//   node web/serve.mjs SITE_DIR [PORT] [--host HOST]     (port 8000; 0 lets the system choose)
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};
const kCompressed = new Set(['.html', '.js', '.mjs', '.css', '.json', '.webmanifest', '.svg', '.txt', '.wasm']);

export function serve(root, port = 8000, host = '127.0.0.1') {
  const top = resolve(root);
  const compressed = new Map();
  const server = createServer(async (request, response) => {
    try {
      if (request.method !== 'GET' && request.method !== 'HEAD') {
        response.writeHead(405, { Allow: 'GET, HEAD' }).end();
        return;
      }
      let path = decodeURIComponent(new URL(request.url, 'http://host').pathname);
      path = normalize(join(top, path));
      if (path !== top && !path.startsWith(top + sep)) {
        response.writeHead(403).end();
        return;
      }
      let info = await stat(path).catch(() => null);
      if (info?.isDirectory()) {
        if (!request.url.split('?')[0].endsWith('/')) {
          response.writeHead(301, { Location: `${request.url.split('?')[0]}/` }).end();
          return;
        }
        path = join(path, 'index.html');
        info = await stat(path).catch(() => null);
      }
      if (info === null || !info.isFile()) {
        response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('Not found\n');
        return;
      }
      const modified = new Date(Math.floor(info.mtimeMs / 1000) * 1000);
      const headers = {
        'Content-Type': kTypes[extname(path)] ?? 'application/octet-stream',
        'Last-Modified': modified.toUTCString(),
        Vary: 'Accept-Encoding',
      };
      const since = Date.parse(request.headers['if-modified-since'] ?? '');
      if (!Number.isNaN(since) && modified.getTime() <= since) {
        response.writeHead(304, headers).end();
        return;
      }
      let body = await readFile(path);
      const accepted = String(request.headers['accept-encoding'] ?? '');
      const encoding = !kCompressed.has(extname(path)) ? null
        : /\bbr\b/.test(accepted) ? 'br' : /\bgzip\b/.test(accepted) ? 'gzip' : null;
      if (encoding !== null) {
        // Compressed once per file version, as a host keeps its compressed copies.
        const key = `${encoding} ${path} ${info.mtimeMs} ${info.size}`;
        if (!compressed.has(key)) {
          compressed.set(key, encoding === 'br'
            ? brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } })
            : gzipSync(body, { level: 9 }));
        }
        body = compressed.get(key);
        headers['Content-Encoding'] = encoding;
      }
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers).end(request.method === 'HEAD' ? undefined : body);
    } catch (error) {
      response.writeHead(500, { 'Content-Type': 'text/plain; charset=utf-8' }).end(`${error.message}\n`);
    }
  });
  return new Promise((resolveServer, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolveServer(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [root, port = '8000'] = process.argv.slice(2).filter((a, i, all) => a !== '--host' && all[i - 1] !== '--host');
  const hostAt = process.argv.indexOf('--host');
  const host = hostAt > 0 ? process.argv[hostAt + 1] : '127.0.0.1';
  if (root === undefined) {
    console.error('usage: node web/serve.mjs SITE_DIR [PORT] [--host HOST]');
    process.exit(2);
  }
  const server = await serve(root, Number(port), host);
  console.log(`serving ${root} at http://${host}:${server.address().port}/`);
}
