// The viewer's and the demo's pages, and the editor's PNG commands, in
// Debian's chromium against the native programs headless: the same picture
// on the same screen pixel for pixel, the same files byte for byte.
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { test, before, after } = require('node:test');
const session = require('./page_session');

let server, browser, scratch;
before(async () => {
  server = await session.startServer();
  browser = await session.launchBrowser();
  scratch = session.scratchFolder();
});
after(async () => {
  if (browser) await browser.close();
  if (server) session.stopServer(server);
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

test('gfxview.html?file=NAME shows a picture of the working folder as gfxview does', async () => {
  const name = 'plasma_13x7_8bit.bmp';
  const work = path.join(scratch, 'work');
  fs.copyFileSync(path.join(session.root, 'tests', 'data', 'bmp', name), path.join(work, name));
  const shot = path.join(scratch, 'gfxview.bmp');
  session.runNative('gfxview', work, ['wait 2', `screenshot ${shot}`, 'key q'], [name]);

  // The file reaches the working folder through the page, as the button
  // brings it in; the viewer started on it then shows it.
  const page = await session.openPage(browser, server.url + 'gfxdemo.html');
  await page.evaluate(async ([file, bytes]) => window.dravik13.write(file, new Uint8Array(bytes)),
                      [name, Array.from(fs.readFileSync(path.join(work, name)))]);
  await page.goto(server.url + 'gfxview.html?file=' + name);
  await session.waitForQuietScreen(page);
  assert.strictEqual(session.differingPixels(await session.canvasPixels(page),
                                             session.bmpPixels(shot)), 0, page.log.join('\n'));
  await page.keyboard.press('q');
  await page.waitForFunction(() => window.dravik13.ended !== null, null, { timeout: 10000 });
  assert.strictEqual(await page.evaluate(() => window.dravik13.ended), 0, page.log.join('\n'));
});

test('gfxdemo.html runs the demo: its keys change the scene as in gfxdemo', async () => {
  const work = path.join(scratch, 'work');
  const shot = path.join(scratch, 'triangles.bmp');
  session.runNative('gfxdemo', work, ['wait 5', 'key 2', 'wait 2', `screenshot ${shot}`, 'key q']);
  const page = await session.openPage(browser, server.url + 'gfxdemo.html');
  await page.keyboard.press('2');
  await session.waitForQuietScreen(page);
  assert.strictEqual(session.differingPixels(await session.canvasPixels(page),
                                             session.bmpPixels(shot)), 0, page.log.join('\n'));
  await page.keyboard.press('q');
  await page.waitForFunction(() => window.dravik13.ended !== null, null, { timeout: 10000 });
  assert.strictEqual(await page.evaluate(() => window.dravik13.ended), 0, page.log.join('\n'));
});

// The page's program on `args` (one `arg` each), to its end.
async function runInPage(page, file, args) {
  const query = args.map((arg) => 'arg=' + encodeURIComponent(arg)).join('&');
  await page.goto(`${server.url}${file}?${query}`);
  await page.waitForFunction(() => window.dravik13.ended !== null, null, { timeout: 20000 });
  return page.evaluate(() => window.dravik13.ended);
}

async function readInPage(page, name) {
  const bytes = await page.evaluate((file) => {
    try {
      return Array.from(window.dravik13.read(file));
    } catch (error) {
      return `cannot read ${file}: ${error} (the folder holds ${window.dravik13.files()})`;
    }
  }, name);
  if (typeof bytes === 'string') throw new Error(bytes + '\n' + page.log.join('\n'));
  return Buffer.from(bytes);
}

test('--export and --import on the page write the bytes the native editor writes', async () => {
  const work = path.join(scratch, 'work');
  const picture = fs.readFileSync(path.join(session.root, 'data', 'icons', 'dravik13.gfx'));
  fs.writeFileSync(path.join(work, 'icon.gfx'), picture);
  const exportArgs = ['--export', 'icon.gfx', 'icon.png', '--scale', '3', '--transparent'];
  const importArgs = ['--import', 'icon1.png', 'back.gfx'];
  session.runNative('dravik13', work, [], exportArgs);
  session.runNative('dravik13', work, [], ['--export', 'icon.gfx', 'icon1.png']);
  session.runNative('dravik13', work, [], importArgs);

  const page = await session.openPage(browser, server.url + 'gfxdemo.html');
  await page.evaluate(async ([name, bytes]) => window.dravik13.write(name, new Uint8Array(bytes)),
                      ['icon.gfx', Array.from(picture)]);
  assert.strictEqual(await runInPage(page, 'index.html', exportArgs), 0, page.log.join('\n'));
  assert.ok((await readInPage(page, 'icon.png')).equals(fs.readFileSync(path.join(work, 'icon.png'))),
            'the exported PNG differs from the native one');
  assert.strictEqual(await runInPage(page, 'index.html', ['--export', 'icon.gfx', 'icon1.png']), 0);
  assert.strictEqual(await runInPage(page, 'index.html', importArgs), 0, page.log.join('\n'));
  assert.ok((await readInPage(page, 'back.gfx')).equals(fs.readFileSync(path.join(work, 'back.gfx'))),
            'the imported picture differs from the native one');
});

test('gfxview.html shows a PNG as gfxview does', async () => {
  const name = 'grey_4bit.png';
  const work = path.join(scratch, 'work');
  fs.copyFileSync(path.join(session.root, 'tests', 'data', 'pictures', name), path.join(work, name));
  const shot = path.join(scratch, 'gfxview-png.bmp');
  session.runNative('gfxview', work, ['wait 2', `screenshot ${shot}`, 'key q'], [name]);
  const page = await session.openPage(browser, server.url + 'gfxdemo.html');
  await page.evaluate(async ([file, bytes]) => window.dravik13.write(file, new Uint8Array(bytes)),
                      [name, Array.from(fs.readFileSync(path.join(work, name)))]);
  await page.goto(server.url + 'gfxview.html?file=' + name);
  await session.waitForQuietScreen(page);
  assert.strictEqual(session.differingPixels(await session.canvasPixels(page),
                                             session.bmpPixels(shot)), 0, page.log.join('\n'));
});
