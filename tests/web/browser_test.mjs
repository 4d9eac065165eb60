// The shipped game in Debian's Chromium, as a phone would show it (390 x 844 CSS pixels,
// pixel ratio 2, touch): the first frame draws, money grows as the harvester harvests, a tap
// on the drawbar button buys a loader, a hidden page pauses and saves, the progress survives
// a reload, a damaged stored progress starts the game from the last good copy or from
// defaults, a damaged item that fills the storage quota does not block saving, and a
// browser without WebGL 2 gets a message instead of the game.
//   node browser_test.mjs [SITE_FOLDER]      (default: build/web/site)
// Prints one line per check and ends with "N passed, M failed"; exits 0 only if all passed.

import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.argv[2] || path.join(here, '..', '..', 'build', 'web', 'site'));
const flags = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
               '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'];

let passed = 0;
let failed = 0;
function check(name, ok, detail) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

function answers(url) {
  return new Promise((resolve) => {
    const request = http.get(url, (response) => { response.resume(); resolve(response.statusCode === 200); });
    request.on('error', () => resolve(false));
    request.setTimeout(1000, () => { request.destroy(); resolve(false); });
  });
}

function findChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  return null;
}

const stateOf = (page) => page.evaluate(() => JSON.parse(Module.ccall('fieldrace_state_json', 'string', [], [])));
const firstFrame = (page) => page.waitForFunction(() => window.Module && Module.firstFrameAt > 0, null, { timeout: 30000 });
// The on-screen box of an object path in CSS pixels of the page, or null.
const rectOf = (page, objectPath) => page.evaluate((p) => {
  const box = JSON.parse(Module.ccall('fieldrace_rect_of', 'string', ['string'], [p]));
  if (box.width === undefined) return null;
  const canvas = document.getElementById('canvas').getBoundingClientRect();
  return { x: canvas.left + box.x, y: canvas.top + box.y, width: box.width, height: box.height };
}, objectPath);
const untilState = (page, test, arg, timeout = 15000) => page.waitForFunction(
  ([source, value]) => new Function('state', 'arg', 'return ' + source)(JSON.parse(Module.ccall('fieldrace_state_json', 'string', [], [])), value),
  [test, arg], { timeout, polling: 100 });

// Colour of the screenshot's centre and the number of distinct colours, decoded by the page.
const screenshotColours = (page, png) => page.evaluate(async (base64) => {
  const image = new Image();
  image.src = 'data:image/png;base64,' + base64;
  await image.decode();
  const canvas = document.createElement('canvas');
  canvas.width = image.width;
  canvas.height = image.height;
  const context = canvas.getContext('2d');
  context.drawImage(image, 0, 0);
  const pixels = context.getImageData(0, 0, image.width, image.height).data;
  const colours = new Set();
  for (let i = 0; i < pixels.length; i += 4 * 97) colours.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
  const centre = 4 * (Math.floor(image.height / 2) * image.width + Math.floor(image.width / 2));
  const top = 4 * (Math.floor(image.height * 0.01) * image.width + Math.floor(image.width / 2));
  return { width: image.width, height: image.height, centre: [pixels[centre], pixels[centre + 1], pixels[centre + 2]],
           top: [pixels[top], pixels[top + 1], pixels[top + 2]], colours: colours.size };
}, png.toString('base64'));

async function main() {
  if (!fs.existsSync(path.join(site, 'fieldrace.js'))) throw new Error(`no web build in ${site} (scripts/web --build-only)`);
  const executablePath = findChromium();
  if (!executablePath) throw new Error('no chromium on PATH (Debian package chromium)');

  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', site],
                       { stdio: 'ignore' });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'fieldrace-browser-'));
  let context = null;
  const console_ = [];
  try {
    const url = `http://127.0.0.1:${port}/index.html`;
    for (let i = 0; i < 100 && !(await answers(url)); i++) await new Promise((r) => setTimeout(r, 50));

    context = await chromium.launchPersistentContext(profile, {
      executablePath, headless: true, args: flags,
      viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
    });
    const page = context.pages()[0] || await context.newPage();
    page.on('console', (message) => console_.push(message.text()));
    page.on('pageerror', (error) => console_.push('page error: ' + error.message));
    page.on('response', (response) => { if (response.status() >= 400) console_.push(`${response.status()} ${response.url()}`); });

    await page.goto(url);
    await firstFrame(page);
    const firstFrameMs = await page.evaluate(() => Module.firstFrameAt);
    let state = await stateOf(page);

    // 1. The first frame draws the race on a canvas of the device's pixels: sky at the top,
    // the field, the harvester and the HUD: not one flat colour.
    const c = state.canvas;
    const shot = await screenshotColours(page, await page.screenshot());
    const skyShown = shot.top[2] >= 200 && shot.top[2] > shot.top[0] + 10;
    const drawn = state.render && state.render.frames >= 1 && state.render.drawCalls >= 3;
    check('first frame', c.webgl2 && c.width === Math.round(c.cssWidth * 2) && c.height === Math.round(c.cssHeight * 2) &&
          c.cssWidth === 390 && c.cssHeight === 844 && skyShown && shot.colours > 8 && drawn,
          `canvas ${c.width}x${c.height} for ${c.cssWidth}x${c.cssHeight} CSS pixels, top rgb(${shot.top}), ` +
          `centre rgb(${shot.centre}), ${shot.colours} colours, ${state.render ? state.render.drawCalls : 0} draw calls, ` +
          `${firstFrameMs.toFixed(0)} ms after navigation`);

    // 2. The state JSON at the first frame: the first scene of the build list, a race with
    // its wallet, position and the fresh train of two loaders.
    const train0 = state.train;
    check('state', state.scene.index === 0 && state.frame >= 1 && state.paused === false && state.balance !== null &&
          typeof state.balance.Money === 'number' && typeof state.race.position === 'number' &&
          state.shop !== null && Array.isArray(state.shop.prices) && state.shop.prices.length === 4 &&
          train0 && Array.isArray(train0.levels) && train0.levels.length >= 1 && typeof state.culture === 'string',
          `scene ${state.scene.name}, frame ${state.frame}, Money ${state.balance && state.balance.Money}, ` +
          `position ${state.race && state.race.position}, train ${JSON.stringify(train0)}, ` +
          `prices ${JSON.stringify(state.shop && state.shop.prices)}, culture ${state.culture}`);

    // 3. Money grows as the harvester harvests; the frames per second over the same seconds.
    const start = await stateOf(page);
    const t0 = Date.now();
    await page.waitForTimeout(3000);
    const later = await stateOf(page);
    const fps = (later.frame - start.frame) / ((Date.now() - t0) / 1000);
    check('money grows', later.balance.Money > start.balance.Money && later.time > start.time,
          `Money ${start.balance.Money} at ${start.time.toFixed(1)} s, ${later.balance.Money} at ${later.time.toFixed(1)} s`);

    // 4. A tap on the drawbar button at its place on the screen buys a loader once Money
    // pays for it: the train grows by one. The price is the shop's own, from the state.
    const drawbarPrice = state.shop.prices[0];
    await untilState(page, 'state.balance && state.balance.Money >= arg', drawbarPrice);
    const beforeTap = await stateOf(page);
    const drawbar = await rectOf(page, 'Shop/Drawbar');
    if (drawbar) await page.touchscreen.tap(drawbar.x + drawbar.width / 2, drawbar.y + drawbar.height / 2);
    const grown = await untilState(page, 'state.train.levels.length > arg', beforeTap.train.levels.length, 5000)
      .then(() => true, () => false);
    const afterTap = await stateOf(page);
    check('a tap on the drawbar buys a loader', drawbar !== null && grown &&
          afterTap.train.levels.length === beforeTap.train.levels.length + 1 &&
          afterTap.train.platformIndex === beforeTap.train.platformIndex + 1,
          `button at ${drawbar ? `${drawbar.x.toFixed(0)},${drawbar.y.toFixed(0)} ${drawbar.width.toFixed(0)}x${drawbar.height.toFixed(0)}` : 'nowhere'}` +
          ` CSS pixels, Money ${beforeTap.balance.Money}, train ${JSON.stringify(beforeTap.train)} -> ${JSON.stringify(afterTap.train)}`);

    // 5. A hidden page pauses (and saves the progress at once); shown again it runs on.
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const hidden = await stateOf(page);
    const savedOnPause = await page.evaluate(() => JSON.parse(localStorage.getItem('fieldrace.settings') || 'null'));
    await page.waitForTimeout(300);
    const stillHidden = await stateOf(page);
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForTimeout(300);
    const shown = await stateOf(page);
    check('pause', hidden.paused && stillHidden.frame === hidden.frame && stillHidden.time === hidden.time &&
          !shown.paused && shown.frame > hidden.frame && savedOnPause !== null &&
          Math.abs(savedOnPause.floats.Money - hidden.balance.Money) <= 1e-6 * Math.max(1, hidden.balance.Money) &&
          savedOnPause.ints.harvestLoadersCount === hidden.train.levels.length,
          `paused at frame ${hidden.frame}, resumed to frame ${shown.frame}, stored Money ${savedOnPause && savedOnPause.floats.Money}`);

    // 5b. The page's "save recording" holds the run so far as a runner script: the recorded
    // start and clock, the drawbar's tap, the pause and the resume, each with its frame.
    const recording = await page.evaluate(() => JSON.parse(Module.ccall('fieldrace_save_recording', 'string', [], [])));
    const header = recording[0] && recording[0].recording;
    check('save recording', header !== undefined && header.clock.length >= hidden.frame &&
          header.settings.length > 0 && recording.some((s) => s.down && s.frame > 0) &&
          recording.some((s) => s.pause === true) && recording.some((s) => s.pause === false),
          `${recording.length} steps, ${header ? header.clock.length : 0} frames recorded`);

    // 6. The progress survives a reload: the train as it was, at least the Money there was.
    const beforeReload = await stateOf(page);
    await page.reload();
    await firstFrame(page);
    const reloaded = await stateOf(page);
    check('progress survives a reload', reloaded.balance.Money >= beforeReload.balance.Money &&
          JSON.stringify(reloaded.train) === JSON.stringify(beforeReload.train),
          `Money ${beforeReload.balance.Money} -> ${reloaded.balance.Money}, ` +
          `train ${JSON.stringify(beforeReload.train)} -> ${JSON.stringify(reloaded.train)}`);
    await page.close();  // saves again, on pagehide

    // 7. A damaged stored progress (set before the page loads) starts the game as the
    // desktop does: from the last good copy, or from defaults when that is damaged too, with
    // a console line and the damaged text set aside.
    const damaged = [
      { what: 'a hand-edited progress', items: { 'fieldrace.settings': '{"ints": {"Golden": "lots"}}' },
        line: /settings: localStorage "fieldrace\.settings" is unreadable .*set aside as "fieldrace\.settings\.unreadable-1"; starting from the last good copy/,
        fromLastGood: true },
      { what: 'a truncated progress and last good copy',
        items: { 'fieldrace.settings': '{"floats": {"Money": 12', 'fieldrace.settings.last-good': 'garbage' },
        line: /settings: localStorage "fieldrace\.settings" is unreadable .*starting from defaults/, fromLastGood: false },
    ];
    for (const row of damaged) {
      const probe = await context.newPage();
      const lines = [];
      probe.on('console', (message) => { lines.push(message.text()); console_.push(message.text()); });
      probe.on('pageerror', (error) => lines.push('page error: ' + error.message));
      // Once per tab: a reload of this page would damage it again.
      await probe.addInitScript((items) => {
        if (sessionStorage.getItem('damaged')) return;
        sessionStorage.setItem('damaged', '1');
        for (const [key, value] of Object.entries(items)) localStorage.setItem(key, value);
      }, row.items);
      await probe.goto(url);
      await firstFrame(probe);
      const first = await stateOf(probe);
      await probe.waitForTimeout(500);
      const running = await stateOf(probe);
      const setAside = await probe.evaluate(() => Object.keys(localStorage).filter((k) => /unreadable/.test(k)).length);
      const restored = row.fromLastGood
        // The last good copy is what the reloaded page found stored when it started: at
        // least the Money before the reload (the page has earned more since).
        ? first.balance.Money >= beforeReload.balance.Money && first.train.levels.length === reloaded.train.levels.length
        : first.balance.Money < drawbarPrice && first.train.levels.length === train0.levels.length;
      check(`damaged stored progress: ${row.what}`, running.frame > first.frame && restored && setAside >= 1 &&
            lines.some((l) => row.line.test(l)) && !lines.some((l) => /page error|Aborted/.test(l)),
            `Money ${first.balance.Money}, train ${JSON.stringify(first.train)}, ${setAside} set aside; ` +
            (lines.find((l) => row.line.test(l)) || 'no settings line'));
      await probe.close();
    }

    // 8. A damaged item that takes most of the storage quota never blocks saving: what fits
    // of it is set aside, and the visit's progress is stored and survives a reload. The
    // quota (room for the game's saves, not for a second copy of the damaged item) is imposed
    // by wrapping setItem, as a browser's full storage throws.
    const kDamagedLength = 2000000;
    const quota = await context.newPage();
    const quotaLines = [];
    quota.on('console', (message) => { quotaLines.push(message.text()); console_.push(message.text()); });
    quota.on('pageerror', (error) => quotaLines.push('page error: ' + error.message));
    await quota.addInitScript((damagedLength) => {
      if (!sessionStorage.getItem('quota')) {
        sessionStorage.setItem('quota', '1');
        localStorage.setItem('fieldrace.settings', '{"floats": {"Money": ' + '9'.repeat(damagedLength));
      }
      const used = () => {
        let n = 0;
        for (let i = 0; i < localStorage.length; i++) n += localStorage.key(i).length + localStorage.getItem(localStorage.key(i)).length;
        return n;
      };
      const budget = used() + damagedLength / 2;
      const setItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function (key, value) {
        const old = this.getItem(key);
        if (used() - (old === null ? 0 : key.length + old.length) + key.length + String(value).length > budget)
          throw new DOMException(`the quota of ${budget} characters is exceeded`, 'QuotaExceededError');
        return setItem.call(this, key, value);
      };
    }, kDamagedLength);
    await quota.goto(url);
    await firstFrame(quota);
    // Play until the progress is worth keeping (a few hundred earned past the start).
    await untilState(quota, 'state.balance && state.balance.Money >= arg', 750);
    await quota.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const quotaHidden = await stateOf(quota);
    const quotaStored = await quota.evaluate(() => {
      const kept = Object.keys(localStorage).filter((k) => /unreadable/.test(k)).map((k) => localStorage.getItem(k).length);
      let settings = null;
      try { settings = JSON.parse(localStorage.getItem('fieldrace.settings')); } catch { /* still the damaged item */ }
      return { settings, largestKept: Math.max(0, ...kept) };
    });
    await quota.reload();
    await firstFrame(quota);
    const quotaReloaded = await stateOf(quota);
    const quotaLine = quotaLines.find((l) => /settings: localStorage "fieldrace\.settings" is unreadable/.test(l)) || 'no settings line';
    check('a damaged item filling the quota does not block saving',
          /set aside as "fieldrace\.settings\.unreadable-\d+" \(its first 16384 bytes only: the storage cannot hold a copy: .*quota/.test(quotaLine) &&
          quotaStored.settings !== null && quotaStored.largestKept <= 16384 &&
          Math.abs(quotaStored.settings.floats.Money - quotaHidden.balance.Money) <= 1e-6 * Math.max(1, quotaHidden.balance.Money) &&
          quotaReloaded.balance.Money >= quotaHidden.balance.Money &&
          !quotaLines.some((l) => /could not save|page error|Aborted/.test(l)),
          `stored Money ${quotaStored.settings && quotaStored.settings.floats.Money} of ${quotaHidden.balance.Money}, ` +
          `after a reload ${quotaReloaded.balance.Money}, largest set-aside item ${quotaStored.largestKept} characters; ${quotaLine}`);
    await quota.close();

    // 9. Without WebGL 2 the page says so and loads nothing.
    const bare = await context.newPage();
    await bare.addInitScript(() => {
      const original = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : original.call(this, kind, ...rest);
      };
    });
    const requested = [];
    bare.on('request', (request) => requested.push(path.basename(new URL(request.url()).pathname)));
    await bare.goto(url);
    await bare.waitForTimeout(300);
    const message = await bare.evaluate(() => document.getElementById('status').textContent);
    check('no WebGL 2', /needs WebGL 2/.test(message) && !requested.includes('fieldrace.js'), message);
    await bare.close();

    console.log(`figures: first frame ${firstFrameMs.toFixed(0)} ms after navigation, ${fps.toFixed(1)} frames a second`);
  } finally {
    if (failed) console.log('page console:\n  ' + console_.join('\n  '));
    if (context) await context.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

const guard = setTimeout(() => { console.log('FAIL the browser test took more than 180 s'); process.exit(1); }, 180000);
try {
  await main();
} catch (error) {
  check('browser test', false, error.message);
}
clearTimeout(guard);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);
