// The web build's phone checks in every browser engine a phone player may have:
// Chromium, Firefox ESR and WebKitGTK (every iPhone browser is WebKit). In each, on a
// build served from a port of its own: the tap starts the sound, a swipe moves the
// crowd, the bot wins a level, progress survives a reload and a trip to another page
// and back, 20 boots in a row all reach "Tap to start" after that played page, the
// game starts with the server gone after one visit, and the frame interval's median.
// An engine that cannot run here fails with the package that is missing.
//
// Figures go to PARADE_WEB_ENGINES (one JSON object, `engines` by name); tools/web-test
// adds them to its final line. PARADE_WEB_ENGINE_LIST picks engines (default all).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdirSync, mkdtempSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer } from '../../web/serve.mjs';
import { DRIVERS, missing, sleep } from './drivers.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const buildDir = resolve(process.env.PARADE_WEB_DIR || join(repo, 'build-web'));
const resultsPath = resolve(process.env.PARADE_WEB_ENGINES || join(buildDir, 'web-test', 'engines.json'));
const ENGINES = (process.env.PARADE_WEB_ENGINE_LIST || 'chromium,firefox,webkit').split(',').filter(Boolean);

const PHONE = { width: 390, height: 844 };
const BOOTS = 20;
const BOOT_MS = 60_000;
const WIN_MS = 240_000;
const FRAME_SECONDS = 5;

const engines = {};

// Polls the page until fn(...args) is truthy (or the game failed); returns its value.
async function until(d, what, timeout, fn, ...args) {
  const end = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await d.run(fn, ...args);
    } catch (e) {
      last = `(${e.message.split('\n')[0]})`;  // a page in the middle of loading
    }
    if (last && last !== true && typeof last === 'object' && last.failed) throw new Error(`${what}: the game failed: ${last.failed}`);
    if (last && !(typeof last === 'string' && last.startsWith('('))) return last;
    if (Date.now() > end) throw new Error(`${what}: not within ${timeout / 1000} s (last: ${JSON.stringify(last)})`);
    await sleep(100);
  }
}
// A boot that fails is tried once more by the page itself: only a failure left on
// screen counts. Returns whether the page needed that retry.
const tapReady = (d) => until(d, 'the start overlay', BOOT_MS, () => {
  const p = window.parade;
  if (document.getElementById('overlay').classList.contains('failed')) return { failed: document.getElementById('status').textContent };
  return p && p.ready && document.getElementById('status').textContent === 'Tap to start' && { retried: !!p.bootRetried };
});
const frames = (d) => d.run(() => window.parade.frames);
async function waitFrames(d, n) {
  const target = (await frames(d)) + n;
  await until(d, `${n} frames`, 60_000, (t) => window.parade.error ? { failed: window.parade.error } : window.parade.frames >= t, target);
}
const stored = (d) => d.run(() => ({ settings: window.parade.settings, pending: window.parade.syncPending }));
const progress = (s) => ({ LastLevel: s.LastLevel ?? 0, LevelLoop: s.LevelLoop ?? 0, Hearts: s.Hearts ?? 0 });
const atLeast = (after, before) => after.LevelLoop > before.LevelLoop ||
  (after.LevelLoop === before.LevelLoop && after.LastLevel >= before.LastLevel && after.Hearts >= before.Hearts);

describe('the phone checks in every browser engine', () => {
  after(() => {
    mkdirSync(dirname(resultsPath), { recursive: true });
    writeFileSync(resultsPath, JSON.stringify({ engines }) + '\n');
  });

  for (const engine of ENGINES) {
    describe(engine, () => {
      const r = engines[engine] = {
        boots_ok: 0, boots_tried: 0, boots_retried: 0, audio_running_after_tap: false, swipe_moved: false, level_won: false,
        progress_kept: false, back_and_forth_kept: false, offline_start: false, frame_ms_p50: null,
      };
      let d = null, server = null, servedDir = null, port = 0, broken = null;
      const url = (q = '') => `http://127.0.0.1:${port}/${q}`;
      // Steps share the browser: after a failure the later ones are skipped, not failed.
      const step = (name, fn) => it(name, async (t) => {
        if (broken) return t.skip(`after: ${broken}`);
        try {
          await fn();
        } catch (e) {
          broken = name;
          r.error = r.error || `${name}: ${e.message.split('\n')[0]}`;
          if (d) console.log(`--- ${engine}'s last console lines ---\n${d.log.slice(-40).join('\n')}`);
          throw e;
        }
      });

      before(async () => {
        servedDir = mkdtempSync(join(tmpdir(), `parade-${engine}-`));
        cpSync(buildDir, servedDir, { recursive: true, filter: (src) => !/[/\\](host|third_party|CMakeFiles|pack|project|web-include|web-test)$/.test(src) });
        server = await startServer(servedDir, 0);
        port = server.address().port;
      });
      after(async () => {
        if (d) await d.close().catch(() => {});
        if (server) {
          server.closeAllConnections();
          server.close();
        }
        if (servedDir) rmSync(servedDir, { recursive: true, force: true });
      });

      step('starts the browser', async () => {
        const why = missing(engine);
        if (why) {
          r.error = `cannot run ${engine} here: ${why}`;
          assert.fail(r.error);
        }
        assert.ok(existsSync(join(buildDir, 'parade.wasm')), `no web build in ${buildDir} (run tools/web)`);
        d = await DRIVERS[engine](PHONE);
      });

      step('starts the sound with the tap and moves the crowd with a swipe', async () => {
        await d.open(url('?seed=7'));
        await tapReady(d);
        const size = await d.run(() => [innerWidth, innerHeight]);
        await d.click(size[0] / 2, size[1] / 2);
        await until(d, 'the start', 10_000, () => window.parade.started);
        r.audio_running_after_tap = await until(d, 'a running audio context', 10_000, () => window.parade.audio === 'running')
          .then(() => true, () => false);
        // The first level's tutorial opens one direction at a time, when its hint shows.
        const hint = await until(d, 'the first hint', 30_000, () => {
          const h = window.parade.events.find((e) => e.type === 'hint' && e.name !== 'none');
          return h ? h.name : window.parade.frames > 600 && 'left';
        });
        const y = size[1] * 0.6, left = { x: size[0] * 0.25, y }, right = { x: size[0] * 0.75, y };
        const laneChanges = () => d.run(() => window.parade.events.filter((e) => e.type === 'lane-change').length);
        // A swipe the tutorial's pause swallows as it ends is made again, as a player would.
        for (let i = 0; i < 3 && await laneChanges() === 0; ++i) {
          await (hint === 'right' ? d.drag(left, right, 6) : d.drag(right, left, 6));
          await until(d, 'a lane change', 3_000, () => window.parade.events.some((e) => e.type === 'lane-change')).catch(() => {});
        }
        r.swipe_moved = await laneChanges() > 0;
        assert.ok(r.audio_running_after_tap, `the audio context is ${await d.run(() => window.parade.audio)} after the tap`);
        assert.ok(r.swipe_moved, `no lane change after a swipe left (swipes: ${JSON.stringify(await d.run(() => window.parade.swipes))})`);
      });

      step('lets the bot win a level, and keeps the progress across a reload', async () => {
        await d.open(url('?seed=7&autoplay=1&speed=8'));
        await tapReady(d);
        const size = await d.run(() => [innerWidth, innerHeight]);
        await d.click(size[0] / 2, size[1] / 2);
        const end = await until(d, 'an end screen', WIN_MS, () => window.parade.error ? { failed: window.parade.error }
          : (window.parade.screen === 'win' || window.parade.screen === 'lose') && window.parade.screen);
        r.level_won = end === 'win';
        assert.equal(end, 'win');
        // The finale's hearts land and are saved.
        await sleep(2500);
        const before = await until(d, 'the write-back', 20_000, () => !window.parade.syncPending && window.parade.settings);
        await d.reload();
        await tapReady(d);
        const after = progress((await stored(d)).settings);
        r.progress_kept = atLeast(after, progress(before)) && after.Hearts > 0;
        assert.ok(r.progress_kept, `progress before ${JSON.stringify(progress(before))}, after the reload ${JSON.stringify(after)}`);
      });

      step('keeps the progress after going to another page and back', async () => {
        const before = progress((await stored(d)).settings);
        await d.blank();
        await sleep(300);
        await d.back();
        // Back from the back/forward cache, or booted again.
        const after = progress(await until(d, 'the page again', BOOT_MS, () => window.parade && window.parade.ready &&
          (window.parade.error ? { failed: window.parade.error } : window.parade.settings)));
        r.back_and_forth_kept = atLeast(after, before) && after.Hearts === before.Hearts;
        assert.ok(r.back_and_forth_kept, `progress before ${JSON.stringify(before)}, after back ${JSON.stringify(after)}`);
      });

      step(`boots ${BOOTS} times in a row after a played page`, async () => {
        const failures = [];
        for (let i = 0; i < BOOTS; ++i) {
          r.boots_tried++;
          try {
            await d.open(url(`?seed=${i + 1}`));
            if ((await tapReady(d)).retried) r.boots_retried++;
            r.boots_ok++;
          } catch (e) {
            failures.push(`boot ${i + 1}: ${e.message}`);
          }
        }
        assert.equal(r.boots_ok, BOOTS, failures.join('\n'));
      });

      step('measures the frame interval with the bot playing', async () => {
        await d.open(url('?seed=7&autoplay=1'));
        await tapReady(d);
        const size = await d.run(() => [innerWidth, innerHeight]);
        await d.click(size[0] / 2, size[1] / 2);
        await waitFrames(d, 30);
        await d.run((seconds) => {
          const ms = window.paradeFrameSample = [];
          let last = performance.now();
          const end = last + seconds * 1000;
          const tick = (now) => {
            ms.push(now - last);
            last = now;
            if (now < end) requestAnimationFrame(tick); else ms.done = true;
          };
          requestAnimationFrame(tick);
        }, FRAME_SECONDS);
        const ms = await until(d, 'the frame sample', FRAME_SECONDS * 1000 + 20_000, () => window.paradeFrameSample.done && [...window.paradeFrameSample]);
        const sorted = [...ms].sort((a, b) => a - b);
        r.frame_ms_p50 = sorted[Math.floor(sorted.length / 2)];
      });

      step('starts with the server gone after one visit', async () => {
        // The service worker has the build once it controls the page.
        await until(d, 'the offline copy', 30_000, () => !!navigator.serviceWorker && !!navigator.serviceWorker.controller);
        server.closeAllConnections();
        await new Promise((ok) => server.close(ok));
        try {
          await d.open(url('?seed=3'));
          await tapReady(d);
          r.offline_start = true;
        } finally {
          server = await startServer(servedDir, port);
        }
      });
    });
  }
});
