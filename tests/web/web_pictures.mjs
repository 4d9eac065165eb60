// Pictures of the web app for docs/: the race under an emulated notch and home indicator,
// and the hint that a phone held sideways shows.
//   node tests/web/web_pictures.mjs [SITE_FOLDER] [OUT_FOLDER]   (defaults: build/web/site, docs)
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.argv[2] || path.join(here, '..', '..', 'build', 'web', 'site'));
const out = path.resolve(process.argv[3] || path.join(here, '..', '..', 'docs'));
const port = await new Promise((resolve) => {
  const server = net.createServer();
  server.listen(0, '127.0.0.1', () => { const p = server.address().port; server.close(() => resolve(p)); });
});
const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', site], { stdio: 'ignore' });
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'fieldrace-pictures-'));
try {
  await new Promise((r) => setTimeout(r, 800));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium', headless: true, args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  const page = context.pages()[0] || await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
  await page.goto(`http://127.0.0.1:${port}/index.html`);
  await page.waitForFunction(() => window.Module && Module.firstFrameAt > 0, null, { timeout: 30000 });
  await page.waitForTimeout(3000);
  await page.screenshot({ path: path.join(out, 'web-notch.png') });
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForTimeout(1500);
  await page.screenshot({ path: path.join(out, 'web-sideways.png') });
  await context.close();
  console.log(`wrote ${path.join(out, 'web-notch.png')} and ${path.join(out, 'web-sideways.png')}`);
} finally {
  server.kill();
  fs.rmSync(profile, { recursive: true, force: true });
}
