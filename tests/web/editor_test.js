// The editor in Debian's chromium against the native editor headless: the
// same clicks and keys leave the same temp.gfx byte for byte and the same
// screen pixel for pixel; after a reload the picture comes back from the
// browser's storage.
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const session = require('./page_session');

// The input in the headless script's words; each step is given its own
// passes (`wait 5` headless, a pause in the page).
const steps = [
  'move 380 60', 'press left', 'release left',            // a colour
  'move 4 4', 'press left', 'release left',                // cells
  'move 12 4', 'press left', 'release left',
  'move 398 100', 'press left', 'release left',           // another colour
  'move 20 20', 'press left', 'move 44 20', 'release left',  // a drag across cells
  'key ctrl+z',                                            // undone
  'move 28 36', 'press left', 'release left',
  'move 60 60', 'press right', 'release right',
  'key 2', 'move 8 60', 'press left', 'release left',     // a box
  'move 40 90', 'press left', 'release left',
  'key ctrl+z', 'key ctrl+y',
  'move 200 200',
];

const pageKeys = { 'ctrl+z': 'Control+z', 'ctrl+y': 'Control+y' };

// Where screen pixel (x, y) is on the page: the middle of its enlarged square.
async function pagePoint(page, x, y) {
  return page.evaluate(([px, py]) => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    const scale = box.width / canvas.width;
    return [box.left + (px + 0.5) * scale, box.top + (py + 0.5) * scale];
  }, [x, y]);
}

async function perform(page, step) {
  const [verb, a, b] = step.split(' ');
  const button = a === 'right' ? 'right' : 'left';
  if (verb === 'move') {
    const [x, y] = await pagePoint(page, Number(a), Number(b));
    await page.mouse.move(x, y);
  } else if (verb === 'press') {
    await page.mouse.down({ button });
  } else if (verb === 'release') {
    await page.mouse.up({ button });
  } else if (verb === 'key') {
    await page.keyboard.press(pageKeys[a] || a);
  }
  await page.waitForTimeout(60);
}

const shared = session.useBrowser();

test('the editor in the page matches the native editor, and its picture survives a reload',
     async () => {
  const work = path.join(shared.scratch, 'work');
  const drawn = path.join(shared.scratch, 'native-drawn.bmp');
  const restarted = path.join(shared.scratch, 'native-restarted.bmp');
  session.runNative('dravik13', work, [...steps.flatMap((step) => [step, 'wait 5']),
                                 `screenshot ${drawn}`, 'key q']);
  const nativePicture = fs.readFileSync(path.join(work, 'temp.gfx'));
  session.runNative('dravik13', work, ['wait 20', `screenshot ${restarted}`, 'key q']);

  // Room for the screen at twice its size: page pixels are mapped back.
  const page = await session.openPage(shared.browser, shared.server.url,
                                      { width: 1400, height: 1040 });
  assert.strictEqual(await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    return canvas.getBoundingClientRect().width / canvas.width;
  }), 2, 'the screen is not shown at the largest whole scale that fits');
  await session.waitForQuietScreen(page);
  const failure = () => page.log.join('\n');
  for (const step of steps) await perform(page, step);
  await session.waitForQuietScreen(page);
  const outputs = path.join(session.root, 'build-web', 'test-output');
  fs.mkdirSync(outputs, { recursive: true });
  await page.screenshot({ path: path.join(outputs, 'editor.png') });
  assert.strictEqual(session.differingPixels(await session.canvasPixels(page),
                                             session.bmpPixels(drawn)), 0,
                     'the page shows other pixels than the native editor\n' + failure());

  await page.keyboard.press('q');
  await session.expectNormalEnd(page);
  assert.ok((await page.evaluate(() => window.dravik13.files())).includes('temp.gfx'));
  const webPicture = Buffer.from(await page.evaluate(() => Array.from(window.dravik13.read('temp.gfx'))));
  assert.ok(webPicture.equals(nativePicture),
            `temp.gfx differs: ${webPicture.length} bytes in the page, ${nativePicture.length} native`);

  await page.reload();
  await session.waitForQuietScreen(page);
  assert.strictEqual(session.differingPixels(await session.canvasPixels(page),
                                             session.bmpPixels(restarted)), 0,
                     'after a reload the page shows other pixels than the native editor restarted\n' +
                     failure());
  await page.screenshot({ path: path.join(outputs, 'editor-reloaded.png') });
});
