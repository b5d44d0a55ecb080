// One small driver per browser engine, all with the same few verbs, so the phone checks
// run alike in each: Chromium through playwright-core, Firefox ESR through
// puppeteer-core over WebDriver BiDi, WebKitGTK's MiniBrowser through WebKitWebDriver
// (plain WebDriver over HTTP) under Xvfb. Every browser is Debian's; none is downloaded.
//
// A driver: open(url), run(fn, ...args) (fn's source runs in the page, its JSON-able
// result comes back), click(x, y) and drag(from, to, steps) in CSS pixels with a mouse,
// reload(), back(), blank() (leave for an empty page), close().
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const expression = (fn, args) => `(${fn})(...${JSON.stringify(args)})`;

// What each engine needs on the machine: a missing one is named with its package.
const which = (name) => {
  try {
    return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim() || null;
  } catch {
    return null;
  }
};
const MINIBROWSER = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.0/MiniBrowser',
  '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser'];
export function missing(engine) {
  if (engine === 'chromium') return which('chromium') ? null : 'no chromium on PATH (Debian package chromium)';
  if (engine === 'firefox') return which('firefox-esr') ? null : 'no firefox-esr on PATH (Debian package firefox-esr)';
  if (engine === 'webkit') {
    if (!which('WebKitWebDriver')) return 'no WebKitWebDriver on PATH (Debian package webkit2gtk-driver)';
    if (!MINIBROWSER.some(existsSync)) return 'no MiniBrowser (Debian package webkit2gtk-driver)';
    if (!which('Xvfb')) return 'no Xvfb on PATH (Debian package xvfb)';
    return null;
  }
  return `unknown engine ${engine}`;
}

async function freePort() {
  const s = createServer();
  await new Promise((ok) => s.listen(0, '127.0.0.1', ok));
  const port = s.address().port;
  await new Promise((ok) => s.close(ok));
  return port;
}

// ------------------------------------------------------------------ Chromium
export async function chromiumDriver(viewport) {
  const { chromium } = await import('playwright-core');
  const browser = await chromium.launch({
    executablePath: which('chromium'), headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'],
  });
  const context = await browser.newContext({ viewport, deviceScaleFactor: 3 });
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  return {
    log,
    open: (url) => page.goto(url),
    run: (fn, ...args) => page.evaluate(expression(fn, args)),
    click: (x, y) => page.mouse.click(x, y),
    async drag(from, to, steps) {
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      for (let i = 1; i <= steps; ++i) {
        await sleep(80);
        await page.mouse.move(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
      }
      await sleep(80);
      await page.mouse.up();
    },
    reload: () => page.reload(),
    back: () => page.goBack(),
    blank: () => page.goto('about:blank'),
    close: () => browser.close(),
  };
}

// ------------------------------------------------------------------ Firefox
export async function firefoxDriver(viewport) {
  const puppeteer = (await import('puppeteer-core')).default;
  const profile = mkdtempSync(join(tmpdir(), 'parade-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: which('firefox-esr'), headless: true, protocol: 'webDriverBiDi',
    userDataDir: profile,
    extraPrefsFirefox: {
      // Sound from a tap, as on a phone; WebGL on the processor (no GPU here).
      'media.autoplay.default': 0, 'media.autoplay.blocking_policy': 0,
      'webgl.force-enabled': true, 'dom.serviceWorkers.enabled': true,
      'browser.sessionstore.resume_from_crash': false,
    },
  });
  const page = (await browser.pages())[0] || await browser.newPage();
  await page.setViewport(viewport);
  const log = [];
  page.on('console', (m) => log.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  return {
    log,
    open: (url) => page.goto(url, { waitUntil: 'load' }),
    run: (fn, ...args) => page.evaluate(expression(fn, args)),
    click: (x, y) => page.mouse.click(x, y),
    async drag(from, to, steps) {
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      for (let i = 1; i <= steps; ++i) {
        await sleep(80);
        await page.mouse.move(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
      }
      await sleep(80);
      await page.mouse.up();
    },
    reload: () => page.reload({ waitUntil: 'load' }),
    back: () => page.goBack({ waitUntil: 'load' }),
    blank: () => page.goto('about:blank'),
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// ------------------------------------------------------------------ WebKit
// Xvfb on a display of its own and WebKitWebDriver on a free port; the session's
// browser is MiniBrowser in automation mode.
export async function webkitDriver(viewport) {
  const display = `:${90 + Math.floor(Math.random() * 400)}`;
  const xvfb = spawn('Xvfb', [display, '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
  await sleep(500);
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
    stdio: 'ignore', env: { ...process.env, DISPLAY: display, WEBKIT_DISABLE_COMPOSITING_MODE: '0' },
  });
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, path, body) => {
    const r = await fetch(base + path, {
      method, headers: { 'Content-Type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body),
    });
    const j = await r.json().catch(() => ({}));
    if (!r.ok) throw new Error(`WebDriver ${method} ${path}: ${JSON.stringify(j.value || j)}`);
    return j.value;
  };
  const stop = () => {
    driver.kill('SIGTERM');
    xvfb.kill('SIGTERM');
  };
  let session = null;
  for (let i = 0; i < 50 && !session; ++i) {
    try {
      session = await call('POST', '/session', {
        capabilities: {
          alwaysMatch: {
            'webkitgtk:browserOptions': { binary: MINIBROWSER.find(existsSync), args: ['--automation'] },
          },
        },
      });
    } catch (e) {
      if (i === 49) {
        stop();
        throw e;
      }
      await sleep(200);
    }
  }
  const id = session.sessionId;
  const s = (path) => `/session/${id}${path}`;
  // The window's outer size: the page gets what the browser's frame leaves.
  await call('POST', s('/window/rect'), { x: 0, y: 0, width: viewport.width, height: viewport.height + 80 }).catch(() => {});
  const pointer = (actions) => call('POST', s('/actions'), {
    actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }],
  });
  const move = (p) => ({ type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(p.x), y: Math.round(p.y) });
  return {
    log: [],
    open: (url) => call('POST', s('/url'), { url }),
    run: (fn, ...args) => call('POST', s('/execute/sync'), { script: `return (${fn}).apply(null, arguments)`, args }),
    click: (x, y) => pointer([move({ x, y }), { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 50 }, { type: 'pointerUp', button: 0 }]),
    async drag(from, to, steps) {
      const a = [move(from), { type: 'pointerDown', button: 0 }];
      for (let i = 1; i <= steps; ++i) {
        a.push({ type: 'pause', duration: 80 });
        a.push(move({ x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps }));
      }
      a.push({ type: 'pause', duration: 80 }, { type: 'pointerUp', button: 0 });
      await pointer(a);
    },
    reload: () => call('POST', s('/refresh'), {}),
    back: () => call('POST', s('/back'), {}),
    blank: () => call('POST', s('/url'), { url: 'about:blank' }),
    async close() {
      await call('DELETE', s('')).catch(() => {});
      stop();
    },
  };
}

export const DRIVERS = { chromium: chromiumDriver, firefox: firefoxDriver, webkit: webkitDriver };
