// The viewer's and the demo's pages in Debian's chromium against the native
// programs headless: the same picture on the same screen, pixel for pixel.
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
