// The page's server (scripts/web-serve.mjs) on a small folder of its own: what it compresses, what browsers may
// keep, and what it refuses. Run by scripts/test-web beside the browser test.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gunzipSync } from 'node:zlib';
import { serve, contentHash, immutable, revalidate } from '../../scripts/web-serve.mjs';

let dir;
let server;
let port;
const page = '<!doctype html><title>page</title>' + '<p>Family Errands</p>'.repeat(200);
const code = Buffer.from(Array.from({ length: 20000 }, (_, i) => i % 7));
const picture = Buffer.from('\x89PNG not really, but not to be compressed again');

before(async () => {
    dir = mkdtempSync(join(tmpdir(), 'errands-serve-'));
    writeFileSync(join(dir, 'index.html'), page);
    writeFileSync(join(dir, 'game.wasm'), code);
    writeFileSync(join(dir, 'logo.png'), picture);
    mkdirSync(join(dir, 'sub'));
    server = await serve(dir, 0);
    port = server.address().port;
});

after(() => {
    server?.close();
    rmSync(dir, { recursive: true, force: true });
});

// The raw answer (no decompression): status, headers and body bytes.
function get(path, headers = {}) {
    return new Promise((ok, fail) => {
        const req = request({ host: '127.0.0.1', port, path, headers }, (res) => {
            const chunks = [];
            res.on('data', (c) => chunks.push(c));
            res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
        });
        req.on('error', fail);
        req.end();
    });
}

const gzip = { 'Accept-Encoding': 'gzip, deflate, br' };

test('text and code go out gzipped to a browser that takes gzip, and as they are to one that does not', async () => {
    for (const [path, body, accepts, gzipped] of [
        ['/', Buffer.from(page), gzip, true],
        ['/game.wasm', code, gzip, true],
        ['/game.wasm', code, {}, false],
        ['/game.wasm', code, { 'Accept-Encoding': 'identity' }, false],
        ['/logo.png', picture, gzip, false],
    ]) {
        const res = await get(path, accepts);
        assert.equal(res.status, 200, path);
        assert.equal(res.headers['content-encoding'], gzipped ? 'gzip' : undefined, `${path} with ${JSON.stringify(accepts)}`);
        assert.equal(Number(res.headers['content-length']), res.body.length, path);
        assert.deepEqual(gzipped ? gunzipSync(res.body) : res.body, body, path);
        if (gzipped) {
            assert.ok(res.body.length < body.length / 4, `${path}: ${res.body.length} bytes gzipped of ${body.length}`);
            assert.match(res.headers.vary, /Accept-Encoding/, path);
        }
    }
});

test('an address holding its content\'s hash is kept for good; the page and everything else is revalidated', async () => {
    const hash = contentHash(code);
    for (const [path, cache] of [
        ['/', revalidate],
        ['/index.html', revalidate],
        ['/game.wasm', revalidate],
        [`/game.wasm?v=${hash}`, immutable],
        // A page older or newer than the file: its hash is not this content's, so nothing stale is pinned.
        ['/game.wasm?v=0123456789abcdef', revalidate],
        [`/index.html?v=${hash}`, revalidate],
    ]) {
        const res = await get(path, gzip);
        assert.equal(res.status, 200, path);
        assert.equal(res.headers['cache-control'], cache, path);
    }
    const first = await get('/game.wasm');
    assert.equal(first.headers.etag, `"${hash}"`);
    for (const [tag, status] of [[first.headers.etag, 304], [`W/${first.headers.etag}`, 304], ['"stale"', 200]]) {
        const again = await get('/game.wasm', { ...gzip, 'If-None-Match': tag });
        assert.equal(again.status, status, `If-None-Match ${tag}`);
        assert.equal(again.body.length, status === 304 ? 0 : again.body.length);
    }
    // A changed file has a new hash at once.
    writeFileSync(join(dir, 'game.wasm'), Buffer.concat([code, Buffer.from([1])]));
    const changed = await get('/game.wasm', { 'If-None-Match': first.headers.etag });
    assert.equal(changed.status, 200);
    assert.notEqual(changed.headers.etag, first.headers.etag);
});

test('nothing outside the folder is served, and what is not there is a 404', async () => {
    // The address's own dots are resolved by URL parsing (and stay inside); encoded slashes would leave it.
    for (const [path, status] of [['/../../etc/passwd', 404], ['/..%2f..%2f..%2fetc%2fpasswd', 403], ['/nothing', 404],
        ['/sub', 404], ['/%E0%A4%A', 400]]) {
        assert.equal((await get(path)).status, status, path);
    }
});
