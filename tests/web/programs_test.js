// The viewer's and the demo's pages, and the editor's PNG commands, in
// Debian's chromium against the native programs headless: the same picture
// on the same screen pixel for pixel, the same files byte for byte.
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const session = require('./page_session');

const shared = session.useBrowser();

// The viewer on a file the page brings into the working folder, as the
// button does, and the native viewer on the same file.
const viewed = [['a BMP', 'bmp', 'plasma_13x7_8bit.bmp'], ['a PNG', 'pictures', 'grey_4bit.png']];
for (const [kind, folder, name] of viewed) {
  test(`gfxview.html?file=NAME shows ${kind} of the working folder as gfxview does`, async () => {
    const work = path.join(shared.scratch, 'work');
    const bytes = fs.readFileSync(path.join(session.root, 'tests', 'data', folder, name));
    fs.writeFileSync(path.join(work, name), bytes);
    const shot = path.join(shared.scratch, name + '.bmp');
    session.runNative('gfxview', work, ['wait 2', `screenshot ${shot}`, 'key q'], [name]);

    const page = await session.openPage(shared.browser, shared.server.url + 'gfxdemo.html');
    await session.writeInPage(page, name, bytes);
    await page.goto(shared.server.url + 'gfxview.html?file=' + name);
    await session.waitForQuietScreen(page);
    assert.strictEqual(session.differingPixels(await session.canvasPixels(page),
                                               session.bmpPixels(shot)), 0, page.log.join('\n'));
    await page.keyboard.press('q');
    await session.expectNormalEnd(page);
  });
}

test('gfxdemo.html runs the demo: its keys change the scene as in gfxdemo', async () => {
  const work = path.join(shared.scratch, 'work');
  const shot = path.join(shared.scratch, 'triangles.bmp');
  session.runNative('gfxdemo', work, ['wait 5', 'key 2', 'wait 2', `screenshot ${shot}`, 'key q']);
  const page = await session.openPage(shared.browser, shared.server.url + 'gfxdemo.html');
  await page.keyboard.press('2');
  await session.waitForQuietScreen(page);
  assert.strictEqual(session.differingPixels(await session.canvasPixels(page),
                                             session.bmpPixels(shot)), 0, page.log.join('\n'));
  await page.keyboard.press('q');
  await session.expectNormalEnd(page);
});

// The page's program on `args` (one `arg` each), to its end.
async function runInPage(page, file, args) {
  const query = args.map((arg) => 'arg=' + encodeURIComponent(arg)).join('&');
  await page.goto(`${shared.server.url}${file}?${query}`);
  return session.endStatus(page);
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
  const work = path.join(shared.scratch, 'work');
  const picture = fs.readFileSync(path.join(session.root, 'data', 'icons', 'dravik13.gfx'));
  fs.writeFileSync(path.join(work, 'icon.gfx'), picture);
  const exportArgs = ['--export', 'icon.gfx', 'icon.png', '--scale', '3', '--transparent'];
  const importArgs = ['--import', 'icon1.png', 'back.gfx'];
  session.runNative('dravik13', work, [], exportArgs);
  session.runNative('dravik13', work, [], ['--export', 'icon.gfx', 'icon1.png']);
  session.runNative('dravik13', work, [], importArgs);

  const page = await session.openPage(shared.browser, shared.server.url + 'gfxdemo.html');
  await session.writeInPage(page, 'icon.gfx', picture);
  assert.strictEqual(await runInPage(page, 'index.html', exportArgs), 0, page.log.join('\n'));
  assert.ok((await readInPage(page, 'icon.png')).equals(fs.readFileSync(path.join(work, 'icon.png'))),
            'the exported PNG differs from the native one');
  assert.strictEqual(await runInPage(page, 'index.html', ['--export', 'icon.gfx', 'icon1.png']), 0);
  assert.strictEqual(await runInPage(page, 'index.html', importArgs), 0, page.log.join('\n'));
  assert.ok((await readInPage(page, 'back.gfx')).equals(fs.readFileSync(path.join(work, 'back.gfx'))),
            'the imported picture differs from the native one');
});
