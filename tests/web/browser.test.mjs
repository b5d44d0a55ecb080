// The web build in headless Chromium, as a phone would hold it: a portrait viewport
// with touch. Loads the page, waits for the first frame, swipes up and left with
// touch events, checks through window.parade that the game recognised both and that its
// audio context runs after the tap and is suspended while the page is hidden, switches
// vibration off with a tap, reloads, checks the stored setting survived, and saves a
// screenshot that must not be blank.
//
// Environment: PARADE_WEB_DIR (the build, default build-web/), PARADE_WEB_SHOT (the
// screenshot, default PARADE_WEB_DIR/web-test/web.png), CHROMIUM (default: chromium
// on PATH).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync, existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startServer } from '../../web/serve.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const buildDir = resolve(process.env.PARADE_WEB_DIR || join(repo, 'build-web'));
const shotPath = resolve(process.env.PARADE_WEB_SHOT || join(buildDir, 'web-test', 'web.png'));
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

async function waitReady(page) {
  await page.waitForFunction(() => window.parade && (window.parade.ready || window.parade.error) && window.parade.rendered > 0 || (window.parade && window.parade.error),
    null, { timeout: LOAD_MS });
  const state = await hook(page, () => ({ ready: window.parade.ready, error: window.parade.error, rendered: window.parade.rendered }));
  assert.equal(state.error, null, `the game did not boot: ${state.error}`);
  assert.ok(state.ready && state.rendered > 0, 'no first frame');
}

// The tap on the start overlay.
async function tapToStart(page) {
  await page.touchscreen.tap(PHONE.width / 2, PHONE.height / 2);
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

describe('the web build in a phone browser', () => {
  let server, browser, context, page, cdp;
  const log = [];
  // Steps share one page; after a failure the later ones are skipped, not failed.
  let broken = null;
  const step = (name, fn) => it(name, async (t) => {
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

  before(async () => {
    assert.ok(existsSync(join(buildDir, 'index.html')) && existsSync(join(buildDir, 'parade.wasm')),
      `no web build in ${buildDir} (run tools/web)`);
    server = await startServer(buildDir, 0);
    browser = await chromium.launch({
      executablePath: chromiumPath,
      headless: true,
      args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync'],
    });
    context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    page = await context.newPage();
    page.on('console', (m) => log.push(`${m.type()}: ${m.text()}`));
    page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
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
