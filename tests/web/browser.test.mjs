// The web build in headless Chromium, as a phone would hold it: a portrait viewport
// with touch. Loads the page, waits for the first frame, swipes up and left with
// touch events, checks through window.parade that the game recognised both and that its
// audio context runs after the tap and is suspended while the page is hidden, switches
// vibration off with a tap, reloads, checks the stored setting survived, and saves a
// screenshot that must not be blank. Then: four screen shapes with their layout, the
// frame interval of a tall phone, a first load over a throttled 3G link, an offline
// start from the service worker and a new build replacing its cache, a hidden page
// standing still, and a forced loss of the WebGL context in mid-level.
//
// Figures (frame interval, load time, bytes) are written to PARADE_WEB_RESULTS as one
// JSON object; they never fail the test, which fails only on a broken feature (the
// machine may be shared, so figures are noisy).
//
// Environment: PARADE_WEB_DIR (the build, default build-web/), PARADE_WEB_SHOT (the
// screenshot, default PARADE_WEB_DIR/web-test/web.png), PARADE_WEB_RESULTS (default
// PARADE_WEB_DIR/web-test/results.json), CHROMIUM (default: chromium on PATH).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startServer } from '../../web/serve.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const buildDir = resolve(process.env.PARADE_WEB_DIR || join(repo, 'build-web'));
const shotPath = resolve(process.env.PARADE_WEB_SHOT || join(buildDir, 'web-test', 'web.png'));
const resultsPath = resolve(process.env.PARADE_WEB_RESULTS || join(buildDir, 'web-test', 'results.json'));
const chromiumPath = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();

// A phone held upright: 390 x 844 CSS pixels at two drawing pixels each.
const PHONE = { width: 390, height: 844 };
// Generous: shaders compile and frames draw on the CPU here.
const LOAD_MS = 120_000;
const FRAMES_MS = 60_000;

const hook = (page, expr) => page.evaluate(expr);

async function waitFrames(page, n) {
  const target = (await hook(page, () => window.parade.frames)) + n;
  await page.waitForFunction((t) => window.parade.frames >= t || window.parade.error, target, { timeout: FRAMES_MS, polling: 'raf' });
  const error = await hook(page, () => window.parade.error);
  assert.equal(error, null, `the game stopped: ${error}`);
}

async function waitReady(page, timeout = LOAD_MS) {
  await page.waitForFunction(() => window.parade && (window.parade.ready || window.parade.error) && window.parade.rendered > 0 || (window.parade && window.parade.error),
    null, { timeout });
  const state = await hook(page, () => ({ ready: window.parade.ready, error: window.parade.error, rendered: window.parade.rendered }));
  assert.equal(state.error, null, `the game did not boot: ${state.error}`);
  assert.ok(state.ready && state.rendered > 0, 'no first frame');
}

// The tap on the start overlay.
async function tapToStart(page, viewport = PHONE) {
  await page.touchscreen.tap(viewport.width / 2, viewport.height / 2);
  await page.waitForFunction(() => window.parade.started, null, { timeout: FRAMES_MS });
}

// A finger swipe over several game frames: the game reads the pointer once per frame,
// so every move must land in a frame of its own.
async function swipe(page, cdp, from, to, steps = 6) {
  const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: p ? [{ x: p.x, y: p.y, id: 1 }] : [] });
  await touch('touchStart', from);
  await waitFrames(page, 2);
  for (let i = 1; i <= steps; ++i) {
    const k = i / steps;
    await touch('touchMove', { x: from.x + (to.x - from.x) * k, y: from.y + (to.y - from.y) * k });
    await waitFrames(page, 1);
  }
  await touch('touchEnd', null);
  await waitFrames(page, 2);
}

async function tapAt(page, cdp, p) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y, id: 2 }] });
  await waitFrames(page, 2);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await waitFrames(page, 2);
}

// Share of the most common colour and the number of distinct colours (4 bits a
// channel) of a PNG, measured by the page itself.
async function pictureStats(page, png) {
  return page.evaluate(async (b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const ctx = canvas.getContext('2d');
    ctx.drawImage(bitmap, 0, 0);
    const data = ctx.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const counts = new Map();
    for (let i = 0; i < data.length; i += 4) {
      const key = ((data[i] >> 4) << 8) | ((data[i + 1] >> 4) << 4) | (data[i + 2] >> 4);
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const top = Math.max(...counts.values());
    return { width: bitmap.width, height: bitmap.height, colours: counts.size, topShare: top / (data.length / 4) };
  }, png.toString('base64'));
}

const LAUNCH_ARGS = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
const launchBrowser = () => chromium.launch({ executablePath: chromiumPath, headless: true, args: LAUNCH_ARGS });

// The page's console and errors, kept for the report of a failed step.
function keepConsole(page, log) {
  page.on('console', (m) => log.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
}

// Steps that share one page or browser: after a failure the later ones are skipped, not
// failed, and the failing one prints the page's last console lines.
function stepsSharingState(log) {
  let broken = null;
  return (name, fn) => it(name, async (t) => {
    if (broken) {
      t.skip(`after: ${broken}`);
      return;
    }
    try {
      await fn();
    } catch (e) {
      broken = name;
      console.log(`--- the page's last console lines ---\n${log.slice(-60).join('\n')}`);
      throw e;
    }
  });
}

describe('the web build in a phone browser', () => {
  let server, browser, context, page, cdp;
  const log = [];
  const step = stepsSharingState(log);

  before(async () => {
    assert.ok(existsSync(join(buildDir, 'index.html')) && existsSync(join(buildDir, 'parade.wasm')),
      `no web build in ${buildDir} (run tools/web)`);
    server = await startServer(buildDir, 0);
    browser = await launchBrowser();
    context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    page = await context.newPage();
    keepConsole(page, log);
    cdp = await context.newCDPSession(page);
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) server.close();
  });

  step('boots and draws the first frame behind the start overlay', async () => {
    await page.goto(`http://127.0.0.1:${server.address().port}/?seed=7`);
    await waitReady(page);
    const canvas = await hook(page, () => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, scrollable: document.scrollingElement.scrollHeight > innerHeight };
    });
    assert.deepEqual(canvas, { w: PHONE.width * 2, h: PHONE.height * 2, scrollable: false });
    await tapToStart(page);
    // The detector ignores swipes for its first second.
    await waitFrames(page, 90);
  });

  step('starts its sound on the tap and suspends it while the page is hidden', async () => {
    await page.waitForFunction(() => window.parade.audio === 'running', null, { timeout: FRAMES_MS });
    // The page leaves the screen as a phone sends it to the background, then comes back.
    const setVisibility = (state) => page.evaluate((s) => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => s });
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => s === 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    }, state);
    await setVisibility('hidden');
    await page.waitForFunction(() => window.parade.audio === 'suspended', null, { timeout: FRAMES_MS });
    await setVisibility('visible');
    await page.waitForFunction(() => window.parade.audio === 'running', null, { timeout: FRAMES_MS });
    await waitFrames(page, 10);
  });

  step('recognises a swipe up and a swipe left made with touch events', async () => {
    const x = PHONE.width / 2, y = PHONE.height * 0.6;
    await swipe(page, cdp, { x, y }, { x, y: y - PHONE.height * 0.3 });
    // The axes keep separate cooldowns; the wait keeps the two swipes clearly apart.
    await waitFrames(page, 70);
    await swipe(page, cdp, { x: x + PHONE.width * 0.25, y }, { x: x - PHONE.width * 0.25, y });
    const swipes = await hook(page, () => window.parade.swipes);
    assert.ok(swipes.includes('up'), `swipes seen: ${JSON.stringify(swipes)}`);
    assert.ok(swipes.includes('left'), `swipes seen: ${JSON.stringify(swipes)}`);
  });

  step('keeps a stored setting across a reload', async () => {
    const before = await hook(page, () => ({ settings: window.parade.settings, button: window.parade.vibrationButton,
      icon: window.parade.vibrationIcon, persistent: window.parade.persistent }));
    assert.ok(before.persistent, 'the settings folder is not backed by IndexedDB');
    assert.ok(before.button, 'the vibration switch is not on screen');
    assert.equal(before.icon, 'on');
    await tapAt(page, cdp, before.button);
    await page.waitForFunction(() => window.parade.settings.Vibration === 1 && window.parade.syncs > 0 && !window.parade.syncPending,
      null, { timeout: FRAMES_MS });
    // What IndexedDB holds for sure: the last finished write-back. A heart saved a
    // moment before the reload may still be on its way, so the game's own values are not
    // the measure; after the reload nothing may be less than what was written back.
    const stored = await hook(page, () => window.parade.synced);
    await page.reload();
    await waitReady(page);
    const after = await hook(page, () => ({ settings: window.parade.settings, icon: window.parade.vibrationIcon }));
    assert.equal(after.settings.Vibration, 1, `settings after the reload: ${JSON.stringify(after.settings)}`);
    assert.equal(after.icon, 'off');
    for (const key of ['LastLevel', 'LevelLoop', 'Hearts'])
      assert.ok((after.settings[key] ?? 0) >= (stored[key] ?? 0),
        `${key} went back across the reload: ${JSON.stringify(stored)} then ${JSON.stringify(after.settings)}`);
  });

  step('draws a picture that is not blank', async () => {
    await tapToStart(page);
    await waitFrames(page, 120);
    const png = await page.screenshot({ type: 'png' });
    mkdirSync(dirname(shotPath), { recursive: true });
    writeFileSync(shotPath, png);
    const stats = await pictureStats(page, png);
    assert.ok(stats.colours >= 24 && stats.topShare < 0.8, `blank-looking picture ${JSON.stringify(stats)} (${shotPath})`);
  });
});

// ---------------------------------------------------------------- phone first

// Screens as players hold them; the first is the tall phone the figures are taken on.
const SHAPES = [
  { name: 'tall phone', width: 390, height: 844, ratio: 3 },
  { name: 'small phone', width: 360, height: 640, ratio: 2 },
  { name: 'tablet', width: 820, height: 1180, ratio: 2 },
  { name: 'landscape phone', width: 844, height: 390, ratio: 3 },
];
const TOP_BAR = ['LevelText', 'ProgressBar', 'HeartIcon', 'HeartsText', 'vibrationButton'];
// The throttled 3G link of the first-load figure: 1.6 Mbit/s down, 150 ms.
const THREE_G = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };
const FIGURE_SECONDS = 10;

const results = {
  fps_p50: null, frame_ms_p50: null, frame_ms_p90: null, scene_scale_p50: null, min_scene_scale: null,
  load_3g_s: null, first_load_bytes: null, offline_start: false, new_build_replaces_cache: false,
  context_restored: false, hidden_pauses: false, shapes: {},
  frame_cpu_ms_p50: null, frame_cpu_ms_p99: null, frame_cpu_level: null,
};
// Written once every suite of this file has run.
after(() => {
  mkdirSync(dirname(resultsPath), { recursive: true });
  writeFileSync(resultsPath, JSON.stringify(results) + '\n');
});

const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : null;
};
const quantile = (v, q) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(s.length * q))] : null;
};

// Every box of the interface inside the canvas and the top bar in its top 15 %; the
// rects are drawing pixels from the canvas's bottom-left corner.
function checkTopBar(rects, w, h, where) {
  for (const name of TOP_BAR) {
    const r = rects[name];
    assert.ok(r, `${where}: no ${name} on screen: ${JSON.stringify(rects)}`);
    assert.ok(r[1] >= 0.85 * h - 0.5 && r[1] + r[3] <= h + 0.5 && r[0] >= -0.5 && r[0] + r[2] <= w + 0.5,
      `${where}: ${name} at ${JSON.stringify(r)} is not in the top 15 % of ${w}x${h}`);
  }
}

describe('the web build on any screen, offline, and after a lost context', () => {
  let server, browser, servedDir;
  const log = [];
  const step = stepsSharingState(log);
  const url = (query = '') => `http://127.0.0.1:${server.address().port}/${query}`;

  async function open(viewport, ratio, options = {}) {
    const context = await browser.newContext({ viewport, deviceScaleFactor: ratio, isMobile: true, hasTouch: true, ...options });
    const page = await context.newPage();
    keepConsole(page, log);
    return { context, page };
  }

  before(async () => {
    // A copy of the build: the offline step makes a "new build" of it.
    servedDir = mkdtempSync(join(tmpdir(), 'parade-web-'));
    cpSync(buildDir, servedDir, { recursive: true, filter: (src) => !/[/\\](host|third_party|CMakeFiles|pack|project|web-include|web-test)$/.test(src) });
    server = await startServer(servedDir, 0);
    browser = await launchBrowser();
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) server.close();
    if (servedDir) rmSync(servedDir, { recursive: true, force: true });
  });

  for (const shape of SHAPES) {
    step(`lays the interface out on a ${shape.name} (${shape.width} x ${shape.height})`, async () => {
      const viewport = { width: shape.width, height: shape.height };
      const { context, page } = await open(viewport, shape.ratio, { serviceWorkers: 'block' });
      try {
        // The bot plays, four game frames a drawn one, so the end screen comes soon.
        await page.goto(url('?seed=7&autoplay=1&speed=4'));
        await waitReady(page);
        await tapToStart(page, viewport);
        await waitFrames(page, 60);
        const size = await hook(page, () => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
        assert.deepEqual(size, [Math.round(shape.width * Math.min(shape.ratio, 2)), Math.round(shape.height * Math.min(shape.ratio, 2))],
          'the canvas does not fill the window');
        checkTopBar(await hook(page, () => window.parade.uiRects()), size[0], size[1], shape.name);
        const file = join(buildDir, 'web-test', `shape-${shape.width}x${shape.height}.png`);
        mkdirSync(dirname(file), { recursive: true });
        const png = await page.screenshot({ type: 'png' });
        writeFileSync(file, png);
        const stats = await pictureStats(page, png);
        assert.ok(stats.colours >= 24 && stats.topShare < 0.8, `blank-looking picture ${JSON.stringify(stats)} (${file})`);

        // The end screen's dimming covers the whole screen.
        await page.waitForFunction(() => window.parade.screen === 'win' || window.parade.screen === 'lose' || window.parade.error,
          null, { timeout: 240_000, polling: 500 });
        await waitFrames(page, 10);
        const end = await hook(page, () => ({ screen: window.parade.screen, rects: window.parade.uiRects(), error: window.parade.error }));
        assert.equal(end.error, null);
        const dim = end.rects.Background;
        assert.ok(dim && dim[0] <= 0.5 && dim[1] <= 0.5 && dim[0] + dim[2] >= size[0] - 0.5 && dim[1] + dim[3] >= size[1] - 0.5,
          `the ${end.screen} screen's dimming ${JSON.stringify(dim)} does not cover ${size[0]}x${size[1]}`);
        const panel = end.rects.Panel;
        assert.ok(panel && Math.abs(panel[0] + panel[2] / 2 - size[0] / 2) < 1 && panel[1] >= 0 && panel[1] + panel[3] <= size[1],
          `the ${end.screen} panel ${JSON.stringify(panel)} is not centred on screen`);
        writeFileSync(join(buildDir, 'web-test', `shape-${shape.width}x${shape.height}-${end.screen}.png`), await page.screenshot({ type: 'png' }));
        results.shapes[`${shape.width}x${shape.height}@${shape.ratio}`] = { canvas: size, end: end.screen };
      } finally {
        await context.close();
      }
    });
  }

  // The game looks at the page's sizes only when the page says they may have changed:
  // a phone turned in the middle of a level must still be followed.
  step('follows a phone turned in the middle of a level', async () => {
    const [tall, wide] = [SHAPES[0], SHAPES[3]];
    const { context, page } = await open({ width: tall.width, height: tall.height }, tall.ratio, { serviceWorkers: 'block' });
    const canvasSize = () => hook(page, () => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    try {
      await page.goto(url('?seed=7&autoplay=1'));
      await waitReady(page);
      await tapToStart(page, { width: tall.width, height: tall.height });
      await waitFrames(page, 30);
      for (const shape of [wide, tall]) {
        await page.setViewportSize({ width: shape.width, height: shape.height });
        await waitFrames(page, 10);
        const want = [shape.width * 2, shape.height * 2];
        assert.deepEqual(await canvasSize(), want, `turned to ${shape.name}`);
        checkTopBar(await hook(page, () => window.parade.uiRects()), want[0], want[1], `turned to ${shape.name}`);
      }
    } finally {
      await context.close();
    }
  });

  step('measures the frame interval on a tall phone, survives a lost context and stands still while hidden', async () => {
    const shape = SHAPES[0];
    const viewport = { width: shape.width, height: shape.height };
    const { context, page } = await open(viewport, shape.ratio, { serviceWorkers: 'block' });
    try {
      await page.goto(url('?seed=7&autoplay=1'));
      await waitReady(page);
      await tapToStart(page, viewport);
      await waitFrames(page, 60);
      // Animation-frame intervals and the scene's scale at each, over FIGURE_SECONDS.
      const sample = await page.evaluate((seconds) => new Promise((ok) => {
        const ms = [], scales = [];
        let last = performance.now();
        const end = last + seconds * 1000;
        const tick = (now) => {
          ms.push(now - last);
          scales.push(window.parade.sceneScale);
          last = now;
          if (now < end) requestAnimationFrame(tick); else ok({ ms, scales, min: window.parade.minSceneScale });
        };
        requestAnimationFrame(tick);
      }), FIGURE_SECONDS);
      results.frame_ms_p50 = median(sample.ms);
      results.frame_ms_p90 = quantile(sample.ms, 0.9);
      results.fps_p50 = results.frame_ms_p50 ? 1000 / results.frame_ms_p50 : null;
      results.scene_scale_p50 = median(sample.scales);
      results.min_scene_scale = sample.min;
      // Never below half the screen's resolution, whatever the machine's speed.
      assert.ok(sample.min === null || sample.min >= 0.5 - 1e-6, `the scene went down to ${sample.min} of the resolution`);

      // Hidden, the game and its clocks stand still; shown, they go on.
      await page.evaluate(() => {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      const hiddenAt = await hook(page, () => ({ frames: window.parade.frames, paused: window.parade.paused }));
      await page.waitForTimeout(1000);
      const stillAt = await hook(page, () => window.parade.frames);
      assert.ok(hiddenAt.paused, 'the game did not pause when the page hid');
      assert.equal(stillAt, hiddenAt.frames, 'the game ran on while the page was hidden');
      await page.evaluate(() => {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'visible' });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      await waitFrames(page, 10);
      results.hidden_pauses = true;

      // The context taken away in mid-level and given back: every GL resource is made
      // again and the game goes on drawing.
      const before = await hook(page, () => window.parade.rendered);
      const lost = await page.evaluate(() => new Promise((ok) => {
        const c = document.getElementById('canvas');
        const ext = c.getContext('webgl2').getExtension('WEBGL_lose_context');
        if (!ext) return ok(false);
        c.addEventListener('webglcontextlost', () => setTimeout(() => ext.restoreContext(), 300), { once: true });
        ext.loseContext();
        ok(true);
      }));
      assert.ok(lost, 'no WEBGL_lose_context extension');
      await page.waitForFunction(() => window.parade.contextRestores >= 1 || window.parade.error, null, { timeout: FRAMES_MS });
      const restoredAt = await hook(page, () => ({ rendered: window.parade.rendered, error: window.parade.error }));
      assert.equal(restoredAt.error, null);
      await page.waitForTimeout(2000);
      const afterLoss = await hook(page, () => ({ rendered: window.parade.rendered, lost: window.parade.contextLost, error: window.parade.error }));
      assert.equal(afterLoss.error, null);
      assert.ok(!afterLoss.lost && afterLoss.rendered > restoredAt.rendered + 5 && afterLoss.rendered > before,
        `frames after the restore: ${JSON.stringify({ before, restoredAt, afterLoss })}`);
      const png = await page.screenshot({ type: 'png' });
      writeFileSync(join(buildDir, 'web-test', 'context-restored.png'), png);
      const stats = await pictureStats(page, png);
      assert.ok(stats.colours >= 24 && stats.topShare < 0.8, `blank-looking picture after the restore ${JSON.stringify(stats)}`);
      results.context_restored = true;
    } finally {
      await context.close();
    }
  });

  step('loads over a throttled 3G link', async () => {
    const { context, page } = await open(PHONE, 2, { serviceWorkers: 'block' });
    try {
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
      await cdp.send('Network.emulateNetworkConditions', THREE_G);
      let bytes = 0;
      cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
      const start = Date.now();
      await page.goto(url('?seed=7'));
      await page.waitForFunction(() => window.parade && window.parade.ready && window.parade.rendered > 0 &&
        document.getElementById('status').textContent === 'Tap to start', null, { timeout: LOAD_MS, polling: 50 });
      results.load_3g_s = (Date.now() - start) / 1000;
      results.first_load_bytes = bytes;
      const encodings = await page.evaluate(() => performance.getEntriesByType('resource').map((r) => [r.name.split('/').pop(), r.encodedBodySize, r.decodedBodySize]));
      const wasm = encodings.find(([n]) => n === 'parade.wasm');
      assert.ok(wasm && wasm[1] < wasm[2], `parade.wasm came uncompressed: ${JSON.stringify(encodings)}`);
    } finally {
      await context.close();
    }
  });

  step('starts offline after one visit, and a new build replaces the old cache', async () => {
    const { context, page } = await open(PHONE, 2);
    try {
      await page.goto(url('?seed=7'));
      await waitReady(page);
      const cached = await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        for (let i = 0; i < 200 && !navigator.serviceWorker.controller; ++i) await new Promise((r) => setTimeout(r, 50));
        return caches.keys();
      });
      assert.equal(cached.length, 1, `caches: ${JSON.stringify(cached)}`);
      await context.setOffline(true);
      await page.reload();
      await waitReady(page);
      const offline = await hook(page, () => ({ ready: window.parade.ready, controlled: !!navigator.serviceWorker.controller }));
      assert.ok(offline.ready && offline.controlled, `offline start: ${JSON.stringify(offline)}`);
      results.offline_start = true;
      await context.setOffline(false);

      // A new build: another version of the service worker (its compressed copies gone
      // with the old bytes). The next visit installs it, and it deletes the old cache.
      const sw = join(servedDir, 'sw.js');
      writeFileSync(sw, readFileSync(sw, 'utf8').replace(/const VERSION = "([0-9a-f]+)"/, 'const VERSION = "$1-next"'));
      rmSync(sw + '.gz', { force: true });
      rmSync(sw + '.br', { force: true });
      await page.reload();
      await waitReady(page);
      const keys = await page.evaluate(async (old) => {
        for (let i = 0; i < 200; ++i) {
          const k = await caches.keys();
          if (k.length === 1 && k[0] !== old) return k;
          await new Promise((r) => setTimeout(r, 100));
        }
        return caches.keys();
      }, cached[0]);
      assert.deepEqual(keys, [`${cached[0]}-next`], `caches after a new build: ${JSON.stringify(keys)}`);
      results.new_build_replaces_cache = true;
    } finally {
      await context.close();
    }
  });
});

// ---------------------------------------------------------------- the stored progress

// The lines the page shows about the stored progress.
const FULL = "Progress could not be saved: the browser's storage is full";
const NO_DATABASE = "This browser blocks the game's database here: progress is kept in its local storage";
// The level with the most objects in its scene file (the frame-time figure's level).
function largestLevel() {
  const build = JSON.parse(readFileSync(join(repo, 'content', 'build.json'), 'utf8')).scenes;
  const count = (objects) => (objects || []).reduce((n, o) => n + 1 + count(o.children), 0);
  let best = 1, most = -1;
  build.forEach((file, index) => {
    if (index === 0) return;
    const n = count(JSON.parse(readFileSync(join(repo, 'content', file), 'utf8')).objects);
    if (n > most) [best, most] = [index, n];
  });
  return best;
}

// Puts copies of the settings where an earlier visit would have left them, from a page of
// the game's origin that is not the game: `db` in IndexedDB (generation null: an earlier
// build's record, which had none), `local` in localStorage.
async function plantCopies(page, origin, { db, local }) {
  await page.goto(`${origin}/manifest.webmanifest`);
  await page.evaluate(({ db, local }) => new Promise((ok, fail) => {
    if (local) localStorage.setItem('parade-settings', JSON.stringify({ generation: local.generation, text: JSON.stringify(local.values) }));
    if (!db) return ok();
    const req = indexedDB.open('/data', 21);
    req.onupgradeneeded = () => req.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
    req.onerror = () => fail(req.error);
    req.onsuccess = () => {
      const tx = req.result.transaction(['FILE_DATA'], 'readwrite');
      const store = tx.objectStore('FILE_DATA');
      const record = (text) => ({ timestamp: new Date(), mode: 0o100644, contents: new TextEncoder().encode(text) });
      store.put(record(JSON.stringify(db.values)), '/data/settings.json');
      if (db.generation !== null) store.put(record(String(db.generation)), '/data/settings.generation');
      tx.oncomplete = () => {
        req.result.close();
        ok();
      };
      tx.onabort = () => fail(tx.error);
    };
  }), { db, local });
}

const overlayState = (page) => page.evaluate(() => ({
  status: document.getElementById('status').textContent,
  failed: document.getElementById('overlay').classList.contains('failed'),
  playHere: !document.getElementById('play-here').hidden,
  notice: document.getElementById('notice').classList.contains('hidden') ? '' : document.getElementById('notice-text').textContent,
}));

async function bootAndTap(page, query) {
  await page.goto(query);
  await waitReady(page);
  await page.mouse.click(PHONE.width / 2, PHONE.height / 2);
  await page.waitForFunction(() => window.parade.started, null, { timeout: FRAMES_MS });
}
// The bot's level won, its hearts landed and written back.
async function winWithBot(page) {
  await page.waitForFunction(() => window.parade.screen === 'win' || window.parade.screen === 'lose' || window.parade.error,
    null, { timeout: 240_000, polling: 250 });
  assert.equal(await hook(page, () => window.parade.screen), 'win');
  await page.waitForTimeout(2500);
  await page.waitForFunction(() => !window.parade.syncPending, null, { timeout: FRAMES_MS });
  return hook(page, () => window.parade.settings);
}
async function clickVibration(page) {
  const b = await hook(page, () => window.parade.vibrationButton);
  assert.ok(b, 'the vibration switch is not on screen');
  await page.mouse.move(b.x, b.y);
  await page.mouse.down();
  await waitFrames(page, 2);
  await page.mouse.up();
  await waitFrames(page, 2);
}

describe('the stored progress in the browser', () => {
  let server, browser;
  const log = [];
  const origin = () => `http://127.0.0.1:${server.address().port}`;
  const fresh = async (options = {}) => {
    const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: 2, serviceWorkers: 'block', ...options });
    const page = await context.newPage();
    keepConsole(page, log);
    return { context, page };
  };
  const failing = (name, fn) => it(name, async () => {
    try {
      await fn();
    } catch (e) {
      console.log(`--- the page's last console lines ---\n${log.slice(-60).join('\n')}`);
      throw e;
    }
  });

  before(async () => {
    server = await startServer(buildDir, 0);
    browser = await launchBrowser();
  });
  after(async () => {
    if (browser) await browser.close();
    if (server) server.close();
  });

  const COPIES = [
    { what: 'IndexedDB newer than localStorage', db: { generation: 5, values: { Hearts: 11, LastLevel: 2 } },
      local: { generation: 4, values: { Hearts: 7, LastLevel: 1 } }, hearts: 11, source: 'indexeddb' },
    { what: 'localStorage newer (a write-back cut short)', db: { generation: 5, values: { Hearts: 11, LastLevel: 2 } },
      local: { generation: 9, values: { Hearts: 23, LastLevel: 3 } }, hearts: 23, source: 'local' },
    { what: "an earlier build's store only (a new build's first boot)", db: { generation: null, values: { Hearts: 13, LastLevel: 2 } },
      local: null, hearts: 13, source: 'indexeddb' },
    { what: 'localStorage only', db: null, local: { generation: 2, values: { Hearts: 5, LastLevel: 1 } }, hearts: 5, source: 'local' },
  ];
  for (const c of COPIES) {
    failing(`boots from the newer copy: ${c.what}`, async () => {
      const { context, page } = await fresh();
      try {
        await plantCopies(page, origin(), c);
        await page.goto(`${origin()}/?seed=7`);
        await waitReady(page);
        const got = await hook(page, () => ({ settings: window.parade.settings, source: window.parade.bootSource }));
        assert.equal(got.settings.Hearts, c.hearts, JSON.stringify(got));
        assert.equal(got.source, c.source);
      } finally {
        await context.close();
      }
    });
  }

  failing('starts from the localStorage copy when IndexedDB never answers', async () => {
    const { context, page } = await fresh();
    try {
      await plantCopies(page, origin(), { db: null, local: { generation: 3, values: { Hearts: 9, LastLevel: 1 } } });
      // As WebKit's boot read behind a transaction frozen with the last page: no answer.
      await context.addInitScript(() => { IDBFactory.prototype.open = function () { return {}; }; });
      await page.goto(`${origin()}/?seed=7`);
      await waitReady(page);
      const got = await hook(page, () => ({ hearts: window.parade.settings.Hearts, source: window.parade.bootSource }));
      assert.deepEqual(got, { hearts: 9, source: 'local' });
      assert.equal((await overlayState(page)).notice, "The browser's storage did not answer: starting from the copy in its local storage");
    } finally {
      await context.close();
    }
  });

  failing('keeps every save in localStorage at once, with its generation', async () => {
    const { context, page } = await fresh();
    try {
      await bootAndTap(page, `${origin()}/?seed=7`);
      await waitFrames(page, 30);
      for (let i = 0; i < 2; ++i) {
        await clickVibration(page);
        const now = await hook(page, () => ({ settings: window.parade.settings, generation: window.parade.generation,
          copy: JSON.parse(localStorage.getItem('parade-settings')) }));
        assert.deepEqual(JSON.parse(now.copy.text), now.settings);
        assert.equal(now.copy.generation, now.generation);
        assert.equal(now.settings.Vibration, i === 0 ? 1 : 0);
      }
    } finally {
      await context.close();
    }
  });

  failing('lets one tab own the progress and hands it over on "Play here"', async () => {
    const { context, page: a } = await fresh();
    try {
      await bootAndTap(a, `${origin()}/?seed=7&autoplay=1&speed=8`);
      const won = await winWithBot(a);
      const b = await context.newPage();
      keepConsole(b, log);
      await b.goto(`${origin()}/?seed=7&autoplay=1&speed=8`);
      await b.waitForFunction(() => !document.getElementById('play-here').hidden, null, { timeout: LOAD_MS });
      assert.equal((await overlayState(b)).status, 'The game is open in another tab');
      await b.click('#play-here');
      await waitReady(b);
      const handed = await overlayState(a);
      assert.equal(handed.status, 'The game is now open in another tab');
      assert.ok(handed.playHere);
      assert.equal((await hook(b, () => window.parade.settings)).Hearts, won.Hearts, 'the second tab did not get the first one\'s hearts');
      const still = await hook(a, () => window.parade.frames);
      await b.mouse.click(PHONE.width / 2, PHONE.height / 2);
      const later = await winWithBot(b);
      assert.ok(later.Hearts > won.Hearts && later.LastLevel > won.LastLevel, JSON.stringify({ won, later }));
      assert.equal(await hook(a, () => window.parade.frames), still, 'the tab that handed over went on playing');
      // The old tab hides and closes: its quit saves nothing over the new tab's progress.
      await a.evaluate(() => {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      await a.close({ runBeforeUnload: true });
      await b.reload();
      await waitReady(b);
      const after = await hook(b, () => window.parade.settings);
      assert.equal(after.Hearts, later.Hearts, JSON.stringify({ later, after }));
      assert.equal(after.LastLevel, later.LastLevel);
    } finally {
      await context.close();
    }
  });

  // Where a page has no Web Locks (a plain-http address, an older browser) the
  // localStorage lease does the same.
  failing('hands the progress over without Web Locks too', async () => {
    const { context, page: a } = await fresh();
    try {
      await context.addInitScript(() => { Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined }); });
      await bootAndTap(a, `${origin()}/?seed=7`);
      await waitFrames(a, 30);
      await clickVibration(a);
      const b = await context.newPage();
      keepConsole(b, log);
      await b.goto(`${origin()}/?seed=7`);
      await b.waitForFunction(() => !document.getElementById('play-here').hidden, null, { timeout: LOAD_MS });
      assert.equal((await overlayState(b)).status, 'The game is open in another tab');
      await b.click('#play-here');
      await waitReady(b);
      assert.equal((await overlayState(a)).status, 'The game is now open in another tab');
      assert.equal((await hook(b, () => window.parade.settings)).Vibration, 1);
      await b.mouse.click(PHONE.width / 2, PHONE.height / 2);
      await waitFrames(b, 30);
      await clickVibration(b);
      await a.close({ runBeforeUnload: true });
      await b.reload();
      await waitReady(b);
      assert.equal((await hook(b, () => window.parade.settings)).Vibration, 0, 'the old tab wrote its settings back');
    } finally {
      await context.close();
    }
  });

  failing('says so while the storage is full, and saves once there is room again', async () => {
    const { context, page } = await fresh();
    try {
      await bootAndTap(page, `${origin()}/?seed=7`);
      await waitFrames(page, 30);
      const cdp = await context.newCDPSession(page);
      await cdp.send('Storage.overrideQuotaForOrigin', { origin: origin(), quotaSize: 1 });
      await clickVibration(page);
      await page.waitForFunction(() => window.parade.syncFailures > 0, null, { timeout: FRAMES_MS });
      assert.equal((await overlayState(page)).notice, FULL);
      const failedAt = await hook(page, () => ({ syncs: window.parade.syncs, settings: window.parade.settings }));
      await cdp.send('Storage.overrideQuotaForOrigin', { origin: origin() });
      await page.waitForFunction((n) => window.parade.syncs > n && !window.parade.syncPending, failedAt.syncs, { timeout: FRAMES_MS });
      assert.equal((await overlayState(page)).notice, '');
      assert.deepEqual(await hook(page, () => window.parade.synced), failedAt.settings);
    } finally {
      await context.close();
    }
  });

  failing('says so when IndexedDB is refused, and keeps progress in localStorage', async () => {
    const { context, page } = await fresh();
    try {
      // As in some private modes: the database throws on every use.
      await context.addInitScript(() => {
        Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('The operation is insecure.', 'SecurityError'); } });
      });
      await bootAndTap(page, `${origin()}/?seed=7`);
      assert.equal((await overlayState(page)).notice, NO_DATABASE);
      await waitFrames(page, 30);
      await clickVibration(page);
      await page.reload();
      await waitReady(page);
      const after = await hook(page, () => ({ settings: window.parade.settings, storage: window.parade.storage }));
      assert.deepEqual(after, { settings: { ...after.settings, Vibration: 1 }, storage: 'local' });
    } finally {
      await context.close();
    }
  });

  failing('keeps the win and its hearts when the browser is killed at the win screen', async () => {
    const profile = mkdtempSync(join(tmpdir(), 'parade-killed-'));
    const launch = async () => {
      // A process group of its own: the kill takes the browser's helpers with it.
      const child = spawn(chromiumPath, [...LAUNCH_ARGS, '--headless=new', `--user-data-dir=${profile}`, '--remote-debugging-port=0',
        `--window-size=${PHONE.width},${PHONE.height}`, ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
        'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
      const ws = await new Promise((ok, fail) => {
        let text = '';
        child.stderr.on('data', (b) => {
          text += b;
          const m = text.match(/DevTools listening on (ws:\S+)/);
          if (m) ok(m[1]);
        });
        child.once('exit', () => fail(new Error(`chromium exited: ${text.slice(-400)}`)));
        setTimeout(() => fail(new Error(`chromium gave no DevTools address: ${text.slice(-400)}`)), LOAD_MS);
      });
      const cdpBrowser = await chromium.connectOverCDP(ws);
      const page = cdpBrowser.contexts()[0].pages()[0] || await cdpBrowser.contexts()[0].newPage();
      await page.setViewportSize(PHONE);
      keepConsole(page, log);
      return { child, cdpBrowser, page };
    };
    try {
      const first = await launch();
      await bootAndTap(first.page, `${origin()}/?seed=7&autoplay=1&speed=8`);
      const won = await winWithBot(first.page);
      const gone = new Promise((ok) => first.child.once('exit', ok));
      process.kill(-first.child.pid, 'SIGKILL');
      await gone;
      const second = await launch();
      try {
        await second.page.goto(`${origin()}/?seed=7`);
        await waitReady(second.page);
        const after = await hook(second.page, () => window.parade.settings);
        assert.ok(after.Hearts >= won.Hearts && after.Hearts > 0 && after.LastLevel >= won.LastLevel && after.LastLevel > 0,
          `at the win ${JSON.stringify(won)}, after the kill ${JSON.stringify(after)}`);
      } finally {
        await second.cdpBrowser.close().catch(() => {});
        try {
          process.kill(-second.child.pid, 'SIGKILL');
        } catch {}
      }
    } finally {
      rmSync(profile, { recursive: true, force: true });
    }
  });

  const FAILED_BOOTS = [
    { what: 'a browser without WebGL2', message: /cannot start here:\nthis browser offers no WebGL2 context/, script: () => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) { return kind === 'webgl2' ? null : get.call(this, kind, ...rest); };
    } },
    { what: 'an error thrown in the middle of the boot', message: /cannot start here:\n.*a fault in the boot/, script: () => {
      Object.defineProperty(window, 'paradeSafeArea', { get() { return () => { throw new Error('a fault in the boot'); }; }, set() {} });
    } },
  ];
  for (const c of FAILED_BOOTS) {
    failing(`leaves the failure on screen after one retry: ${c.what}`, async () => {
      const { context, page } = await fresh();
      try {
        await context.addInitScript(() => sessionStorage.setItem('test-loads', String(Number(sessionStorage.getItem('test-loads') || 0) + 1)));
        await context.addInitScript(c.script);
        await page.goto(`${origin()}/?seed=7`);
        await page.waitForFunction(() => document.getElementById('overlay').classList.contains('failed'), null, { timeout: LOAD_MS });
        // emscripten's own status updates come after main() and must not write over it.
        await page.waitForTimeout(3000);
        const state = await overlayState(page);
        assert.ok(state.failed && c.message.test(state.status), JSON.stringify(state));
        assert.equal(await hook(page, () => sessionStorage.getItem('test-loads')), '2', 'the page did not retry the boot exactly once');
      } finally {
        await context.close();
      }
    });
  }

  failing('measures the game\'s own work per frame on the largest level, the bot playing', async () => {
    const level = largestLevel();
    const { context, page } = await fresh({ deviceScaleFactor: 3 });
    try {
      await plantCopies(page, origin(), { db: null, local: { generation: 1, values: { LastLevel: level - 1, LevelLoop: 1 } } });
      await bootAndTap(page, `${origin()}/?seed=7&autoplay=1`);
      assert.equal(await hook(page, () => window.parade.scene), level);
      await waitFrames(page, 60);
      await page.evaluate(() => { window.parade.frameCpuMs.length = 0; });
      await page.waitForTimeout(FIGURE_SECONDS * 1000);
      const ms = await hook(page, () => [...window.parade.frameCpuMs]);
      assert.ok(ms.length > 0, 'no frame was timed');
      results.frame_cpu_level = level;
      results.frame_cpu_ms_p50 = median(ms);
      results.frame_cpu_ms_p99 = quantile(ms, 0.99);
    } finally {
      await context.close();
    }
  });
});


// ---------------------------------------------------------------- keys, pads, flicks

// Quick flicks whose touch events reach the page within one, two or three of the game's
// frames, at 20, 30 and 60 game frames a second, must each be one swipe; the keyboard
// and a (stubbed) gamepad play as swipes too, a held key once, and P pauses.
describe('the web build with quick flicks, keys and a gamepad', () => {
  let server, browser;
  const log = [];
  // Each step opens its own page: a failed one does not skip the others.
  const step = (name, fn) => stepsSharingState(log)(name, fn);

  // Before the page's scripts: animation frames thinned to every `paradeFrameEvery`-th
  // (the game's frame rate), and a gamepad the test holds in its hands.
  const initScript = () => {
    window.paradeFrameEvery = 1;
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (cb) => {
      let n = 0;
      const tick = (t) => (++n >= window.paradeFrameEvery ? cb(t) : raf(tick));
      return raf(tick);
    };
    const button = () => ({ pressed: false, touched: false, value: 0 });
    window.paradePad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
      buttons: Array.from({ length: 17 }, button), axes: [0, 0, 0, 0] };
    // The pad shows itself as a browser shows one, at its first button: until then the
    // list is empty and the page hears "gamepadconnected" when it comes.
    let shown = false;
    navigator.getGamepads = () => [shown ? window.paradePad : null, null, null, null];
    window.paradePadConnect = () => {
      shown = true;
      window.dispatchEvent(new Event('gamepadconnected'));
    };
  };

  // Touch events dispatched by the page itself, each group between two game frames.
  const flick = (page, groups) => page.evaluate(async (groups) => {
    const canvas = document.getElementById('canvas');
    const touch = (x, y) => new Touch({ identifier: 7, target: canvas, clientX: x, clientY: y });
    const nextFrame = async () => {
      const f = window.parade.frames;
      while (window.parade.frames === f) await new Promise((r) => setTimeout(r, 2));
    };
    let last = null;
    for (const group of groups) {
      for (const [type, x, y] of group) {
        const t = type === 'touchend' ? last : touch(x, y);
        last = t;
        const down = type === 'touchend' ? [] : [t];
        canvas.dispatchEvent(new TouchEvent(type, { bubbles: true, cancelable: true, touches: down, targetTouches: down, changedTouches: [t] }));
      }
      await nextFrame();
    }
  }, groups);

  // CSS pixels; the phone's 390 x 844 makes a swipe at least 39 across or 84 up.
  const x = PHONE.width / 2, y = PHONE.height * 0.6;
  const lateral = (d) => [['touchstart', x, y], ['touchmove', x + d / 2, y], ['touchmove', x + d, y]];
  const SHAPES_OF_FLICKS = [
    { name: 'all in one frame', groups: (d) => [[...lateral(d), ['touchend']]] },
    { name: 'two frames', groups: (d) => { const m = lateral(d); return [[m[0], m[1]], [m[2], ['touchend']]]; } },
    { name: 'three frames', groups: (d) => { const m = lateral(d); return [[m[0]], [m[1]], [m[2], ['touchend']]]; } },
    { name: 'vertical, all in one frame', vertical: true,
      groups: () => [[['touchstart', x, y], ['touchmove', x, y - 110], ['touchmove', x, y - 220], ['touchend']]] },
  ];

  before(async () => {
    server = await startServer(buildDir, 0);
    browser = await launchBrowser();
  });
  after(async () => {
    if (browser) await browser.close();
    if (server) server.close();
  });

  const open = async () => {
    const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: 2, isMobile: true, hasTouch: true, serviceWorkers: 'block' });
    await context.addInitScript(initScript);
    const page = await context.newPage();
    keepConsole(page, log);
    return { context, page };
  };

  step('takes every flick, in one, two or three frames, at 20, 30 and 60 fps', async () => {
    const { context, page } = await open();
    try {
      await page.goto(`http://127.0.0.1:${server.address().port}/?seed=7`);
      await waitReady(page);
      await tapToStart(page);
      // The first tutorial stops the level's time until the player swipes left: the
      // flicks go right (or up), so the finish, where swipes end, never comes nearer
      // however slowly the machine draws. The detector counts frames, so it still runs.
      await page.waitForFunction(() => window.parade.events.some((e) => e.type === 'hint' && e.name === 'left') || window.parade.error,
        null, { timeout: LOAD_MS, polling: 100 });
      const missed = [];
      for (const fps of [20, 30, 60]) {
        await page.evaluate((k) => { window.paradeFrameEvery = k; }, 60 / fps);
        for (const shape of SHAPES_OF_FLICKS) {
          const d = 150;
          const want = shape.vertical ? 'up' : 'right';
          const before = await hook(page, () => window.parade.swipes.length);
          await flick(page, shape.groups(d));
          await waitFrames(page, 3);
          const got = await page.evaluate((n) => window.parade.swipes.slice(n), before);
          if (got.length !== 1 || got[0] !== want) missed.push(`${shape.name} at ${fps} fps: ${JSON.stringify(got)}`);
          // Past the detector's cooldown on both axes (0.2 s, 12 frames).
          await waitFrames(page, 15);
        }
      }
      assert.deepEqual(missed, [], 'flicks not taken as one swipe');
    } finally {
      await context.close();
    }
  });

  step('plays with the keys, a held key once, and pauses on P', async () => {
    const { context, page } = await open();
    try {
      await page.goto(`http://127.0.0.1:${server.address().port}/?seed=7`);
      await waitReady(page);
      // Space starts the game from the start overlay, as the tap does.
      await page.keyboard.press('Space');
      await page.waitForFunction(() => window.parade.started, null, { timeout: FRAMES_MS });
      await waitFrames(page, 90);
      const swipesAfter = async (fn) => {
        const n = await hook(page, () => window.parade.swipes.length);
        await fn();
        await waitFrames(page, 3);
        return page.evaluate((k) => window.parade.swipes.slice(k), n);
      };
      assert.deepEqual(await swipesAfter(() => page.keyboard.press('ArrowLeft')), ['left']);
      await waitFrames(page, 30);
      // Held down: the browser repeats the key, the game takes it once.
      assert.deepEqual(await swipesAfter(async () => {
        for (let i = 0; i < 6; ++i) {
          await page.keyboard.down('KeyD');
          await waitFrames(page, 15);
        }
        await page.keyboard.up('KeyD');
      }), ['right']);
      await waitFrames(page, 30);
      assert.deepEqual(await swipesAfter(() => page.keyboard.press('KeyW')), ['up']);
      // P stands the game still; P again lets it go on.
      await page.keyboard.press('KeyP');
      await waitFrames(page, 5);
      const pausedAt = await hook(page, () => window.parade.events.filter((e) => e.type === 'pause').map((e) => e.paused));
      assert.deepEqual(pausedAt, [true]);
      assert.deepEqual(await swipesAfter(() => page.keyboard.press('ArrowLeft')), [], 'a key steered a paused game');
      await page.keyboard.press('KeyP');
      await waitFrames(page, 5);
      const pauses = await hook(page, () => window.parade.events.filter((e) => e.type === 'pause').map((e) => e.paused));
      assert.deepEqual(pauses, [true, false]);
    } finally {
      await context.close();
    }
  });

  step('plays with a gamepad: d-pad, stick once a push, Start pauses', async () => {
    const { context, page } = await open();
    try {
      await page.goto(`http://127.0.0.1:${server.address().port}/?seed=7`);
      await waitReady(page);
      await tapToStart(page);
      await waitFrames(page, 90);
      const pad = (fn) => page.evaluate(fn);
      await pad(() => window.paradePadConnect());
      const swipesAfter = async (fn) => {
        const n = await hook(page, () => window.parade.swipes.length);
        await fn();
        await waitFrames(page, 20);
        return page.evaluate((k) => window.parade.swipes.slice(k), n);
      };
      assert.deepEqual(await swipesAfter(async () => {
        await pad(() => { window.paradePad.buttons[14] = { pressed: true, touched: true, value: 1 }; });
        await waitFrames(page, 40);
        await pad(() => { window.paradePad.buttons[14] = { pressed: false, touched: false, value: 0 }; });
      }), ['left'], 'the d-pad held for 40 frames');
      await waitFrames(page, 30);
      assert.deepEqual(await swipesAfter(async () => {
        await pad(() => { window.paradePad.axes[0] = 0.9; });
        await waitFrames(page, 40);
        await pad(() => { window.paradePad.axes[0] = 0; });
      }), ['right'], 'the stick held right for 40 frames');
      await pad(() => { window.paradePad.buttons[9] = { pressed: true, touched: true, value: 1 }; });
      await waitFrames(page, 5);
      await pad(() => { window.paradePad.buttons[9] = { pressed: false, touched: false, value: 0 }; });
      await waitFrames(page, 5);
      const pauses = await hook(page, () => window.parade.events.filter((e) => e.type === 'pause').map((e) => e.paused));
      assert.deepEqual(pauses, [true]);
    } finally {
      await context.close();
    }
  });
});

// ---------------------------------------------------------------- the page's own platform

// What only the browser build has: the vibration call, the pointer's axes, the
// write-back of the stored settings to IndexedDB, and the audio context made in the
// start tap. Each step opens its own page.
describe('the web build\'s own vibration, pointer, storage and sound', () => {
  let server, browser, gestureBrowser;
  const log = [];
  const step = (name, fn) => stepsSharingState(log)(name, fn);
  const url = (query = '') => `http://127.0.0.1:${server.address().port}/${query}`;
  // Pulse lengths in milliseconds, by strength; the index is the game's own order.
  const PULSES = [['light', 15], ['medium', 35], ['heavy', 70]];

  before(async () => {
    server = await startServer(buildDir, 0);
    browser = await launchBrowser();
    // A browser that keeps sound off until the page has had a gesture, as phones do.
    gestureBrowser = await chromium.launch({ executablePath: chromiumPath, headless: true,
      args: [...LAUNCH_ARGS, '--autoplay-policy=user-gesture-required'] });
  });
  after(async () => {
    if (browser) await browser.close();
    if (gestureBrowser) await gestureBrowser.close();
    if (server) server.close();
  });

  const open = async (which = browser, initScript = null) => {
    const context = await which.newContext({ viewport: PHONE, deviceScaleFactor: 2, isMobile: true, hasTouch: true, serviceWorkers: 'block' });
    if (initScript) await context.addInitScript(initScript);
    const page = await context.newPage();
    keepConsole(page, log);
    const cdp = await context.newCDPSession(page);
    return { context, page, cdp };
  };

  step('asks navigator.vibrate for each strength\'s own length, also for the game\'s own pickups', async () => {
    // A phone that can vibrate: every call and its length are kept.
    const stub = () => {
      window.paradeVibrate = [];
      Object.defineProperty(Navigator.prototype, 'vibrate', { configurable: true, writable: true,
        value(ms) { window.paradeVibrate.push(ms); return true; } });
    };
    const { context, page } = await open(browser, stub);
    try {
      await page.goto(url('?seed=7&autoplay=1&speed=4'));
      await waitReady(page);
      await tapToStart(page);
      await waitFrames(page, 5);
      const asked = await page.evaluate((n) => {
        const from = window.paradeVibrate.length, named = window.parade.haptics.length;
        const ok = [];
        for (let i = 0; i < n; ++i) ok.push(Module._parade_web_haptic(i));
        return { ok, ms: window.paradeVibrate.slice(from), names: window.parade.haptics.slice(named) };
      }, PULSES.length);
      assert.deepEqual(asked, { ok: PULSES.map(() => 1), ms: PULSES.map((p) => p[1]), names: PULSES.map((p) => p[0]) },
        'each strength asked once, in order');

      // The bot picks up gifts (light) and may be knocked about (heavy): every call the
      // game makes has the length of the strength it names.
      await page.waitForFunction(() => window.parade.haptics.length > 3 || window.parade.error, null, { timeout: 240_000, polling: 250 });
      const play = await hook(page, () => ({ ms: window.paradeVibrate.slice(3), names: window.parade.haptics.slice(3), error: window.parade.error }));
      assert.equal(play.error, null);
      const lengths = Object.fromEntries(PULSES);
      assert.deepEqual(play.ms, play.names.map((n) => lengths[n]), `calls ${JSON.stringify(play)}`);
    } finally {
      await context.close();
    }
  });

  step('hands the game finger and mouse positions in drawing pixels from the bottom-left corner', async () => {
    const { context, page, cdp } = await open();
    try {
      await page.goto(url('?seed=7'));
      await waitReady(page);
      await tapToStart(page);
      // The first tutorial stops the level's time at its left hint: from there on the
      // finish never comes nearer, and swipes are still read.
      await page.waitForFunction(() => window.parade.events.some((e) => e.type === 'hint' && e.name === 'left') || window.parade.error,
        null, { timeout: LOAD_MS, polling: 100 });
      // Where a CSS point of the page lands on the canvas's drawing pixels.
      const expected = (p) => page.evaluate(({ x, y }) => {
        const c = document.getElementById('canvas');
        const r = c.getBoundingClientRect();
        return { x: (x - r.left) * c.width / r.width, y: c.height - (y - r.top) * c.height / r.height };
      }, p);
      const seen = () => hook(page, () => window.parade.pointer);
      const near = (got, want, held, what) => assert.ok(got && Math.abs(got.x - want.x) < 0.75 && Math.abs(got.y - want.y) < 0.75 && got.held === held,
        `${what}: the game got ${JSON.stringify(got)}, not ${JSON.stringify({ ...want, held })}`);
      const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: p ? [{ x: p.x, y: p.y, id: 3 }] : [] });
      // Press, move and release at different corners of the play area (below the top bar,
      // never to the left, so the tutorial stays paused).
      const DRAGS = [
        { by: 'finger', from: { x: 40, y: 300 }, to: { x: 350, y: 800 } },
        { by: 'finger', from: { x: 120, y: 820 }, to: { x: 330, y: 180 } },
        { by: 'mouse', from: { x: 60, y: 700 }, to: { x: 300, y: 350 } },
        { by: 'mouse', from: { x: 20, y: 200 }, to: { x: 370, y: 830 } },
      ];
      for (const d of DRAGS) {
        const what = `${d.by} ${JSON.stringify(d.from)} to ${JSON.stringify(d.to)}`;
        const mid = { x: (d.from.x + d.to.x) / 2, y: (d.from.y + d.to.y) / 2 };
        if (d.by === 'finger') await touch('touchStart', d.from);
        else { await page.mouse.move(d.from.x, d.from.y); await page.mouse.down(); }
        await waitFrames(page, 2);
        near(await seen(), await expected(d.from), true, `${what}, pressed`);
        if (d.by === 'finger') await touch('touchMove', mid);
        else await page.mouse.move(mid.x, mid.y);
        await waitFrames(page, 2);
        near(await seen(), await expected(mid), true, `${what}, moved`);
        if (d.by === 'finger') { await touch('touchMove', d.to); await touch('touchEnd', null); }
        else { await page.mouse.move(d.to.x, d.to.y); await page.mouse.up(); }
        await waitFrames(page, 2);
        near(await seen(), await expected(d.to), false, `${what}, released`);
        await waitFrames(page, 15);
      }

      // And the game reads each direction as it was made, by finger and by mouse; left
      // comes last, since it lets the tutorial go on.
      const mouseSwipe = async (from, to, steps = 6) => {
        await page.mouse.move(from.x, from.y);
        await page.mouse.down();
        await waitFrames(page, 2);
        for (let i = 1; i <= steps; ++i) {
          await page.mouse.move(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
          await waitFrames(page, 1);
        }
        await page.mouse.up();
        await waitFrames(page, 2);
      };
      // Half as long again as the shortest swipe (a tenth of the screen), so that a drag
      // slower than the detector's cooldown still makes one swipe, not two.
      const x = PHONE.width / 2, y = PHONE.height * 0.6, dx = PHONE.width * 0.15, dy = PHONE.height * 0.15;
      const SWIPES = [
        { dir: 'right', by: 'mouse', from: { x, y }, to: { x: x + dx, y } },
        { dir: 'up', by: 'mouse', from: { x, y }, to: { x, y: y - dy } },
        { dir: 'down', by: 'finger', from: { x, y: y - dy }, to: { x, y } },
        { dir: 'up', by: 'finger', from: { x, y }, to: { x, y: y - dy } },
        { dir: 'right', by: 'finger', from: { x, y }, to: { x: x + dx, y } },
        { dir: 'down', by: 'mouse', from: { x, y: y - dy }, to: { x, y } },
        { dir: 'left', by: 'finger', from: { x: x + dx, y }, to: { x, y } },
      ];
      const wrong = [];
      for (const s of SWIPES) {
        const n = await hook(page, () => window.parade.swipes.length);
        if (s.by === 'finger') await swipe(page, cdp, s.from, s.to);
        else await mouseSwipe(s.from, s.to);
        const got = await page.evaluate((k) => window.parade.swipes.slice(k), n);
        if (got.length !== 1 || got[0] !== s.dir) wrong.push(`${s.dir} by ${s.by}: ${JSON.stringify(got)}`);
        // Past the detector's cooldown on both axes.
        await waitFrames(page, 20);
      }
      assert.deepEqual(wrong, [], 'swipes not read in the direction they were made');
    } finally {
      await context.close();
    }
  });

  step('writes each switch of the vibration back to IndexedDB', async () => {
    const { context, page, cdp } = await open();
    // The settings file as IndexedDB holds it (the data folder's own database).
    const inIndexedDb = () => page.evaluate(() => new Promise((ok, fail) => {
      const req = indexedDB.open('/data');
      req.onerror = () => fail(new Error(`indexedDB.open: ${req.error}`));
      req.onsuccess = () => {
        const db = req.result;
        const get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get('/data/settings.json');
        get.onerror = () => fail(new Error(`get: ${get.error}`));
        get.onsuccess = () => {
          const v = get.result;
          db.close();
          ok(v && v.contents ? JSON.parse(new TextDecoder().decode(v.contents)) : null);
        };
      };
    }));
    try {
      await page.goto(url('?seed=7'));
      await waitReady(page);
      await tapToStart(page);
      await waitFrames(page, 30);
      assert.ok(await hook(page, () => window.parade.persistent), 'the settings folder is not backed by IndexedDB');
      // Off, then on again: each one is on IndexedDB before the next tap.
      for (const want of [1, 0]) {
        const at = await hook(page, () => ({ button: window.parade.vibrationButton, syncs: window.parade.syncs }));
        assert.ok(at.button, 'the vibration switch is not on screen');
        await tapAt(page, cdp, at.button);
        await page.waitForFunction(({ want, syncs }) => (window.parade.settings.Vibration ?? 0) === want &&
          window.parade.syncs > syncs && !window.parade.syncPending, { want, syncs: at.syncs }, { timeout: FRAMES_MS });
        const stored = await inIndexedDb();
        assert.equal(stored && (stored.Vibration ?? 0), want, `IndexedDB holds ${JSON.stringify(stored)}`);
      }
    } finally {
      await context.close();
    }
  });

  step('makes its sound run in the start tap, in a browser that needs a gesture first', async () => {
    const { context, page } = await open(gestureBrowser);
    try {
      await page.goto(url('?seed=7'));
      await waitReady(page);
      // The game draws its first frame and waits for the tap: no game frames pass yet.
      await page.waitForTimeout(1000);
      assert.notEqual(await hook(page, () => window.parade.audio), 'running', 'sound ran before any gesture');
      await tapToStart(page);
      await page.waitForFunction(() => window.parade.audio === 'running', null, { timeout: FRAMES_MS })
        .catch(async () => assert.fail(`the audio context is ${await hook(page, () => window.parade.audio)} after the tap`));
    } finally {
      await context.close();
    }
  });
});


describe('the web build with the debug button and gentle motion', () => {
  let server, browser;
  const log = [];
  const step = (name, fn) => stepsSharingState(log)(name, fn);
  const RATIO = 2;

  before(async () => {
    server = await startServer(buildDir, 0);
    browser = await launchBrowser();
  });
  after(async () => {
    if (browser) await browser.close();
    if (server) server.close();
  });

  const open = async (query, options = {}) => {
    const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: RATIO, isMobile: true, hasTouch: true,
      serviceWorkers: 'block', ...options });
    const page = await context.newPage();
    keepConsole(page, log);
    await page.goto(`http://127.0.0.1:${server.address().port}/${query}`);
    await waitReady(page);
    await tapToStart(page);
    await waitFrames(page, 10);
    return { context, page };
  };

  // The centre of a widget's box (drawing pixels from the canvas's bottom-left) in CSS
  // pixels of the page.
  const centreOf = (page, name) => page.evaluate((name) => {
    const r = window.parade.uiRects()[name];
    const c = document.getElementById('canvas');
    if (!r || !c) return null;
    const box = c.getBoundingClientRect();
    const kx = box.width / c.width, ky = box.height / c.height;
    return { x: box.left + (r[0] + r[2] / 2) * kx, y: box.top + (c.height - (r[1] + r[3] / 2)) * ky };
  }, name);

  step('shows the debug button with ?debug=1 only', async () => {
    for (const [query, shown] of [['?seed=3', false], ['?seed=3&debug=1', true]]) {
      const { context, page } = await open(query);
      try {
        const rects = await hook(page, () => window.parade.uiRects());
        assert.equal('fingerTrackingButton' in rects, shown, `${query}: ${JSON.stringify(Object.keys(rects))}`);
      } finally {
        await context.close();
      }
    }
  });

  // Nothing stored: the page's prefers-reduced-motion decides. The pause screen's
  // switch flips what is in force and stores it, so the stored value after one press
  // tells what the game started with.
  step('starts with gentle motion on when the system asks for reduced motion', async () => {
    for (const [reducedMotion, startsOn] of [['reduce', true], ['no-preference', false]]) {
      const { context, page } = await open('?seed=3', { reducedMotion });
      try {
        assert.equal(await hook(page, () => window.parade.settings.ReducedMotion), undefined, 'a fresh page stored a choice');
        await page.keyboard.press('KeyP');
        await waitFrames(page, 5);
        const at = await centreOf(page, 'reducedMotionButton');
        assert.ok(at, `${reducedMotion}: no gentle-motion switch on the pause screen`);
        await page.mouse.move(at.x, at.y);
        await page.mouse.down();
        await waitFrames(page, 2);
        await page.mouse.up();
        await page.waitForFunction(() => window.parade.settings.ReducedMotion !== undefined, null, { timeout: FRAMES_MS });
        assert.equal(await hook(page, () => window.parade.settings.ReducedMotion), startsOn ? 0 : 1, reducedMotion);
      } finally {
        await context.close();
      }
    }
  });
});
