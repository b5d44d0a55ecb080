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
  const needs = {
    chromium: [['chromium', 'chromium']],
    firefox: [['firefox-esr', 'firefox-esr'], ['Xvfb', 'xvfb'], ['pulseaudio', 'pulseaudio']],
    webkit: [['WebKitWebDriver', 'webkit2gtk-driver'], ['Xvfb', 'xvfb'], ['pulseaudio', 'pulseaudio']],
  }[engine];
  if (!needs) return `unknown engine ${engine}`;
  for (const [program, pkg] of needs) if (!which(program)) return `no ${program} on PATH (Debian package ${pkg})`;
  if (engine === 'webkit' && !MINIBROWSER.some(existsSync)) return 'no MiniBrowser (Debian package webkit2gtk-driver)';
  return null;
}

async function freePort() {
  const s = createServer();
  await new Promise((ok) => s.listen(0, '127.0.0.1', ok));
  const port = s.address().port;
  await new Promise((ok) => s.close(ok));
  return port;
}

// An X server of its own (Xvfb picks a free display): WebKitGTK draws on one, and
// headless Firefox gets its WebGL from one. Returns { display, stop }.
async function startXvfb() {
  const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((ok, fail) => {
    let text = '';
    const timer = setTimeout(() => fail(new Error('Xvfb did not start')), 10_000);
    x.stdio[3].on('data', (b) => {
      text += b;
      if (text.includes('\n')) {
        clearTimeout(timer);
        ok(`:${text.trim()}`);
      }
    });
    x.once('exit', (code) => fail(new Error(`Xvfb exited with ${code}`)));
  });
  return { display, stop: () => x.kill('SIGTERM') };
}

// A sound server of its own with a sink that plays to nowhere: Firefox and WebKitGTK
// start an audio context only where there is an output. Returns { env, stop }.
async function startPulse() {
  const dir = mkdtempSync(join(tmpdir(), 'parade-pulse-'));
  const p = spawn('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=no',
    '--load=module-native-protocol-unix', '--load=module-null-sink', '--load=module-always-sink'],
  { stdio: 'ignore', env: { ...process.env, XDG_RUNTIME_DIR: dir, HOME: dir } });
  const socket = join(dir, 'pulse', 'native');
  for (let i = 0; i < 100 && !existsSync(socket); ++i) await sleep(50);
  if (!existsSync(socket)) {
    p.kill('SIGTERM');
    throw new Error('pulseaudio did not start');
  }
  return {
    env: { PULSE_SERVER: `unix:${socket}` },
    stop() {
      p.kill('SIGTERM');
      rmSync(dir, { recursive: true, force: true });
    },
  };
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
  // Headless Firefox has WebGL only with a display to take it from.
  const x = await startXvfb();
  const sound = await startPulse();
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: which('firefox-esr'), headless: true, protocol: 'webDriverBiDi',
    userDataDir: profile, env: { ...process.env, DISPLAY: x.display, ...sound.env },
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
      x.stop();
      sound.stop();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// ------------------------------------------------------------------ WebKit
// Xvfb on a display of its own and WebKitWebDriver on a free port; the session's
// browser is MiniBrowser in automation mode.
export async function webkitDriver(viewport) {
  const x = await startXvfb();
  const sound = await startPulse();
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
    stdio: 'ignore', env: { ...process.env, DISPLAY: x.display, ...sound.env },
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
    x.stop();
    sound.stop();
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
