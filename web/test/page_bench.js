// How long the page takes, against the native programs on the same input.
// Not a test: it reports, and says where a goal is missed.
//
//   node web/test/page_bench.js [build-web/web] [build/bin]
//
// - Opened from disk in a fresh context, from navigation to its example's
//   chart drawn, the median of 5 (goal 1 s): index.html and the one file.
// - From pressing Check to the marks drawn, 50 processes, the median of 7
//   (goal 50 ms).
// - A file of 10^6 processes of the random shape (arrivals over ten times
//   the count, execution times up to 10^6), from choosing it to the
//   summary, under each policy, against the native cpusched-trace
//   --summary (goal: 2 times under cpusched's rule, fcfs, sjf, srtf and
//   round robin, 3 under the others); and from the summary to the first
//   rows of the table (goal 1 s).
// - The chart of that set zoomed and moved by a fixed script, under
//   cpusched's rule and under rr:1 (whose chart is counted afresh, its
//   steps being far too many to keep): the time of each frame (goal:
//   median 16 ms, 95th percentile 50 ms), and the time from the file
//   chosen to the chart first drawn.
// Best of three natively, of two on the page.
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
const policies = [['cpusched', 2], ['fcfs', 2], ['sjf', 2], ['srtf', 2], ['rr:1', 2], ['rr:1000', 2], ['ljf', 3],
  ['hrrn', 3]];

const seconds = (start) => Number(process.hrtime.bigint() - start) / 1e9;

async function opened(browser) {
  const page = await browser.newPage();
  await page.goto('file://' + path.join(pageDir, 'index.html'));
  await page.waitForSelector('body[data-ready=true]');
  // As long as a person takes to choose a file: the worker warms up
  // meanwhile (see warmUp in core_bindings.cpp).
  await page.waitForTimeout(2000);
  return page;
}

// Chooses `policy` ("rr:1": the policy and its quantum) and waits for the
// example's results under it.
async function choose(page, policy) {
  const [name, quantum] = policy.split(':');
  await page.getByRole('combobox', { name: 'Policy' }).selectOption(name);
  if (quantum !== undefined) await page.getByRole('textbox', { name: 'Quantum' }).fill(quantum);
  await page.waitForSelector('body[data-state=idle]');
}

// The chart of `file` under `policy`, zoomed and moved by a fixed script
// of wheel turns and drags, in the page: each frame from the event to the
// chart drawn with what the core says of the new view (the browser paints
// it at its next refresh); and the time from choosing the file to the
// chart first drawn.
async function chartFrames(browser, file, policy) {
  const page = await opened(browser);
  await choose(page, policy);
  const start = process.hrtime.bigint();
  await page.getByLabel('Open a file').setInputFiles(file);
  await page.waitForFunction((processes) => {
    const canvas = document.getElementById('chart');
    return document.getElementById('summary').textContent.startsWith(processes) &&
      canvas.dataset.drawnFor !== undefined && canvas.dataset.drawnFor === canvas.dataset.t0;
  }, 'processes: ' + count, { polling: 'raf', timeout: 600000 });
  const first = seconds(start);
  await page.waitForSelector('body[data-state=idle]', { timeout: 600000 });
  const frames = await page.evaluate(async () => {
    const canvas = document.getElementById('chart');
    const frame = document.getElementById('chart-frame');
    const box = canvas.getBoundingClientRect();
    const drawn = () => new Promise((resolve) => {
      const check = () => {
        if (canvas.dataset.drawnFor !== canvas.dataset.t0) return;
        frame.removeEventListener('drawn', check);
        resolve();
      };
      frame.addEventListener('drawn', check);
    });
    const times = [];
    const timed = async (act) => {
      const start = performance.now();
      const done = drawn();
      act();
      await done;
      times.push(performance.now() - start);
    };
    const at = (fraction) => ({ clientX: box.left + 56 + fraction * (box.width - 68), clientY: box.top + 40,
      bubbles: true, cancelable: true });
    for (let i = 0; i < 30; ++i) {
      await timed(() => canvas.dispatchEvent(new WheelEvent('wheel', { ...at((i % 7) / 7), deltaY: -120 })));
    }
    for (let i = 0; i < 30; ++i) {
      await timed(() => {
        canvas.dispatchEvent(new PointerEvent('pointerdown', { ...at(0.6), pointerId: 1 }));
        canvas.dispatchEvent(new PointerEvent('pointermove', { ...at(0.4), pointerId: 1 }));
        canvas.dispatchEvent(new PointerEvent('pointerup', { ...at(0.4), pointerId: 1 }));
      });
    }
    for (let i = 0; i < 30; ++i) {
      await timed(() => canvas.dispatchEvent(new WheelEvent('wheel', { ...at(0.5), deltaY: 120 })));
    }
    return times;
  });
  await page.close();
  return { frames, first };
}

(async () => {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'page-bench-')), 'random.txt');
  fs.writeFileSync(file, randomShape(count, 1000000, 20261212));
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });

  // In a fresh context each time, from navigation to the example's chart
  // drawn with its items, for the page's folder and for the page as one file.
  const middle = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
  let missed = false;
  for (const [what, url] of [['index.html', 'file://' + path.join(pageDir, 'index.html')],
    ['the one file', 'file://' + path.join(pageDir, '..', 'cpusched-page.html')]]) {
    const first = [];
    for (let i = 0; i < 5; ++i) {
      const context = await browser.newContext();
      const page = await context.newPage();
      const start = process.hrtime.bigint();
      await page.goto(url);
      await page.waitForFunction(() => document.getElementById('chart').dataset.drawnFor === '0', null,
        { polling: 'raf' });
      first.push(seconds(start));
      await context.close();
    }
    const opening = middle(first);
    missed = missed || opening > 1;
    console.log(`${what} from disk, navigation to the example's chart drawn: ${opening.toFixed(2)} s (goal 1)`);
  }

  // From pressing Check to the marks drawn, 50 processes, every box filled
  // and a schedule typed, in the page (the core long loaded).
  {
    const page = await opened(browser);
    await page.getByRole('textbox', { name: 'Processes' }).fill(randomShape(50, 10, 4242));
    await page.waitForSelector('body[data-state=idle]');
    await page.getByRole('checkbox', { name: 'Practise' }).check();
    await page.evaluate(() => {
      for (const input of document.querySelectorAll('#exercise [data-answer]')) {
        input.value = input.dataset.answer === 'steps' ? 'P1 0 5\nP2 5 9' : '7';
        input.dispatchEvent(new Event('input', { bubbles: true }));
      }
    });
    const times = [];
    for (let i = 0; i < 7; ++i) {
      times.push(await page.evaluate(() => new Promise((resolve) => {
        const start = performance.now();
        document.getElementById('check').click();
        requestAnimationFrame(() => resolve(performance.now() - start));
      })));
      await page.getByRole('textbox', { name: 'P1, finish', exact: true }).fill(String(i));
    }
    const checked = middle(times);
    missed = missed || checked > 50;
    console.log(`50 processes, from pressing Check to the marks drawn: ${checked.toFixed(1)} ms (goal 50)`);
    await page.close();
  }

  console.log(`10^6 processes, random shape: from choosing the file to the summary, and to the table`);
  console.log('policy     native   page  ratio  goal  table after');
  for (const [policy, goal] of policies) {
    const native = [];
    for (let i = 0; i < 3; ++i) {
      const start = process.hrtime.bigint();
      const run = spawnSync(path.join(nativeBin, 'cpusched-trace'), ['--summary', '--policy', policy], {
        stdio: [fs.openSync(file, 'r'), 'ignore', 'inherit'],
      });
      native.push(seconds(start));
      if (run.status !== 0) throw new Error('cpusched-trace failed');
    }
    const onPage = [];
    const table = [];
    for (let i = 0; i < 2; ++i) {
      const page = await opened(browser);
      await choose(page, policy);
      const start = process.hrtime.bigint();
      await page.getByLabel('Open a file').setInputFiles(file);
      // Looked for at every frame: a locator's waiting polls far less often.
      await page.waitForFunction((processes) => document.getElementById('summary').textContent.startsWith(processes),
        'processes: ' + count, { polling: 'raf', timeout: 600000 });
      onPage.push(seconds(start));
      const summarised = process.hrtime.bigint();
      await page.waitForFunction(() => document.querySelector('#table .view')?.textContent.includes('|'),
        null, { polling: 'raf', timeout: 600000 });
      table.push(seconds(summarised));
      await page.close();
    }
    const n = Math.min(...native);
    const p = Math.min(...onPage);
    const t = Math.min(...table);
    missed = missed || p / n > goal || t > 1;
    console.log(`${policy.padEnd(9)} ${n.toFixed(2).padStart(6)} ${p.toFixed(2).padStart(6)} ` +
      `${(p / n).toFixed(2).padStart(6)} ${String(goal).padStart(5)} ${t.toFixed(2).padStart(11)}`);
  }

  for (const policy of ['cpusched', 'rr:1']) {
    const { frames, first } = await chartFrames(browser, file, policy);
    frames.sort((a, b) => a - b);
    const median = frames[Math.floor(frames.length / 2)];
    const p95 = frames[Math.floor(frames.length * 0.95)];
    missed = missed || median > 16 || p95 > 50;
    console.log(`the chart of 10^6 processes under ${policy}, first drawn ${first.toFixed(2)} s after the file is ` +
      `chosen; ${frames.length} zooms and drags: frame median ${median.toFixed(1)} ms (goal 16), ` +
      `95th percentile ${p95.toFixed(1)} ms (goal 50)`);
  }

  await browser.close();
  if (missed) console.log('a goal is missed');
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
