// Serves a folder on 127.0.0.1 only (never another address): node scripts/web-serve.mjs DIR [PORT]. Port 0 picks a
// free one. Prints "serving DIR at http://127.0.0.1:PORT/" once it listens. Also used by the browser tests.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const types = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
    '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
};

export function serve(dir, port = 0) {
    const root = resolve(dir);
    const server = createServer(async (req, res) => {
        const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
        const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
        if (file !== root && !file.startsWith(root + sep)) {
            res.writeHead(403).end();
            return;
        }
        try {
            const body = await readFile(file);
            res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
                                 'Cache-Control': 'no-cache' });
            res.end(body);
        } catch {
            res.writeHead(404).end('not found');
        }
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
