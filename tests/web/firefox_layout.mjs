// The page's layout in Debian's Firefox ESR: a normal window under Xvfb (Firefox's headless
// mode has no WebGL 2 here), wider than the game's 390:844 column. The page, asked with
// ?report=/report, posts where its canvas sits once the first frame is drawn; at a pixel ratio
// of 2 (the game's backing store twice the column's width) the column must be centred, whole
// inside the window, as tall as the window and of the game's shape.
//   node firefox_layout.mjs [SITE_FOLDER]      (default: build/web/site)
// Needs firefox-esr and xvfb-run. Prints one line per check and ends with "N passed, M
// failed"; exits 0 only if all passed.

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.argv[2] || path.join(here, '..', '..', 'build', 'web', 'site'));
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css',
                '.data': 'application/octet-stream', '.json': 'application/json' };

let passed = 0;
let failed = 0;
function check(name, ok, detail) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}

// Serves the site; the first POST to /report resolves `reported`.
let resolveReport;
const reported = new Promise((resolve) => { resolveReport = resolve; });
const server = http.createServer((request, response) => {
  if (request.method === 'POST' && request.url === '/report') {
    let body = '';
    request.on('data', (chunk) => { body += chunk; });
    request.on('end', () => {
      response.end('ok');
      try { resolveReport(JSON.parse(body)); } catch { resolveReport({ broken: body }); }
    });
    return;
  }
  const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  const file = path.join(site, name === '/' ? 'index.html' : name);
  if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.statusCode = 404;
    response.end();
    return;
  }
  response.setHeader('Content-Type', types[path.extname(file)] || 'application/octet-stream');
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const port = server.address().port;

// A window of 1280 × 720 on a screen of 1280 × 800: much wider than the column.
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'fieldrace-firefox-'));
fs.writeFileSync(path.join(profile, 'user.js'), [
  'user_pref("browser.shell.checkDefaultBrowser", false);',
  'user_pref("browser.aboutwelcome.enabled", false);',
  'user_pref("datareporting.policy.dataSubmissionEnabled", false);',
  'user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);',
  'user_pref("browser.startup.homepage_override.mstone", "ignore");',
  'user_pref("webgl.force-enabled", true);',
  // A pixel ratio of 2, as on a phone or a HiDPI desktop: the game's backing store is then
  // twice the column's CSS width, the case where an intrinsic width can push the layout.
  'user_pref("layout.css.devPixelsPerPx", "2");',
  'user_pref("browser.sessionstore.resume_from_crash", false);',
].join('\n'));
const url = `http://127.0.0.1:${port}/index.html?report=%2Freport`;
const firefox = spawn('xvfb-run', ['-a', '-s', '-screen 0 1280x800x24', 'firefox-esr', '--no-remote', '--new-instance',
                                   '--profile', profile, '--width', '1280', '--height', '720', url],
                      { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
let stderr = '';
firefox.stderr.on('data', (chunk) => { stderr += chunk; });

const timeout = new Promise((resolve) => setTimeout(() => resolve(null), 90000));
const report = await Promise.race([reported, timeout]);
try { process.kill(-firefox.pid, 'SIGTERM'); } catch { /* gone */ }
server.close();
fs.rmSync(profile, { recursive: true, force: true });

if (!report) {
  check('the page reports its layout in Firefox', false, 'no report in 90 s' + (stderr ? ': ' + stderr.slice(-400) : ''));
} else if (!report.webgl2) {
  check('Firefox under Xvfb offers WebGL 2', false, report.userAgent || JSON.stringify(report));
} else {
  const r = report;
  const detail = `canvas at ${r.left.toFixed(1)}, ${r.top.toFixed(1)}, ${r.width.toFixed(1)} × ${r.height.toFixed(1)} ` +
                 `in a window of ${r.innerWidth} × ${r.innerHeight} (backing ${r.backingWidth} × ${r.backingHeight})`;
  console.log(`     ${r.userAgent}`);
  check('the window is wider than the column', r.innerWidth > r.innerHeight * 390 / 844 + 50, detail);
  check('the game drew at its own size (a backing store wider than the column)', r.backingWidth >= 1.5 * r.width, detail);
  check('the column lies whole inside the window', r.left >= -0.5 && r.left + r.width <= r.innerWidth + 0.5, detail);
  check('the column is centred', Math.abs(r.left - (r.innerWidth - r.left - r.width)) <= 1.5, detail);
  check('the column is as tall as the window', Math.abs(r.top) <= 0.5 && Math.abs(r.height - r.innerHeight) <= 1, detail);
  check('the column has the shape 390:844', Math.abs(r.width / r.height - 390 / 844) <= 0.01, detail);
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
