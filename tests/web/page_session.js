// What the browser tests share: the site served on 127.0.0.1 by a server of
// their own (ended by its process id), Debian's chromium driven through
// playwright-core, the native program run headless on the same input, and
// the screen compared pixel for pixel.
'use strict';
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const root = path.resolve(__dirname, '..', '..');
const site = process.env.D13_WEB_SITE || path.join(root, 'build-web', 'site');
const nativeBuild = process.env.D13_NATIVE_BUILD || path.join(root, 'build');
const chromiumPath = process.env.D13_CHROMIUM || '/usr/bin/chromium';

// The static server, on a port the system picks; resolves to its address.
function startServer() {
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1',
                                   '--directory', site, '0'],
                       { stdio: ['ignore', 'pipe', 'pipe'] });
  return new Promise((resolve, reject) => {
    let said = '';
    server.stdout.on('data', (data) => {
      said += data;
      const port = /port (\d+)/.exec(said);
      if (port) resolve({ url: `http://127.0.0.1:${port[1]}/`, pid: server.pid });
    });
    server.on('exit', (code) => reject(new Error(`the server ended (${code}): ${said}`)));
  });
}

function stopServer(server) {
  try {
    process.kill(server.pid, 'SIGTERM');
  } catch (error) {
    if (error.code !== 'ESRCH') throw error;
  }
}

async function launchBrowser() {
  // As root chromium refuses to start inside its sandbox.
  return chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
}

// A page with the console and errors kept for the failure message.
async function openPage(browser, url, viewport = { width: 1000, height: 760 }) {
  const page = await browser.newPage({ viewport });
  page.log = [];
  page.on('console', (message) => page.log.push(message.text()));
  page.on('pageerror', (error) => page.log.push('page error: ' + error.message));
  await page.goto(url);
  await waitForFirstFrame(page);
  return page;
}

async function waitForFirstFrame(page) {
  await page.waitForFunction(() => window.dravik13 && window.dravik13.frames > 0, null,
                             { timeout: 30000 });
}

// Until the program has drawn and then drawn nothing new for a while.
async function waitForQuietScreen(page, quietMs = 400, longestMs = 20000) {
  await waitForFirstFrame(page);
  const deadline = Date.now() + longestMs;
  let frames = -1;
  for (;;) {
    const now = await page.evaluate(() => window.dravik13.frames);
    if (now === frames) return;
    if (Date.now() > deadline) throw new Error(`the screen still changes after ${longestMs} ms`);
    frames = now;
    await page.waitForTimeout(quietMs);
  }
}

// The canvas's pixels as 0xRRGGBB numbers, with its size.
async function canvasPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const pixels = new Array(canvas.width * canvas.height);
    for (let i = 0; i < pixels.length; ++i)
      pixels[i] = (data[4 * i] << 16) | (data[4 * i + 1] << 8) | data[4 * i + 2];
    return { width: canvas.width, height: canvas.height, pixels };
  });
}

// A 24-bit BMP as the headless host writes it, in the same form.
function bmpPixels(file) {
  const bytes = fs.readFileSync(file);
  const offset = bytes.readUInt32LE(10), width = bytes.readInt32LE(18);
  const rows = bytes.readInt32LE(22), height = Math.abs(rows);
  if (bytes.readUInt16LE(28) !== 24) throw new Error(`${file}: not a 24-bit BMP`);
  const stride = Math.ceil((width * 3) / 4) * 4;
  const pixels = new Array(width * height);
  for (let y = 0; y < height; ++y) {
    const row = offset + (rows > 0 ? height - 1 - y : y) * stride;
    for (let x = 0; x < width; ++x) {
      const at = row + 3 * x;
      pixels[y * width + x] = (bytes[at + 2] << 16) | (bytes[at + 1] << 8) | bytes[at];
    }
  }
  return { width, height, pixels };
}

// How many pixels differ (every one when the sizes do).
function differingPixels(a, b) {
  if (a.width !== b.width || a.height !== b.height) return Math.max(a.pixels.length, b.pixels.length);
  let count = 0;
  for (let i = 0; i < a.pixels.length; ++i) count += a.pixels[i] !== b.pixels[i];
  return count;
}

// A native program (dravik13, gfxview, gfxdemo) headless in `folder` on a
// script of `lines`, with `args` on its command line.
function runNative(program, folder, lines, args = []) {
  const script = path.join(folder, '..', 'script.txt');
  fs.writeFileSync(script, lines.join('\n') + '\n');
  const run = spawnSync(path.join(nativeBuild, 'apps', program), args, {
    cwd: folder,
    encoding: 'utf8',
    env: { ...process.env, DRAVIK13_HOST: 'headless', DRAVIK13_SCRIPT: script,
           XDG_STATE_HOME: path.join(folder, '..', 'state') },
  });
  if (run.status !== 0)
    throw new Error(`native ${program} ended with ${run.status}: ${run.stderr}${run.error || ''}`);
}

// What a test file's cases share: the server, the browser and a scratch
// folder, made before the first case and ended after the last.
function useBrowser() {
  const { before, after } = require('node:test');
  const shared = {};
  before(async () => {
    shared.server = await startServer();
    shared.browser = await launchBrowser();
    shared.scratch = scratchFolder();
  });
  after(async () => {
    if (shared.browser) await shared.browser.close();
    if (shared.server) stopServer(shared.server);
    if (shared.scratch) fs.rmSync(shared.scratch, { recursive: true, force: true });
  });
  return shared;
}

// The status the page's program ended with, once it has.
async function endStatus(page) {
  await page.waitForFunction(() => window.dravik13.ended !== null, null, { timeout: 20000 });
  return page.evaluate(() => window.dravik13.ended);
}

// The program on the page ends of itself, with status 0.
async function expectNormalEnd(page) {
  require('node:assert').strictEqual(await endStatus(page), 0, page.log.join('\n'));
}

// A file into the page's working folder, stored before this returns.
async function writeInPage(page, name, bytes) {
  await page.evaluate(async ([file, data]) => window.dravik13.write(file, new Uint8Array(data)),
                      [name, Array.from(bytes)]);
}

function scratchFolder() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'd13-web-test-'));
  fs.mkdirSync(path.join(folder, 'work'));
  return folder;
}

module.exports = {
  root, site, startServer, stopServer, launchBrowser, useBrowser, endStatus, expectNormalEnd,
  writeInPage, openPage,
  waitForQuietScreen, canvasPixels, bmpPixels, differingPixels, runNative, scratchFolder,
};
