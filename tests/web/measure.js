// Figures of the editor's page, for the notes (not a test): the sizes of its
// program, raw and gzipped; the time from navigation to the first frame in
// headless chromium; the page's processor time over 10 s of idleness.
//   node tests/web/measure.js
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const session = require('./page_session');

function sizes(file) {
  const bytes = fs.readFileSync(path.join(session.site, file));
  return `${file}: ${bytes.length} bytes, ${zlib.gzipSync(bytes, { level: 9 }).length} gzipped`;
}

async function taskSeconds(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((metric) => metric.name === 'TaskDuration').value;
}

(async () => {
  for (const file of ['dravik13.wasm', 'dravik13.js']) console.log(sizes(file));
  const server = await session.startServer();
  const browser = await session.launchBrowser();
  try {
    const firsts = [];
    for (let run = 0; run < 5; ++run) {
      const page = await session.openPage(browser, server.url);
      firsts.push(await page.evaluate(() => window.dravik13.firstFrameAt));
      await page.close();
    }
    console.log(`first frame after navigation: ${firsts.map((ms) => ms.toFixed(0)).join(', ')} ms`);
    const page = await session.openPage(browser, server.url);
    await session.waitForQuietScreen(page);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    const before = await taskSeconds(cdp), frames = await page.evaluate(() => window.dravik13.frames);
    await page.waitForTimeout(10000);
    const busy = (await taskSeconds(cdp)) - before;
    const drawn = (await page.evaluate(() => window.dravik13.frames)) - frames;
    console.log(`idle 10 s: ${(busy * 1000).toFixed(0)} ms of the page's main thread ` +
                `(${(busy * 10).toFixed(2)} %), ${drawn} frames drawn`);
  } finally {
    await browser.close();
    session.stopServer(server);
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
