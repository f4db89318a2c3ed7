// Serves a folder on 127.0.0.1 only (never another address): node scripts/web-serve.mjs DIR [PORT]. Port 0 picks a
// free one. Prints "serving DIR at http://127.0.0.1:PORT/" once it listens. Also used by the browser tests.
//
// Text and code go out gzipped to a browser that accepts it. Every file carries its content's hash as ETag and is
// revalidated (no-cache, answered 304 while unchanged), except when asked for as NAME?v=HASH with the hash of what
// it holds now, as the page asks for its code and data (scripts/web writes their hashes into it): those addresses
// never change content, so the browser keeps them for a year without asking again.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { createHash } from 'node:crypto';
import { gzipSync } from 'node:zlib';
import { extname, join, normalize, resolve, sep } from 'node:path';

const types = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
    '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
    '.txt': 'text/plain; charset=utf-8', '.json': 'application/json',
};
// PNGs are compressed already.
const compressible = new Set(['.html', '.js', '.mjs', '.wasm', '.data', '.txt', '.json']);

export const immutable = 'public, max-age=31536000, immutable';
export const revalidate = 'no-cache';

// Hashes the same way scripts/web does for the page: the first 16 hex digits of the content's SHA-256.
export function contentHash(body) {
    return createHash('sha256').update(body).digest('hex').slice(0, 16);
}

export function serve(dir, port = 0) {
    const root = resolve(dir);
    // Each file read, hashed and (once asked for) compressed once while its size and time stay the same.
    const files = new Map();
    async function load(file) {
        const info = await stat(file);
        if (!info.isFile()) {
            throw new Error('not a file');
        }
        const known = files.get(file);
        if (known && known.mtimeMs === info.mtimeMs && known.size === info.size) {
            return known;
        }
        const body = await readFile(file);
        const entry = { mtimeMs: info.mtimeMs, size: info.size, body, hash: contentHash(body), gzipped: null };
        files.set(file, entry);
        return entry;
    }

    const server = createServer(async (req, res) => {
        const url = new URL(req.url, 'http://127.0.0.1');
        let path;
        try {
            path = decodeURIComponent(url.pathname);
        } catch {
            res.writeHead(400).end();
            return;
        }
        const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
        if (file !== root && !file.startsWith(root + sep)) {
            res.writeHead(403).end();
            return;
        }
        let entry;
        try {
            entry = await load(file);
        } catch {
            res.writeHead(404).end('not found');
            return;
        }
        const ext = extname(file);
        const headers = {
            'Content-Type': types[ext] || 'application/octet-stream',
            'Cache-Control': url.searchParams.get('v') === entry.hash ? immutable : revalidate,
            ETag: `"${entry.hash}"`,
        };
        if (compressible.has(ext)) {
            headers.Vary = 'Accept-Encoding';
        }
        const tags = (req.headers['if-none-match'] || '').split(',').map((t) => t.trim().replace(/^W\//, ''));
        if (tags.includes(headers.ETag) || tags.includes('*')) {
            res.writeHead(304, headers).end();
            return;
        }
        let body = entry.body;
        if (compressible.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
            entry.gzipped ??= gzipSync(entry.body, { level: 9 });
            body = entry.gzipped;
            headers['Content-Encoding'] = 'gzip';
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

if (import.meta.url === `file://${process.argv[1]}`) {
    const dir = process.argv[2] || 'build/web';
    const server = await serve(dir, Number(process.argv[3] || 0));
    console.log(`serving ${dir} at http://127.0.0.1:${server.address().port}/`);
}
