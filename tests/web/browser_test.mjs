// The web build in Debian's Chromium, as a phone would show it (390 x 844 CSS pixels, pixel
// ratio 2, touch): the first frame draws, the canvas has the device's pixels, the state JSON
// answers, a hidden page pauses, a stored setting survives a reload, and a browser without
// WebGL 2 gets a message instead of the game.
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

    // 1. The first frame draws the scene on a canvas of the device's pixels: sky at the top,
    // the field, the ball and the title: not one flat colour.
    const c = state.canvas;
    const shot = await screenshotColours(page, await page.screenshot());
    const skyShown = shot.top[2] >= 200 && shot.top[2] > shot.top[0] + 10;
    const drawn = state.render && state.render.frames >= 1 && state.render.drawCalls >= 3;
    check('first frame', c.webgl2 && c.width === Math.round(c.cssWidth * 2) && c.height === Math.round(c.cssHeight * 2) &&
          c.cssWidth === 390 && c.cssHeight === 844 && skyShown && shot.colours > 8 && drawn,
          `canvas ${c.width}x${c.height} for ${c.cssWidth}x${c.cssHeight} CSS pixels, top rgb(${shot.top}), ` +
          `centre rgb(${shot.centre}), ${shot.colours} colours, ${state.render ? state.render.drawCalls : 0} draw calls, ` +
          `${firstFrameMs.toFixed(0)} ms after navigation`);

    // 2. The state JSON, read at the first frame: the demo's first scene (it moves on to its
    // second after 2.5 s), one run counted. Then the frames per second over two seconds.
    check('state', state.scene.name === 'DemoField' && state.scene.index === 0 && state.frame >= 1 &&
          state.settings.ints && state.settings.ints.demoRuns === 1 && state.paused === false &&
          typeof state.culture === 'string',
          `scene ${state.scene.name}, frame ${state.frame}, time ${state.time.toFixed(3)} s, culture ${state.culture}`);
    const frame0 = (await stateOf(page)).frame;
    const t0 = Date.now();
    await page.waitForTimeout(2000);
    const fps = ((await stateOf(page)).frame - frame0) / ((Date.now() - t0) / 1000);

    // 3. A hidden page pauses (and saves); shown again it runs on.
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const hidden = await stateOf(page);
    const savedOnPause = await page.evaluate(() => localStorage.getItem('fieldrace.settings'));
    await page.waitForTimeout(300);
    const stillHidden = await stateOf(page);
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForTimeout(300);
    const shown = await stateOf(page);
    check('pause', hidden.paused && stillHidden.frame === hidden.frame && stillHidden.time === hidden.time &&
          !shown.paused && shown.frame > hidden.frame && savedOnPause !== null && /"demoRuns": \d+/.test(savedOnPause),
          `paused at frame ${hidden.frame}, resumed to frame ${shown.frame}`);

    // 4. The demo's run counter (one more at every scene start) survives a reload.
    const before = (await stateOf(page)).settings.ints.demoRuns;
    await page.reload();
    await firstFrame(page);
    state = await stateOf(page);
    const after = state.settings.ints && state.settings.ints.demoRuns;
    check('stored setting survives a reload', before >= 1 && after === before + 1,
          `demoRuns ${before} before the reload, ${after} after it`);
    // 5. Without WebGL 2 the page says so and loads nothing.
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

const guard = setTimeout(() => { console.log('FAIL the browser test took more than 120 s'); process.exit(1); }, 120000);
try {
  await main();
} catch (error) {
  check('browser test', false, error.message);
}
clearTimeout(guard);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);
