// The game as a page in a real browser: Debian's Chromium, headless, driven by playwright-core, the page served on
// 127.0.0.1 only. Run by scripts/test-web (after scripts/web has built build/web):
//   NODE_PATH=build/web-test/node_modules node --test tests/web/
// The page publishes what it shows as Module.errandsStatus (see app/BrowserMain.cpp).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, mkdirSync, readdirSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createRequire } from 'node:module';
import { serve } from '../../scripts/web-serve.mjs';

const require = createRequire(resolve(process.env.ERRANDS_WEB_TEST_MODULES || 'build/web-test/node_modules') + '/');
const { chromium } = require('playwright-core');
const { PNG } = require('pngjs');

const WEB = process.env.ERRANDS_WEB_DIR || 'build/web';
const ARTIFACTS = process.env.ERRANDS_WEB_ARTIFACTS || 'build/web-test/artifacts';
const BROWSER = process.env.ERRANDS_CHROMIUM || '/usr/bin/chromium';
// Software WebGL: the only GPU headless Chromium has here.
const ARGS = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--autoplay-policy=no-user-gesture-required'];

let server;
let base;
let profile;

before(async () => {
    server = await serve(WEB, 0);
    base = `http://127.0.0.1:${server.address().port}/`;
    profile = mkdtempSync(join(tmpdir(), 'errands-profile-'));
    mkdirSync(ARTIFACTS, { recursive: true });
});

after(() => {
    server?.close();
    if (profile) {
        rmSync(profile, { recursive: true, force: true });
    }
});

// A browser process of its own on the test's profile (so IndexedDB outlives it), with one page.
async function open(options = {}) {
    const context = await chromium.launchPersistentContext(options.profile ?? profile, {
        executablePath: BROWSER,
        headless: true,
        args: ARGS,
        viewport: options.viewport ?? { width: 1280, height: 720 },
        hasTouch: options.touch ?? false,
        isMobile: options.touch ?? false,
    });
    const page = context.pages()[0] ?? (await context.newPage());
    const log = [];
    page.on('console', (m) => log.push(m.text()));
    page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
    return { context, page, log };
}

// Every process on the profile `dir`, and whether it is the browser's main one (the others carry --type=).
function browserProcesses(dir) {
    const found = [];
    for (const pid of readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
        try {
            const args = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0');
            if (args.includes(`--user-data-dir=${dir}`)) {
                found.push({ pid: Number(pid), main: !args.some((a) => a.startsWith('--type=')) });
            }
        } catch {
            // gone meanwhile
        }
    }
    return found;
}

// A crash of the browser this test started (its profile is the test's own): SIGKILL to its main process and to
// every helper process, the storage service that writes IndexedDB included, then a wait until all are gone, so
// the next browser does not meet a dying one still holding the profile's databases.
async function killBrowser(dir) {
    const running = browserProcesses(dir);
    assert.equal(running.filter((p) => p.main).length, 1, `one browser process on ${dir}, found ${JSON.stringify(running)}`);
    for (const p of [...running].sort((a, b) => b.main - a.main)) {
        try {
            process.kill(p.pid, 'SIGKILL');
        } catch {
            // it ended on its own
        }
    }
    const end = Date.now() + 10000;
    while (browserProcesses(dir).length > 0) {
        assert.ok(Date.now() < end, `browser processes on ${dir} still running 10 s after SIGKILL`);
        await new Promise((r) => setTimeout(r, 50));
    }
}

async function status(page) {
    const text = await page.evaluate(() => (window.Module && Module.errandsStatus) || null);
    return text ? JSON.parse(text) : null;
}

// Waits until `check(status)` holds; fails with the last status and the page's log.
async function waitFor(session, what, check, seconds = 60) {
    const end = Date.now() + seconds * 1000;
    let last = null;
    while (Date.now() < end) {
        last = await status(session.page);
        if (last && check(last)) {
            return last;
        }
        await session.page.waitForTimeout(100);
    }
    const brief = last ? { ...last, buttons: last.buttons?.map((b) => b.path) } : null;
    assert.fail(`${what}: not within ${seconds} s\nstatus: ${JSON.stringify(brief)}\nlog:\n${session.log.slice(-30).join('\n')}`);
}

const button = (s, path) => s.buttons.find((b) => b.path === path);
const errorLines = (session) => session.log.filter((l) => l.startsWith('[error]') || l.startsWith('page error'));

// Where a HUD point (canvas CSS pixels) is on the page.
async function onPage(page, x, y) {
    const box = await page.locator('#canvas').boundingBox();
    return { x: box.x + x, y: box.y + y };
}

test('the main menu shows Play where its rect says, and Play leads to the level selection', async () => {
    const session = await open();
    try {
        const started = Date.now();
        // How the page's code and data came: gzipped, and (asked for by their hash) to be kept for good.
        const answers = {};
        session.page.on('response', async (r) => {
            const name = new URL(r.url()).pathname.slice(1) || 'index.html';
            answers[name] = { query: new URL(r.url()).search, headers: await r.allHeaders() };
        });
        await session.page.goto(base);
        const menu = await waitFor(session, 'the main menu with its Play button', (s) =>
            s.scene === 'Main Menu' && button(s, 'Canvas/Play'));
        const firstFrame = await session.page.evaluate(() => Module.errandsFirstFrame);
        console.log(`first frame ${Math.round(firstFrame)} ms after navigation (${Date.now() - started} ms to the menu)`);
        // The Play button's fill is the HUD's button colour: look at the screenshot's pixels inside its rect.
        await session.page.waitForTimeout(500);
        const play = button(await status(session.page), 'Canvas/Play');
        const shot = await session.page.screenshot({ path: join(ARTIFACTS, 'menu-1280x720.png') });
        const at = await onPage(session.page, play.x + play.width * 0.12, play.y + play.height * 0.5);
        const outside = await onPage(session.page, play.x + play.width * 0.5, play.y - play.height * 0.6);
        const inside = pixel(shot, at.x, at.y);
        const around = pixel(shot, outside.x, outside.y);
        // kButtonFill is (0.98, 0.71, 0.23): orange.
        assert.ok(Math.abs(inside[0] - 250) < 30 && Math.abs(inside[1] - 181) < 30 && Math.abs(inside[2] - 59) < 40,
            `the Play button's pixels at ${JSON.stringify(at)} are ${inside}, not the button's orange`);
        assert.ok(Math.abs(around[0] - inside[0]) + Math.abs(around[1] - inside[1]) + Math.abs(around[2] - inside[2]) > 60,
            `above the Play button (${around}) looks like the button (${inside})`);

        const centre = await onPage(session.page, play.x + play.width / 2, play.y + play.height / 2);
        await session.page.mouse.click(centre.x, centre.y);
        await waitFor(session, 'the level selection after clicking Play', (s) => s.scene === 'Level Selection');
        assert.ok(menu.fps >= 0);
        for (const name of ['errands.wasm', 'errands.data', 'errands.js', 'errands-data.js']) {
            const answer = answers[name];
            assert.ok(answer, `the page never asked for ${name}: ${Object.keys(answers)}`);
            assert.match(answer.query, /^\?v=[0-9a-f]{16}$/, name);
            assert.equal(answer.headers['content-encoding'], 'gzip', name);
            assert.equal(answer.headers['cache-control'], 'public, max-age=31536000, immutable', name);
        }
        assert.equal(answers['index.html'].headers['cache-control'], 'no-cache');
        assert.deepEqual(errorLines(session), []);
    } finally {
        await session.context.close();
    }
});

test('the autoplay plays errand 0 to its completion panel; after a killed browser a new one, its code arriving late, finds errand 1 unlocked', async () => {
    let session = await open();
    try {
        await session.page.goto(`${base}?autoplay-last=0`);
        const done = await waitFor(session, 'the autoplay through errand 0', (s) => s.autoplay.code !== undefined, 240);
        assert.equal(done.autoplay.code, 0, `the autoplay failed:\n${done.autoplay.lines.join('\n')}`);
        assert.ok(done.autoplay.lines.some((l) => /^activity 0 .*: completed in/.test(l)),
            `no completed errand 0 in:\n${done.autoplay.lines.join('\n')}`);
        // Saved means the copy to IndexedDB has called back; from then on even a killed browser keeps it.
        await waitFor(session, 'the saves synced', (s) => s.saves.written > 0 && s.saves.synced === s.saves.written);
        await killBrowser(profile);
    } finally {
        await session.context.close().catch(() => {});
    }

    session = await open();
    try {
        // The game's code arrives well after IndexedDB has read the saves: they must still be loaded.
        await session.page.route(/\/errands\.wasm(\?|$)/, async (route) => {
            await new Promise((r) => setTimeout(r, 3000));
            await route.continue();
        });
        await session.page.goto(base);
        // Meanwhile the page shows how much has come: the data, not the code yet, of both together.
        const sizes = JSON.parse(readFileSync(join(WEB, 'index.html'), 'utf8').match(/var built = (\{.*\});/)[1]);
        const total = (sizes['errands.wasm'].size + sizes['errands.data'].size) / 1e6;
        const waiting = await session.page.waitForFunction((t) => {
            const m = /^(\d+\.\d) \/ (\d+\.\d) MB$/.exec(document.getElementById('bytes').textContent);
            return m && Number(m[1]) > 0 && m[2] === t && { bytes: m[0], bar: document.getElementById('bar-fill').style.width };
        }, total.toFixed(1), { timeout: 20000 });
        const shown = await waiting.jsonValue();
        const share = parseFloat(shown.bar);
        assert.ok(share > 0 && share < 100, `the bar at ${shown.bar} while the code is held back (${shown.bytes})`);
        assert.ok(await session.page.locator('#bar').isVisible(), 'no progress bar');
        let s = await waitFor(session, 'the main menu', (st) => st.scene === 'Main Menu' && button(st, 'Canvas/Play'));
        const play = button(s, 'Canvas/Play');
        const centre = await onPage(session.page, play.x + play.width / 2, play.y + play.height / 2);
        await session.page.mouse.click(centre.x, centre.y);
        // The tiles take clicks once the screen has set them up (errand 0's is always open) and nothing covers it.
        s = await waitFor(session, 'the level selection, ready for clicks', (st) => st.scene === 'Level Selection' &&
            st.buttons.some((b) => /Level 2$/.test(b.path)) &&
            st.buttons.some((b) => /Levels\/Level 1$/.test(b.path) && b.interactable));
        await session.page.screenshot({ path: join(ARTIFACTS, 'levels-after-errand-0.png') });
        const levels = s.buttons.filter((b) => /Levels\/Level \d+$/.test(b.path));
        const level = (n) => levels.find((b) => b.path.endsWith(`Level ${n}`));
        assert.ok(level(1)?.interactable && level(2)?.interactable,
            `errand 1 (Level 2) is not unlocked: ${JSON.stringify(levels)}\nlog:\n${session.log.join('\n')}`);
        assert.ok(!level(3)?.interactable, `errand 2 (Level 3) is unlocked too early: ${JSON.stringify(levels)}`);
        assert.deepEqual(errorLines(session), []);
    } finally {
        await session.context.close();
    }
});

// Clicks the middle of the first button whose path ends with `suffix` and that takes clicks.
async function clickButton(session, suffix) {
    const s = await waitFor(session, `a button ${suffix} that takes clicks`, (st) =>
        st.buttons.some((b) => b.path.endsWith(suffix) && b.interactable), 30);
    const b = s.buttons.find((x) => x.path.endsWith(suffix) && x.interactable);
    const p = await onPage(session.page, b.x + b.width / 2, b.y + b.height / 2);
    await session.page.mouse.click(p.x, p.y);
}

const musicLabel = (s) => Object.entries(s.labels ?? {}).find(([path]) => path.endsWith('/Music'))?.[1];

test('two tabs of one profile each save, and a reload holds both: the tab opened first never puts back what the other saved', async () => {
    const own = mkdtempSync(join(tmpdir(), 'errands-tabs-'));
    const first = await open({ profile: own });
    try {
        await first.page.goto(base);
        await waitFor(first, 'the first tab\'s main menu', (s) => s.scene === 'Main Menu' && button(s, 'Canvas/Play'));

        // A second tab on the same profile plays errand 0, which unlocks errand 1.
        const second = { page: await first.context.newPage(), log: [] };
        second.page.on('console', (m) => second.log.push(m.text()));
        await second.page.bringToFront();
        await second.page.goto(`${base}?autoplay-last=0`);
        const done = await waitFor(second, 'the second tab\'s autoplay through errand 0', (s) => s.autoplay.code !== undefined, 240);
        assert.equal(done.autoplay.code, 0, `the autoplay failed:\n${done.autoplay.lines.join('\n')}`);
        await waitFor(second, 'the second tab\'s saves kept', (s) => s.saves.written > 0 && s.saves.synced === s.saves.written);

        // Then the first tab, still on what it read at its start, saves too: the music a step down.
        await first.page.bringToFront();
        await clickButton(first, 'Open Options');
        await waitFor(first, 'the options panel', (s) => musicLabel(s) === 'Music volume: 80%');
        await clickButton(first, '/Music Down');
        await waitFor(first, 'the first tab\'s save kept', (s) =>
            musicLabel(s) === 'Music volume: 70%' && s.saves.synced === s.saves.written);
        await second.page.close();

        // A reload holds both.
        await first.page.reload();
        await waitFor(first, 'the main menu after the reload', (s) => s.scene === 'Main Menu' && button(s, 'Canvas/Play'));
        await clickButton(first, 'Open Options');
        const options = await waitFor(first, 'the options panel after the reload', (s) => musicLabel(s) !== undefined);
        assert.equal(musicLabel(options), 'Music volume: 70%', 'the first tab\'s save is lost');
        await first.page.goto(base);
        await waitFor(first, 'the main menu', (s) => s.scene === 'Main Menu' && button(s, 'Canvas/Play'));
        await clickButton(first, 'Canvas/Play');
        const s = await waitFor(first, 'the level selection, ready for clicks', (st) => st.scene === 'Level Selection' &&
            st.buttons.some((b) => /Level 2$/.test(b.path)) &&
            st.buttons.some((b) => /Levels\/Level 1$/.test(b.path) && b.interactable));
        const level2 = s.buttons.find((b) => /Levels\/Level 2$/.test(b.path));
        assert.ok(level2?.interactable, `the second tab's errand 1 (Level 2) is locked again: ${JSON.stringify(level2)}`);
        assert.deepEqual(errorLines(first), []);
    } finally {
        await first.context.close();
        rmSync(own, { recursive: true, force: true });
    }
});

test('the page links the game\'s licence and the third-party notices, and serves both', async () => {
    const session = await open();
    try {
        await session.page.goto(base);
        for (const [name, text] of [['LICENSE.txt', 'MIT License'], ['THIRD-PARTY-NOTICES.txt', 'DejaVu']]) {
            const link = session.page.locator(`#notices a[href="${name}"]`);
            assert.equal(await link.count(), 1, `no link to ${name}`);
            const response = await session.page.request.get(base + name);
            assert.equal(response.status(), 200, name);
            assert.ok((await response.text()).includes(text), `${name} does not say ${text}`);
        }
    } finally {
        await session.context.close();
    }
});

test('a page that cannot start says so, with the reason, instead of a black box', async () => {
    const session = await open();
    try {
        await session.page.goto(`${base}?scene=No%20Such%20Scene`);
        await session.page.waitForFunction(() => /could not start/.test(document.getElementById('loading').textContent),
            null, { timeout: 30000 });
        const text = await session.page.locator('#loading').textContent();
        assert.match(text, /no scene "No Such Scene"/, `${text}\nlog:\n${session.log.join('\n')}`);
        assert.ok(await session.page.locator('#loading').isVisible(), 'the message is hidden');
    } finally {
        await session.context.close();
    }
});

test('saves the browser cannot give back are reported in the log, and the game still starts', async () => {
    const own = mkdtempSync(join(tmpdir(), 'errands-profile-'));
    const session = await open({ profile: own });
    try {
        // Kept store files whose contents are not bytes, written straight into the page's IndexedDB.
        await session.page.goto(`${base}nothing-here`);
        await session.page.evaluate(() => new Promise((done, fail) => {
            const request = indexedDB.open('/saves', 21); // the version emscripten's IndexedDB file system opens
            request.onupgradeneeded = () => {
                request.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
            };
            request.onerror = () => fail(request.error);
            request.onsuccess = () => {
                const tx = request.result.transaction(['FILE_DATA'], 'readwrite');
                for (const name of ['prefs.sqlite', 'prefs.sqlite-wal', 'prefs.sqlite-shm']) {
                    tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100666, contents: 42 }, `/saves/${name}`);
                }
                tx.oncomplete = () => {
                    request.result.close();
                    done();
                };
                tx.onerror = () => fail(tx.error);
            };
        }));
        await session.page.goto(base);
        await waitFor(session, 'the main menu', (s) => s.scene === 'Main Menu' && button(s, 'Canvas/Play'));
        const errors = errorLines(session);
        assert.ok(errors.some((l) => /saved progress could not be loaded/.test(l)), `no such error line in:\n${session.log.join('\n')}`);
    } finally {
        await session.context.close();
        rmSync(own, { recursive: true, force: true });
    }
});

// Into the errand at 1280x720, past its opening cutscenes (clicking Skip), until she can walk.
async function intoErrand(session) {
    await session.page.goto(`${base}?scene=Game%20Play&activity=0`);
    const end = Date.now() + 60000;
    let s = null;
    let calm = 0;
    while (Date.now() < end) {
        s = await status(session.page);
        // Ready once she has been walkable, with no cutscene to skip, for a few looks in a row.
        const ready = s && s.player && button(s, 'HUD/Controls/Walk/Run') && !button(s, 'HUD/Cutscene Bar/Skip');
        calm = ready ? calm + 1 : 0;
        if (calm >= 4) {
            return s;
        }
        const skip = s && button(s, 'HUD/Cutscene Bar/Skip');
        if (skip) {
            const p = await onPage(session.page, skip.x + skip.width / 2, skip.y + skip.height / 2);
            await session.page.mouse.click(p.x, p.y);
        }
        await session.page.waitForTimeout(500);
    }
    assert.fail(`the errand never let her walk: ${JSON.stringify(s && { ...s, buttons: s.buttons.map((b) => b.path) })}`);
}

const distance = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);

test('the Models scene draws its models under WebGL 2, the walking figure skinned on the GPU', async () => {
    const session = await open();
    try {
        await session.page.goto(`${base}?scene=Models`);
        await waitFor(session, 'the Models scene', (s) => s.scene === 'Models');
        await session.page.waitForTimeout(1500);
        const shot = await session.page.screenshot({ path: join(ARTIFACTS, 'models-1280x720.png') });
        // The figure's teal shirt, where the desktop window draws it (its chest moves little as it walks).
        const chest = await onPage(session.page, 930, 300);
        const [r, g, b] = pixel(shot, chest.x, chest.y);
        assert.ok(g > r + 30 && b > r + 30, `the figure's chest at ${JSON.stringify(chest)} is ${[r, g, b]}, not its teal`);
        assert.deepEqual(errorLines(session), []);
    } finally {
        await session.context.close();
    }
});

test('the keyboard and a gamepad walk the mother', async () => {
    const session = await open();
    try {
        // A standard-mapping gamepad as the browser's Gamepad API reports one; its stick is moved below.
        await session.context.addInitScript(() => {
            const pad = { id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
                timestamp: 1, axes: [0, 0, 0, 0],
                buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
            window.errandsTestPad = pad;
            navigator.getGamepads = () => [pad];
        });
        let s = await intoErrand(session);

        await session.page.locator('#canvas').focus();
        let from = s.player;
        await session.page.keyboard.down('w');
        await session.page.waitForTimeout(1500);
        s = await status(session.page);
        await session.page.keyboard.up('w');
        assert.ok(distance(from, s.player) > 0.3, `W did not walk her: ${from} -> ${s.player}`);

        await session.page.evaluate(() => {
            const e = new Event('gamepadconnected');
            e.gamepad = window.errandsTestPad;
            window.dispatchEvent(e);
        });
        await session.page.waitForTimeout(500);
        from = (await status(session.page)).player;
        // A resting stick reports a little noise first, as real ones do (SDL takes the first value it sees as the
        // stick's rest), then it is pushed up.
        await session.page.evaluate(() => {
            window.errandsTestPad.axes[1] = 0.01;
            window.errandsTestPad.timestamp += 1;
        });
        await session.page.waitForTimeout(300);
        await session.page.evaluate(() => {
            window.errandsTestPad.axes[1] = -1;
            window.errandsTestPad.timestamp += 1;
        });
        s = await waitFor(session, 'the gamepad stick pushed up', (st) => st.axes.Vertical > 0.5, 10);

        await session.page.waitForTimeout(1500);
        s = await status(session.page);
        assert.ok(distance(from, s.player) > 0.3, `the gamepad did not walk her: ${from} -> ${s.player}`);
        await session.page.evaluate(() => {
            window.errandsTestPad.axes[1] = 0;
            window.errandsTestPad.timestamp += 1;
        });
        await waitFor(session, 'the gamepad stick let go', (st) => Math.abs(st.axes.Vertical) < 0.1, 10);
        // The town drawn, with every shader of the renderer compiled for WebGL.
        assert.deepEqual(errorLines(session), []);
        await session.page.screenshot({ path: join(ARTIFACTS, 'errand-0-1280x720.png') });
    } finally {
        await session.context.close();
    }
});

// Touches through the DevTools protocol, finger by finger, as a phone sends them: touchStart and touchMove list
// the points down, touchEnd the points that lift.
async function touches(cdp, type, points) {
    await cdp.send('Input.dispatchTouchEvent', {
        type,
        touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id, radiusX: 4, radiusY: 4, force: 1 })),
    });
}

for (const viewport of [{ width: 844, height: 390 }, { width: 390, height: 844 }]) {
    test(`on a ${viewport.width}x${viewport.height} touch screen a finger on the stick walks the mother while another taps pause, which takes the stick`, async () => {
        const touchProfile = mkdtempSync(join(tmpdir(), 'errands-touch-'));
        const session = await open({ profile: touchProfile, viewport, touch: true });
        try {
            await session.page.goto(`${base}?scene=Game%20Play&activity=0`);
            const cdp = await session.context.newCDPSession(session.page);
            // Skips the opening cutscenes by tapping their Skip button, until the stick is there.
            let s = await waitFor(session, 'the errand with its Skip button', (st) =>
                st.scene === 'Game Play' && button(st, 'HUD/Cutscene Bar/Skip'));
            const end = Date.now() + 60000;
            while (Date.now() < end) {
                s = await status(session.page);
                if (s.joystick && button(s, 'HUD/Controls/Walk/Run') && s.player) {
                    break;
                }
                const skip = button(s, 'HUD/Cutscene Bar/Skip');
                if (skip) {
                    const p = await onPage(session.page, skip.x + skip.width / 2, skip.y + skip.height / 2);
                    await session.page.touchscreen.tap(p.x, p.y);
                } else {
                    // The stick shows once a touch was seen: touch the world.
                    const p = await onPage(session.page, 5, 5);
                    await session.page.touchscreen.tap(p.x + 200, p.y + 20);
                }
                await session.page.waitForTimeout(700);
            }
            assert.ok(s.joystick && s.player, `no stick or mother: ${JSON.stringify({ ...s, buttons: s.buttons.map((b) => b.path) })}`);
            await session.page.screenshot({ path: join(ARTIFACTS, `touch-${viewport.width}x${viewport.height}.png`) });

            const stick = await onPage(session.page, s.joystick.x + s.joystick.width / 2, s.joystick.y + s.joystick.height / 2);
            const r = s.joystick.width / 2;
            const walkFrom = s.player;
            await touches(cdp, 'touchStart', [{ ...stick, id: 1 }]);
            await touches(cdp, 'touchMove', [{ x: stick.x, y: stick.y - r * 0.9, id: 1 }]);
            const held = async (ms) => {
                const steps = Math.ceil(ms / 100);
                for (let i = 0; i < steps; ++i) {
                    await session.page.waitForTimeout(100);
                    // Some browsers only keep a touch alive while it moves a little.
                    await touches(cdp, 'touchMove', [{ x: stick.x + (i % 2), y: stick.y - r * 0.9, id: 1 }]);
                }
            };
            await held(1500);
            let now = await status(session.page);
            assert.ok(distance(walkFrom, now.player) > 0.3,
                `the mother did not move under the stick: ${walkFrom} -> ${now.player}\n${session.log.slice(-20).join('\n')}`);
            assert.ok(now.axes.Vertical > 0.5, `the stick pushed up reads ${JSON.stringify(now.axes)}`);

            // A second finger taps the pause button while the first still holds the stick.
            const pause = button(now, 'HUD/Hud/Pause');
            assert.ok(pause, 'no pause button');
            const pauseAt = await onPage(session.page, pause.x + pause.width / 2, pause.y + pause.height / 2);
            const stickNow = { x: stick.x, y: stick.y - r * 0.9, id: 1 };
            await touches(cdp, 'touchStart', [stickNow, { ...pauseAt, id: 2 }]);
            await session.page.waitForTimeout(150);
            // touchEnd names the points that lift.
            await touches(cdp, 'touchEnd', [{ ...pauseAt, id: 2 }]);
            now = await waitFor(session, 'the pause panel after the second finger\'s tap', (st) =>
                button(st, 'HUD/Panels/Pause/Resume'), 20);
            await session.page.screenshot({ path: join(ARTIFACTS, `touch-paused-${viewport.width}x${viewport.height}.png`) });
            // The pause panel is modal: the stick under it no longer walks her, though the first finger still holds.
            now = await waitFor(session, 'the stick quiet under the pause panel', (st) => st.axes.Vertical === 0, 10);
            await touches(cdp, 'touchEnd', [stickNow]);
        } finally {
            await session.context.close();
            rmSync(touchProfile, { recursive: true, force: true });
        }
    });
}

// The pixel of a PNG screenshot at page point (x, y) as [r, g, b].
function pixel(png, x, y) {
    const image = PNG.sync.read(png);
    const px = Math.round(x), py = Math.round(y);
    const i = (py * image.width + px) * 4;
    return [image.data[i], image.data[i + 1], image.data[i + 2]];
}
