// How long the page takes, from choosing a file of 10^6 processes of the
// random shape (arrivals over ten times the count, execution times up to
// 10^6) to its summary on screen, under cpusched's rule, against the
// native cpusched-trace on the same file (its timeline and summary, which
// is the least the page computes too).  Best of three each.  Not a test:
//
//   node web/test/page_bench.js [build-web/web] [build/bin]
'use strict';

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { randomShape } = require('./sets.js');

const root = path.join(__dirname, '..', '..');
const pageDir = path.resolve(process.argv[2] || path.join(root, 'build-web', 'web'));
const nativeBin = path.resolve(process.argv[3] || path.join(root, 'build', 'bin'));
const count = 1000000;

function best(times) {
  return Math.min(...times);
}

(async () => {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'page-bench-')), 'random.txt');
  fs.writeFileSync(file, randomShape(count, 1000000, 20261212));

  const native = [];
  for (let i = 0; i < 3; ++i) {
    const start = process.hrtime.bigint();
    const run = spawnSync(path.join(nativeBin, 'cpusched-trace'), [], {
      stdio: [fs.openSync(file, 'r'), 'ignore', 'inherit'],
    });
    native.push(Number(process.hrtime.bigint() - start) / 1e9);
    if (run.status !== 0) throw new Error('cpusched-trace failed');
  }

  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
  const onPage = [];
  for (let i = 0; i < 3; ++i) {
    const page = await browser.newPage();
    await page.goto('file://' + path.join(pageDir, 'index.html'));
    await page.waitForSelector('body[data-ready=true]');
    const start = process.hrtime.bigint();
    await page.getByLabel('Open a file').setInputFiles(file);
    await page.getByLabel('Summary').getByText('processes: ' + count).waitFor({ timeout: 600000 });
    onPage.push(Number(process.hrtime.bigint() - start) / 1e9);
    await page.close();
  }
  await browser.close();

  const n = best(native);
  const p = best(onPage);
  console.log(`10^6 processes, random shape, cpusched's rule (best of 3)`);
  console.log(`native cpusched-trace (timeline and summary): ${n.toFixed(2)} s`);
  console.log(`page, from choosing the file to the summary:  ${p.toFixed(2)} s`);
  console.log(`ratio: ${(p / n).toFixed(2)} (goal 4)`);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
