// The shipped game in Debian's Chromium, as a phone would show it (390 x 844 CSS pixels,
// pixel ratio 2, touch): the first frame draws, money grows as the harvester harvests, a tap
// on the drawbar button buys a loader, a hidden page pauses and saves, the progress survives
// a reload, a damaged stored progress starts the game from the last good copy or from
// defaults, a damaged item that fills the storage quota does not block saving, and a
// browser without WebGL 2 gets a message instead of the game. As a web app: the manifest and
// its icons, audio that starts on the first touch and stops while the page is hidden, the
// screen kept awake in a race, the game inside the safe area of a notched screen, a hint
// instead of a sideways game, and a second visit that starts with the network cut. The cable
// board (?scene=cables): a cable dragged by touch onto a plug, and the money grows.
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
    // A phone's browser holds audio back until the first touch; headless Chromium does not,
    // so every audio context starts suspended here until the page has seen a gesture.
    await context.addInitScript(() => {
      const Original = window.AudioContext;
      if (!Original) return;
      // The page's own gestures, seen first (capture on the window); the browser's sticky
      // user activation cannot tell here, since a page opened by automation may start with it.
      let gestured = false;
      for (const kind of ['touchstart', 'touchend', 'mousedown', 'pointerdown', 'keydown'])
        window.addEventListener(kind, () => { gestured = true; }, { capture: true });
      window.AudioContext = class extends Original {
        constructor(...args) {
          super(...args);
          // Held at every start until a gesture (a context may begin running a moment after
          // it is made, so a single suspend at construction is not enough).
          const hold = () => { if (this.state === 'running' && !gestured) this.suspend(); };
          this.addEventListener('statechange', hold);
          hold();
        }
      };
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
    // The CPU time of a frame over the same seconds, on the page's performance clock: the
    // whole engine frame, the renderer's GL calls, and what is left (logic and the draw lists).
    const timedFrames = later.cpu.frames - start.cpu.frames;
    const frameCpuMs = (later.cpu.frameMs - start.cpu.frameMs) / timedFrames;
    const submitMs = (later.render.submitMs - start.render.submitMs) / timedFrames;
    const listsMs = (later.render.prepareMs - start.render.prepareMs) / timedFrames;
    const logicMs = frameCpuMs - submitMs - listsMs;
    check('money grows', later.balance.Money > start.balance.Money && later.time > start.time,
          `Money ${start.balance.Money} at ${start.time.toFixed(1)} s, ${later.balance.Money} at ${later.time.toFixed(1)} s`);

    // 3b. Audio waits for the first touch (the page plays nothing before it); the music
    // loops from the start.
    const silentAtFirst = await stateOf(page);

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

    // 4b. The first touch started the audio.
    const touched = await untilState(page, 'state.audio.context === "running"', null, 5000).then(() => true, () => false);
    const afterTouch = await stateOf(page);
    check('audio starts on the first touch', silentAtFirst.audio.context === 'suspended' && touched &&
          afterTouch.audio.music === true && afterTouch.audio.soundOn && afterTouch.audio.musicOn,
          `before the touch ${JSON.stringify(silentAtFirst.audio)}, after it ${JSON.stringify(afterTouch.audio)}`);

    // 4c. The screen is kept awake while the race runs.
    const wake = await page.waitForFunction(() => window.fieldraceWakeLock === 'held', null, { timeout: 5000 })
      .then(() => 'held', async () => page.evaluate(() => window.fieldraceWakeLock));
    check('the screen stays awake in a race', wake === 'held', `wake lock ${wake}`);

    // 5. A hidden page pauses (and saves the progress at once); shown again it runs on.
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const hidden = await stateOf(page);
    const audioHidden = await untilState(page, 'state.audio.context === "suspended"', null, 3000).then(() => true, () => false);
    const savedOnPause = await page.evaluate(() => JSON.parse(localStorage.getItem('fieldrace.settings') || 'null'));
    await page.waitForTimeout(300);
    const stillHidden = await stateOf(page);
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForTimeout(300);
    const shown = await stateOf(page);
    const audioBack = await untilState(page, 'state.audio.context === "running"', null, 3000).then(() => true, () => false);
    check('audio stops while the page is hidden', audioHidden && audioBack, `suspended while hidden: ${audioHidden}, running again: ${audioBack}`);
    check('pause', hidden.paused && stillHidden.frame === hidden.frame && stillHidden.time === hidden.time &&
          !shown.paused && shown.frame > hidden.frame && savedOnPause !== null &&
          Math.abs(savedOnPause.floats.Money - hidden.balance.Money) <= 1e-6 * Math.max(1, hidden.balance.Money) &&
          savedOnPause.ints.harvestLoadersCount === hidden.train.levels.length,
          `paused at frame ${hidden.frame}, resumed to frame ${shown.frame}, stored Money ${savedOnPause && savedOnPause.floats.Money}`);

    // 5a. The page's "save recording" holds the run so far as a runner script: the recorded
    // start and clock, the drawbar's tap, the pause and the resume, each with its frame.
    const recording = await page.evaluate(() => JSON.parse(Module.ccall('fieldrace_save_recording', 'string', [], [])));
    const header = recording[0] && recording[0].recording;
    check('save recording', header !== undefined && header.clock.length >= hidden.frame &&
          header.settings.length > 0 && recording.some((s) => s.down && s.frame > 0) &&
          recording.some((s) => s.hostPause === true) && recording.some((s) => s.hostPause === false),
          `${recording.length} steps, ${header ? header.clock.length : 0} frames recorded`);

    // 5b. The settings panel by touch: the music switched off, then closed again.
    const tapRect = async (target, objectPath) => {
      const box = await rectOf(target, objectPath);
      if (box) await target.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      return box !== null;
    };
    const gear = await tapRect(page, 'Settings/Gear');
    await page.waitForTimeout(200);
    const toggled = await tapRect(page, 'Settings/Panel/Window/Music');
    await untilState(page, 'state.audio.musicOn === false', null, 3000).catch(() => {});
    const musicOff = await stateOf(page);
    const closed = await tapRect(page, 'Settings/Panel/Window/Close');

    // 6. The progress survives a reload: the train as it was, at least the Money there was.
    const beforeReload = await stateOf(page);
    await page.reload();
    await firstFrame(page);
    const reloaded = await stateOf(page);
    check('the sound switches persist across a reload', gear && toggled && closed && !musicOff.audio.musicOn &&
          !musicOff.audio.music && musicOff.audio.soundOn && !reloaded.audio.musicOn && !reloaded.audio.music &&
          reloaded.audio.soundOn && reloaded.settings.ints.MusicOn === 0,
          `after the toggle ${JSON.stringify(musicOff.audio)}, after the reload ${JSON.stringify(reloaded.audio)}`);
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

    // 9. The store by touch: from a progress with Golden, the race's store button opens the
    // store scene; a tap on the silo tile buys a silo with Golden; the race button goes back.
    const storePage = await context.newPage();
    storePage.on('console', (message) => console_.push(message.text()));
    storePage.on('pageerror', (error) => console_.push('page error: ' + error.message));
    await storePage.addInitScript(() => {
      if (sessionStorage.getItem('store')) return;
      sessionStorage.setItem('store', '1');
      // A returning player: past the first race's tutorial, so the store button is open.
      localStorage.setItem('fieldrace.settings', '{"ints": {"Golden": 500, "tutorialEndedLevel0": 1}}');
    });
    await storePage.goto(url);
    await firstFrame(storePage);
    const tapOn = async (objectPath) => {
      const box = await rectOf(storePage, objectPath);
      if (box) await storePage.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      return box !== null;
    };
    await storePage.waitForTimeout(300);
    const toStore = await tapOn('Canvas/StoreButton');
    const inStore = await untilState(storePage, 'state.scene.name === "Store" && state.store !== null && state.store.silos.length === 1', null, 10000)
      .then(() => true, () => false);
    await storePage.waitForTimeout(300);  // the first lock check has unlocked what Golden pays for
    const arrived = await stateOf(storePage);
    const bought = (await tapOn('Canvas/AddSilo')) &&
      await untilState(storePage, 'state.store.silos.length === 2', null, 5000).then(() => true, () => false);
    const afterBuy = await stateOf(storePage);
    const back = (await tapOn('Canvas/RaceButton')) &&
      await untilState(storePage, 'state.scene.name.startsWith("Level") && state.race !== null', null, 10000).then(() => true, () => false);
    const stored = await storePage.evaluate(() => JSON.parse(localStorage.getItem('fieldrace.settings') || 'null'));
    check('the store by touch: a silo bought with Golden, and back to the race',
          toStore && inStore && bought && back && arrived.store.golden === 500 &&
          afterBuy.store.golden === 500 - arrived.store.prices[0] && stored !== null && stored.ints.SilosCount === 2 &&
          stored.ints.StorePassive === 1 && stored.ints.Golden === afterBuy.store.golden,
          `store ${JSON.stringify(arrived.store)} -> ${JSON.stringify(afterBuy.store)}, stored silos ` +
          `${stored && stored.ints.SilosCount}, Golden ${stored && stored.ints.Golden}`);
    await storePage.close();

    // 10. The web app's manifest: installable in portrait, full screen, with the icons a
    // phone asks for, each of them an image of its size.
    const appPage = await context.newPage();
    await appPage.goto(url);
    await firstFrame(appPage);
    const manifest = await appPage.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const response = await fetch(link.href);
      const body = await response.json();
      const icons = [];
      for (const icon of body.icons || []) {
        const image = new Image();
        image.src = new URL(icon.src, link.href).href;
        try { await image.decode(); icons.push({ sizes: icon.sizes, purpose: icon.purpose, width: image.width, height: image.height }); }
        catch { icons.push({ sizes: icon.sizes, broken: true }); }
      }
      return { body, icons, apple: !!document.querySelector('link[rel="apple-touch-icon"]') };
    });
    const iconsRight = manifest.icons.length >= 3 && manifest.icons.every((i) => !i.broken && i.sizes === `${i.width}x${i.height}`) &&
                       manifest.icons.some((i) => i.width === 192) && manifest.icons.some((i) => i.width === 512 && i.purpose === 'maskable');
    check('web app manifest', manifest.body.name === 'Fieldrace' && manifest.body.display === 'fullscreen' &&
          manifest.body.orientation === 'portrait' && /^#/.test(manifest.body.theme_color) && iconsRight && manifest.apple,
          `${manifest.body.name}, ${manifest.body.display}, ${manifest.body.orientation}, icons ${JSON.stringify(manifest.icons)}`);

    // 11. A phone held sideways shows the hint and the game waits; upright, it plays on.
    await appPage.setViewportSize({ width: 844, height: 390 });
    const sideways = await untilState(appPage, 'state.paused && state.turned', null, 3000).then(() => true, () => false);
    const hint = await appPage.evaluate(() => ({
      turn: getComputedStyle(document.getElementById('turn')).display,
      canvas: getComputedStyle(document.getElementById('canvas')).visibility,
    }));
    const sidewaysFrame = (await stateOf(appPage)).frame;
    await appPage.waitForTimeout(300);
    const stillSideways = (await stateOf(appPage)).frame;
    await appPage.setViewportSize({ width: 390, height: 844 });
    const upright = await untilState(appPage, '!state.paused && !state.turned && state.frame > arg', stillSideways, 3000)
      .then(() => true, () => false);
    check('a sideways phone shows a hint', sideways && hint.turn === 'flex' && hint.canvas === 'hidden' &&
          stillSideways === sidewaysFrame && upright, `paused sideways: ${sideways}, hint ${JSON.stringify(hint)}, resumed: ${upright}`);
    await appPage.close();

    // 12. Under a notch and a home indicator (emulated safe-area insets) the game, and with
    // it the HUD, keeps inside the safe area.
    const notched = await context.newPage();
    const cdp = await context.newCDPSession(notched);
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
    await notched.goto(url);
    await firstFrame(notched);
    const safe = await notched.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { top: r.top, bottom: r.bottom, left: r.left, right: r.right, height: r.height };
    });
    const money = await rectOf(notched, 'Canvas/MoneyPanel');
    check('the game keeps inside the safe area', safe.top >= 47 - 0.5 && safe.bottom <= 844 - 34 + 0.5 &&
          Math.abs(safe.height - (844 - 47 - 34)) <= 1 && (money === null || money.y >= 47 - 0.5),
          `canvas ${safe.top.toFixed(1)}..${safe.bottom.toFixed(1)} of 844 CSS pixels under insets 47/34` +
          (money ? `, money at ${money.y.toFixed(1)}` : ''));
    await notched.close();

    // 12b. The cable board from the catalogue of extra scenes: a finger drags the starter
    // cable's connector onto the first plug, and the plug's payouts raise the money.
    const board = await context.newPage();
    const boardLines = [];
    board.on('console', (message) => { boardLines.push(message.text()); console_.push(message.text()); });
    await board.goto(url + '?scene=cables');
    await firstFrame(board);
    await board.waitForTimeout(300);
    const pointOf = (target, objectPath) => target.evaluate((p) => {
      const at = JSON.parse(Module.ccall('fieldrace_point_of', 'string', ['string'], [p]));
      if (at.x === undefined) return null;
      const canvas = document.getElementById('canvas').getBoundingClientRect();
      return { x: canvas.left + at.x, y: canvas.top + at.y };
    }, objectPath);
    const cable = await pointOf(board, 'Cable0(Clone)/Base/Connector');
    const plug = await pointOf(board, 'Plug0/Pad');
    const boardBefore = await stateOf(board);
    if (cable && plug) {
      const touch = await context.newCDPSession(board);
      const finger = (type, p) => touch.send('Input.dispatchTouchEvent',
        { type, touchPoints: type === 'touchEnd' ? [] : [{ x: p.x, y: p.y, id: 1 }] });
      await finger('touchStart', cable);
      for (let i = 1; i <= 10; i++) {
        await finger('touchMove', { x: cable.x + (plug.x - cable.x) * i / 10, y: cable.y + (plug.y - cable.y) * i / 10 });
        await board.waitForTimeout(40);
      }
      await board.waitForTimeout(600);
      await finger('touchEnd', plug);
    }
    const paid = await untilState(board, 'state.balance && state.balance.Money > arg + 0', boardBefore.balance ? boardBefore.balance.Money : 0, 10000)
      .then(() => true, () => false);
    const boardAfter = await stateOf(board);
    check('the cable board by touch', boardBefore.scene.name === 'cables' && cable !== null && plug !== null && paid,
          `scene ${boardBefore.scene.name}, cable at ${JSON.stringify(cable)}, plug at ${JSON.stringify(plug)}, ` +
          `Money ${boardBefore.balance && boardBefore.balance.Money} -> ${boardAfter.balance && boardAfter.balance.Money}`);
    await board.close();

    // 13. The second visit starts with the network cut: the service worker kept the files.
    const controlled = await context.newPage();
    await controlled.goto(url);
    await firstFrame(controlled);
    const ready = await controlled.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller !== null,
                                                   null, { timeout: 10000 }).then(() => true, () => false);
    await controlled.close();
    server.kill();
    await new Promise((r) => setTimeout(r, 200));
    const offline = await context.newPage();
    const offlineLines = [];
    offline.on('console', (message) => { offlineLines.push(message.text()); console_.push(message.text()); });
    const served = await offline.goto(url).then(() => true, (error) => { offlineLines.push(error.message); return false; });
    const started = served && await firstFrame(offline).then(() => true, () => false);
    const offlineState = started ? await stateOf(offline) : null;
    const serverDown = !(await answers(url));
    check('a second visit starts offline', ready && serverDown && started && offlineState.scene.index === 0 && offlineState.frame >= 1,
          `controlled by the worker: ${ready}, server down: ${serverDown}, started: ${started}`);
    await offline.close();

    // 14. Without WebGL 2 the page says so and loads nothing.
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
    console.log(`figures: a frame's CPU time ${frameCpuMs.toFixed(2)} ms: logic ${logicMs.toFixed(2)} ms, draw lists ` +
                `${listsMs.toFixed(2)} ms (logic and lists ${(logicMs + listsMs).toFixed(2)} ms), GL calls ${submitMs.toFixed(2)} ms; ` +
                `${later.render.meshInstances} mesh copies drawn`);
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
