// The page in Debian's chromium, driven as a person uses it (typing,
// choosing, clicking; controls found by their accessible names), opened
// from disk and from a static server.  What it shows and downloads must be
// the native programs' bytes for the same input: cpusched's table under
// its rule, cpusched-trace's summary, timeline, CSV, chart and comparison
// under every policy, and cpusched's message for bad input.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { numbers, randomShape } = require('./sets.js');

const pageDir = process.env.PAGE_DIR;
// The same page with a core that may take far less memory.
const smallPageDir = process.env.SMALL_PAGE_DIR || pageDir + '-small';
const nativeBin = process.env.NATIVE_BIN;
const examplesDir = process.env.EXAMPLES;

// A native program's output for `input`, run with a clean environment.
function native(program, args, input) {
  const run = spawnSync(path.join(nativeBin, program), args, { input, env: {}, maxBuffer: 1 << 30 });
  assert.equal(run.error, undefined, `${program} did not start: ${run.error}`);
  return { stdout: run.stdout.toString(), stderr: run.stderr.toString(), status: run.status };
}

// A file of `text` in a fresh scratch directory.
function scratchFile(name, text) {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'page-')), name);
  fs.writeFileSync(file, text);
  return file;
}

// Small process sets of CPU and I/O bursts, as cpusched-trace --bursts
// reads them, from a fixed generator: bursts and I/O of 0 among them, and
// returns that meet arrivals and other returns.
function generatedBursts(count) {
  const next = numbers(2468);
  const sets = [];
  for (let c = 0; c < count; ++c) {
    const n = 1 + next(6);
    let text = `${n}\n`;
    for (let i = 0; i < n; ++i) {
      const bursts = 1 + next(4);
      text += `${next(12) - 2} ${bursts}` + Array.from({ length: 2 * bursts - 1 }, () => ` ${next(6)}`).join('') + '\n';
    }
    sets.push(text);
  }
  return sets;
}

// Small process sets from a fixed generator: ties, zeros, negative
// arrivals and gaps; with `priorities`, each process's priority after its
// times, ties and negative ones among them.
function generated(count, priorities = false) {
  const next = numbers(priorities ? 54321 : 12345);
  const sets = [];
  for (let c = 0; c < count; ++c) {
    const n = 1 + next(10);
    let text = `${n}\n`;
    for (let i = 0; i < n; ++i) text += `${next(24) - 3} ${next(9)}` + (priorities ? ` ${next(7) - 2}\n` : '\n');
    sets.push(text);
  }
  return sets;
}

const policies = ['cpusched', 'fcfs', 'sjf', 'srtf', 'rr:1', 'rr:3', 'ljf', 'hrrn'];
let browser;
let server;
let origins;

before(async () => {
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
  server = http.createServer((request, response) => {
    const file = path.join(pageDir, path.normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)));
    if (!file.startsWith(pageDir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origins = {
    disk: 'file://' + path.join(pageDir, 'index.html'),
    server: `http://127.0.0.1:${server.address().port}/index.html`,
  };
});

after(async () => {
  await browser?.close();
  server?.close();
});

async function open(url) {
  const page = await browser.newPage({ acceptDownloads: true });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(url);
  await page.waitForSelector('body[data-ready=true]');
  return { page, errors };
}

// Waits for the page to finish what it computes, as a person waits for
// the results.
async function settled(page) {
  await page.waitForSelector('body[data-state=idle]');
}

// Chooses `name` ("rr:4", "mlfq:1,2,4"), its setting in its parameter's box.
async function choosePolicy(page, name) {
  const at = name.indexOf(':');
  const kind = at < 0 ? name : name.slice(0, at);
  await page.getByRole('combobox', { name: 'Policy' }).selectOption(kind);
  if (at >= 0) await page.getByRole('textbox', { name: kind === 'mlfq' ? 'Quanta' : 'Quantum' }).fill(name.slice(at + 1));
  await settled(page);
}

// The file a press of `button` downloads.  Chromium now and then starts
// none of several downloads that follow each other closely, the page's own
// (an in-page SVG as well as the worker's texts): as a person would, this
// presses again.
async function downloaded(page, button) {
  for (let attempt = 1; ; ++attempt) {
    const [download] = await Promise.all([
      page.waitForEvent('download', { timeout: attempt < 3 ? 5000 : 30000 }).catch((error) => {
        if (attempt < 3) return null;
        throw error;
      }),
      page.getByRole('button', { name: button }).click(),
    ]);
    if (download !== null) return fs.readFileSync(await download.path(), 'utf8');
  }
}

// The page's outputs for `input` under `policy` against cpusched-trace's,
// with `cost` in the switching cost box (and --switch) when given, with
// `boost` in the boost box when given ('' for none: --boost for the policy
// that boosts and the comparison), and with priorities read when
// `priorities` (Priorities checked before), and bursts when `bursts`
// (Bursts checked before).
async function checkAgainstNative(page, input, policy, { cost, priorities, boost, bursts } = {}) {
  const options = [...(priorities ? ['--priorities'] : []), ...(bursts ? ['--bursts'] : []),
    ...(cost === undefined ? [] : ['--switch', cost])];
  const boosted = boost === undefined || boost === '' ? [] : ['--boost', boost];
  const why = `${policy} ${options.join(' ')} ${boosted.join(' ')} on:\n${input}`;
  await page.getByRole('textbox', { name: 'Processes' }).fill(input);
  await choosePolicy(page, policy);
  if (cost !== undefined) {
    await page.getByRole('textbox', { name: 'Switching cost' }).fill(cost);
    await settled(page);
  }
  if (boost !== undefined) {
    await page.getByRole('textbox', { name: 'Boost' }).fill(boost);
    await settled(page);
  }
  // The page names processes by input line, as --names input does.
  const own = policy.startsWith('mlfq') ? boosted : [];
  const trace = (...args) =>
    native('cpusched-trace', [...options, ...own, '--names', 'input', '--policy', policy, ...args], input).stdout;
  if (policy === 'cpusched' && options.length === 0) {
    const console = native('cpusched', [], input).stdout;
    assert.equal(await page.getByLabel('Table', { exact: true }).textContent(), console.replace(/^Enter no of process:/, ''), why);
  }
  assert.equal(await page.getByLabel('Summary').textContent(), trace('--summary'), why);
  assert.equal(await page.getByLabel('Timeline').textContent(), trace(), why);
  assert.equal(await downloaded(page, 'Download CSV'), trace('--csv'), why);
  if (bursts) assert.equal(await downloaded(page, 'Download bursts CSV'), trace('--csv-bursts'), why);
  assert.equal(await downloaded(page, 'Download timeline'), trace(), why);
  const svg = native('cpusched-trace', [...options, ...own, '--names', 'input', '--policy', policy, '--svg'], input);
  if (svg.status === 0) {
    assert.equal(await downloaded(page, 'Download SVG'), svg.stdout, why);
    assert.ok(await page.getByRole('img', { name: 'Gantt chart' }).isVisible(), why);
  }
  // The comparison takes the settings in their boxes, whatever the policy.
  const quantum = await page.getByRole('textbox', { name: 'Quantum' }).inputValue();
  const quanta = await page.getByRole('textbox', { name: 'Quanta' }).inputValue();
  assert.deepEqual(await comparisonCells(page),
    nativeComparison(input, quantum, [...options, '--quanta', quanta, ...boosted]), why);
}

// The comparison as cpusched-trace --compare prints it, cell by cell: the
// cells are two or more spaces apart (a row without figures is its policy
// and why).
function nativeComparison(input, quantum, options = []) {
  return native('cpusched-trace', ['--compare', '--quantum', quantum, ...options], input).stdout
    .trimEnd().split('\n').map((line) => line.split(/ {2,}/));
}

// The page's comparison table, cell by cell, without the words that mark
// the best of each figure.
async function comparisonCells(page) {
  return page.getByRole('table', { name: 'Comparison' }).evaluate((table) =>
    [...table.rows].map((row) => [...row.cells].map((cell) =>
      [...cell.childNodes].filter((node) => !node.classList?.contains('best-word'))
        .map((node) => node.textContent).join(''))));
}

for (const where of ['disk', 'server']) {
  test(`opened from ${where}, the page gives the native programs' outputs`, async () => {
    const { page, errors } = await open(origins[where]);
    const three = fs.readFileSync(path.join(examplesDir, 'three.txt'), 'utf8');
    await page.getByRole('combobox', { name: 'Example' }).selectOption('three.txt');
    await settled(page);
    assert.equal(await page.getByRole('textbox', { name: 'Processes' }).inputValue(), three);
    // The core's policies, but those that read priorities, until Priorities is checked.
    assert.deepEqual(await page.getByRole('combobox', { name: 'Policy' }).evaluate((select) =>
      [...select.options].map((option) => option.value)), ['cpusched', 'fcfs', 'sjf', 'srtf', 'rr', 'ljf', 'hrrn', 'mlfq',
      'feedback']);
    if (where === 'disk') await page.screenshot({ path: path.join(pageDir, '..', 'page.png'), fullPage: true });
    for (const input of [three, ...generated(6)])
      for (const policy of policies) await checkAgainstNative(page, input, policy);
    assert.deepEqual(errors, []);
    await page.close();
  });
}

// The page as one file, which a teacher puts on a course site or a disk.
const oneFile = process.env.ONE_FILE || path.join(pageDir, '..', 'cpusched-page.html');

// Drives the page in `frame` as checkAgainstNative drives a page: the
// frame's downloads reach its page.
function framed(page, frame) {
  return {
    getByRole: (...args) => frame.getByRole(...args),
    getByLabel: (...args) => frame.getByLabel(...args),
    waitForSelector: (...args) => frame.waitForSelector(...args),
    waitForEvent: (...args) => page.waitForEvent(...args),
  };
}

test('the page as one file opens alone from disk, offline, and in a sandboxed frame of a course site', async () => {
  const three = fs.readFileSync(path.join(examplesDir, 'three.txt'), 'utf8');
  const [set] = generated(1);
  const scripts = (fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8').match(/<script src=/g)).length;

  // Alone in a folder, with no network: it loads nothing but itself.
  const alone = scratchFile('cpusched-page.html', fs.readFileSync(oneFile));
  const context = await browser.newContext({ acceptDownloads: true, offline: true });
  const page = await context.newPage();
  const errors = [];
  const loaded = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('request', (request) => loaded.push(request.url()));
  await page.goto('file://' + alone);
  await page.waitForSelector('body[data-ready=true]');
  assert.equal(await page.evaluate(() => document.querySelectorAll('script:not([src])').length), scripts);
  assert.equal(await page.getByRole('textbox', { name: 'Processes' }).inputValue(), three);
  for (const policy of ['cpusched', 'srtf', 'rr:3']) await checkAgainstNative(page, set, policy);
  assert.deepEqual(loaded.filter((url) => !url.startsWith('blob:') && !url.startsWith('data:')),
    ['file://' + alone]);
  assert.deepEqual(errors, []);
  await context.close();

  // In a frame that may run scripts and download, nothing else: no
  // origin of its own, no storage, no top-level navigation.
  const site = http.createServer((request, response) => {
    if (request.url === '/course.html') {
      response.writeHead(200, { 'Content-Type': 'text/html' }).end('<!doctype html><title>Course</title>' +
        '<iframe sandbox="allow-scripts allow-downloads" src="cpusched-page.html" title="Scheduling" ' +
        'style="width:100%;height:90vh"></iframe>');
    } else if (request.url === '/cpusched-page.html') {
      response.writeHead(200, { 'Content-Type': 'text/html' });
      fs.createReadStream(oneFile).pipe(response);
    } else {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => site.listen(0, '127.0.0.1', resolve));
  try {
    const host = await browser.newPage({ acceptDownloads: true });
    const hostErrors = [];
    host.on('pageerror', (error) => hostErrors.push(error.message));
    await host.goto(`http://127.0.0.1:${site.address().port}/course.html`);
    const frame = host.frames().find((f) => f.url().endsWith('/cpusched-page.html'));
    await frame.waitForSelector('body[data-ready=true]');
    assert.equal(await frame.evaluate(() => self.origin), 'null');
    for (const policy of ['fcfs', 'hrrn']) await checkAgainstNative(framed(host, frame), set, policy);
    assert.deepEqual(hostErrors, []);
    await host.close();
  } finally {
    site.close();
  }
});

test('the one file\'s scripts hold text that would end a script early, escaped, and keep its meaning', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'onefile-'));
  fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html><title>t</title>\n' +
    '<link rel="stylesheet" href="a.css">\n<script src="a.js"></script>\n<script src="b.js"></script>\n');
  fs.writeFileSync(path.join(dir, 'a.css'), '\uFEFFbody { color: rgb(1, 2, 3); }\n');
  fs.writeFileSync(path.join(dir, 'a.js'), 'const said = ["</script>", "<!-- x", "<SCRIPT>", `</Script ${1}`,\n' +
    '  /<\\/script>/.test("a</script>"), "$1 $&"]; // </script> in a comment\n' +
    'const scripts = [0, 1];\nfor (let i = 0; i<scripts.length; i++) said.push(i<scripts.length);\n');
  fs.writeFileSync(path.join(dir, 'b.js'), 'document.title = JSON.stringify(said);\n');
  const one = path.join(dir, 'one.html');
  const made = spawnSync('node', [path.join(__dirname, '..', 'onefile.js'), dir, one]);
  assert.equal(made.status, 0, made.stderr.toString());
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto('file://' + one);
  assert.deepEqual(JSON.parse(await page.title()), ['</script>', '<!-- x', '<SCRIPT>', '</Script 1', true, '$1 $&', true,
    true]);
  assert.equal(await page.evaluate(() => getComputedStyle(document.body).color), 'rgb(1, 2, 3)');
  assert.deepEqual(errors, []);
  await page.close();

  // What the escape cannot keep is refused, and no file is written.
  fs.rmSync(one);
  for (const [code, why] of [['const text = "\\</script>";\n', 'a "<" after a backslash starts a tag'],
    ['let x = 1 <!-- an HTML-like comment\n', '"</script" or "<!--" stands in code, where it cannot be escaped']]) {
    fs.writeFileSync(path.join(dir, 'b.js'), code);
    const refused = spawnSync('node', [path.join(__dirname, '..', 'onefile.js'), dir, one]);
    assert.equal(refused.status, 1);
    assert.equal(refused.stderr.toString(), 'onefile.js: b.js: ' + why + '\n');
    assert.equal(fs.existsSync(one), false);
  }
  fs.rmSync(dir, { recursive: true });
});

test('bad input shows cpusched\'s message, the results before staying, out of date', async () => {
  const { page, errors } = await open(origins.disk);
  await page.getByRole('textbox', { name: 'Processes' }).fill('1\n0 1\n');
  await settled(page);
  const table = await page.getByLabel('Table', { exact: true }).textContent();
  for (const input of ['x', '-1', '2\n0 1\n', '1\n0 -1\n', '1\n0 99999999999\n', '2\n0 1\n1']) {
    const console = native('cpusched', [], input);
    assert.equal(console.status, 1, input);
    await page.getByRole('textbox', { name: 'Processes' }).fill(input);
    await settled(page);
    assert.equal(await page.getByRole('status').textContent(), console.stderr.replace(/^cpusched: /, '').trimEnd(), input);
    assert.equal(await page.getByLabel('Table', { exact: true }).textContent(), table, input);
    await heldBack(page, input);
  }
  await page.getByRole('textbox', { name: 'Processes' }).fill('1\n0 1\nmore text');
  await settled(page);
  assert.equal(await page.getByRole('status').textContent(), '2 words after the last number needed are not read, ' +
    'as cpusched leaves them: the first number is the count of processes, here 1.');
  // A set typed without its count: its first arrival is read as the count.
  await page.getByRole('textbox', { name: 'Processes' }).fill('0 5\n1 3\n2 1\n');
  await settled(page);
  assert.equal(await page.getByRole('status').textContent(), '5 words after the last number needed are not read, ' +
    'as cpusched leaves them: the first number is the count of processes, here 0.');
  assert.ok(await page.getByLabel('Table', { exact: true }).isVisible());
  assert.deepEqual(errors, []);
  await page.close();
});

test('a file chosen from disk is read as typed', async () => {
  const { page } = await open(origins.disk);
  const file = path.join(examplesDir, 'three.txt');
  await page.getByLabel('Open a file').setInputFiles(file);
  await page.waitForFunction(() => document.getElementById('processes').value !== '');
  await settled(page);
  assert.equal(await page.getByRole('textbox', { name: 'Processes' }).inputValue(), fs.readFileSync(file, 'utf8'));
  assert.equal(await page.getByLabel('Table', { exact: true }).textContent(),
    native('cpusched', [], fs.readFileSync(file)).stdout.replace(/^Enter no of process:/, ''));
  await page.close();
});

test('the step-through shows who runs, what happened and why, who waits in what order, and who is to come', async () => {
  const { page, errors } = await open(origins.disk);
  const moment = page.getByRole('region', { name: 'Moment' });
  const at = async (time) => {
    await page.getByRole('slider', { name: 'Time' }).fill(String(time));
    await moment.getByText(new RegExp(`^At ${time},`)).waitFor();
    return (await moment.innerText()).split('\n').filter((line) => line !== '');
  };
  // The bundled example: P1 runs 0-1, 3-4 and 6-9; P2 runs 1-2 and 4-6;
  // P3 runs 2-3.
  await page.getByRole('combobox', { name: 'Example' }).selectOption('three.txt');
  await settled(page);
  assert.deepEqual(await at(2), ['At 2, P3 runs, 1 left.',
    'P3 arrives and takes over under cpusched\'s rule: 1 left, no more than P1\'s 4.',
    'Ready, in the order they run next (time left): P1 (4), P2 (2)', 'Not arrived yet: none', 'Finished: none']);
  assert.deepEqual(await at(5), ['At 5, P2 runs, 1 left.', 'P2 runs on, 1 left.',
    'Ready, in the order they run next (time left): P1 (3)', 'Not arrived yet: none', 'Finished: P3']);
  assert.deepEqual(await at(9), ['At 9, every process has finished.', 'P1 finishes.',
    'Ready, in the order they run next (time left): none', 'Not arrived yet: none', 'Finished: P3, P2, P1']);
  // P3 takes over at 2 because its 3 units are no more than P1's 4, not
  // because it has less left than P2.
  await page.getByRole('textbox', { name: 'Processes' }).fill('3\n0 5\n1 3\n2 3\n');
  await settled(page);
  assert.deepEqual((await at(2)).slice(0, 2), ['At 2, P3 runs, 3 left.',
    'P3 arrives and takes over under cpusched\'s rule: 3 left, no more than P1\'s 4.']);
  // The feedback queues: P1's allotment of 1 at level 1 is used as P2
  // arrives; with a switch of 1, P2 is switched to, then runs.
  await choosePolicy(page, 'mlfq:1,2,4');
  await page.getByRole('textbox', { name: 'Switching cost' }).fill('1');
  await settled(page);
  assert.deepEqual((await at(1))[1],
    'P2 arrives; P1\'s quantum is used up, 4 left: it drops a level, and the processor switches to P2.');
  assert.deepEqual((await at(2)).slice(0, 3), ['At 2, P2 runs, 3 left.',
    'P3 arrives; the switch to P2 is over: it runs with 3 left.',
    'Ready, in the order they run next (level, allotment left): P3 (level 1, 1 of 1 left), P1 (level 2, 2 of 2 left)']);
  // A boost during the switch to P1: P1 runs its one unit, then gives
  // way to P3, first after the boost.
  await page.getByRole('textbox', { name: 'Processes' }).fill('3\n0 9\n0 9\n8 2\n');
  await choosePolicy(page, 'mlfq:2,2');
  await page.getByRole('textbox', { name: 'Switching cost' }).fill('3');
  await page.getByRole('textbox', { name: 'Boost' }).fill('8');
  await settled(page);
  assert.equal((await at(11))[1],
    'P1 gives way: the last boost put every process back at the top level, P3 first, and the processor switches to P3.');
  await page.getByRole('textbox', { name: 'Boost' }).fill('');
  await page.getByRole('textbox', { name: 'Switching cost' }).fill('');
  // The rule's scan comes back to the first process when no later one
  // has as little left.
  await page.getByRole('textbox', { name: 'Processes' }).fill('3\n0 2\n0 1\n0 3\n');
  await choosePolicy(page, 'cpusched');
  assert.equal((await at(3))[1], 'P1 takes the processor back under cpusched\'s rule: no unfinished process after it ' +
    'has 1 left or less.');
  // cpusched's rule leaves the processor idle from 2 to 3 while P1 waits.
  await page.getByRole('textbox', { name: 'Processes' }).fill('4\n0 3\n3 4\n0 1\n3 3\n');
  await settled(page);
  assert.deepEqual(await at(2), ['At 2, the processor is idle while 1 waiting process waits.',
    'P3 finishes; the processor stands idle while P1 waits.', 'Ready, in the order they run next (time left): P1 (2)',
    'Not arrived yet: P2, P4', 'Finished: P3']);
  // Under srtf it is not: P1 runs on.
  await page.getByRole('combobox', { name: 'Policy' }).selectOption('srtf');
  await settled(page);
  assert.deepEqual(await at(2), ['At 2, P1 runs, 2 left.', 'P1 runs on, 2 left.',
    'Ready, in the order they run next (time left): none', 'Not arrived yet: P2, P4', 'Finished: P3']);
  // Round robin's ready queue in queue order, not by name: with a quantum
  // of 1, P3 arrives at 2 as P1 takes its second unit and joins ahead of
  // P2, which went back at 2.
  await page.getByRole('textbox', { name: 'Processes' }).fill('3\n0 3\n1 2\n2 2\n');
  await choosePolicy(page, 'rr:1');
  assert.deepEqual((await at(2)).slice(0, 3), ['At 2, P1 runs, 2 left.',
    'P3 arrives; P2\'s quantum is used up, 1 left: it goes to the back of its queue, and P1 runs.',
    'Ready, in the order they run next (time left): P3 (2), P2 (1)']);
  // Under preemptive-priority, a preemption is by priority.
  await page.getByRole('checkbox', { name: 'Priorities' }).check();
  await page.getByRole('textbox', { name: 'Processes' }).fill('3\n0 2 5\n1 6 1\n3 1 0\n');
  await choosePolicy(page, 'preemptive-priority');
  assert.deepEqual((await at(1)).slice(0, 3), ['At 1, P2 runs, 6 left.', 'P2 arrives and preempts P1: priority 1 against 5.',
    'Ready, in the order they run next (priority): P1 (5)']);
  await page.getByRole('checkbox', { name: 'Priorities' }).uncheck();
  // Under hrrn each waits with its response ratio as it stands, exactly.
  await page.getByRole('textbox', { name: 'Processes' }).fill('3\n0 4\n1 2\n2 3\n');
  await choosePolicy(page, 'hrrn');
  assert.equal((await at(2))[2], 'Ready, in the order they run next (response ratio): P2 (3/2), P3 (3/3)');
  await page.getByRole('textbox', { name: 'Processes' }).fill('4\n0 3\n3 4\n0 1\n3 3\n');
  await choosePolicy(page, 'srtf');
  // A click on the chart moves the cursor there; playing runs to the end.
  const makespan = Number(await page.getByRole('slider', { name: 'Time' }).getAttribute('max'));
  await page.getByRole('img', { name: 'Gantt chart' }).click({ position: await chartPoint(page, makespan / 2 + 0.2, 1) });
  assert.equal(await page.locator('#time-value').textContent(), String(Math.floor(makespan / 2 + 0.2)));
  await page.getByRole('combobox', { name: 'Speed' }).selectOption('100');
  await page.getByRole('button', { name: 'Play' }).click();
  await page.getByRole('button', { name: 'Play' }).waitFor();
  assert.equal(await page.locator('#time-value').textContent(), String(makespan));
  assert.deepEqual(errors, []);
  await page.close();
});

test('a file of 10^5 processes is computed off the page and shown through a window', async () => {
  const { page, errors } = await open(origins.disk);
  const input = randomShape(100000, 1000, 987654321);
  await page.getByLabel('Open a file').setInputFiles(scratchFile('large.txt', input));
  await page.waitForFunction(() => document.getElementById('processes').placeholder !== '');
  await settled(page);
  assert.equal(await page.getByLabel('Summary').textContent(), native('cpusched-trace', ['--summary'], input).stdout);
  assert.equal(await downloaded(page, 'Download CSV'), native('cpusched-trace', ['--csv'], input).stdout);
  // The table's window holds a screenful of rows, not all of them; at its
  // end, the table's end.
  const table = page.getByLabel('Table', { exact: true });
  const rows = native('cpusched', [], input).stdout.replace(/^Enter no of process:/, '').split('\n');
  await page.waitForFunction((first) => document.getElementById('table').textContent.startsWith(first),
    rows.slice(0, 5).join('\n'));
  assert.ok((await table.textContent()).split('\n').length < 200);
  await table.evaluate((box) => { box.scrollTop = box.scrollHeight; });
  await page.waitForFunction((last) => document.getElementById('table').textContent.endsWith(last),
    rows.slice(-4).join('\n'));
  assert.match(await page.getByRole('status').innerText(), /^$/);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a computation under way can be cancelled, keeping the results before, and computed again', async () => {
  const { page, errors } = await open(origins.disk);
  await settled(page);
  const before = await page.getByLabel('Summary').textContent();
  const input = randomShape(1000000, 1000, 987654321);
  await page.getByLabel('Open a file').setInputFiles(scratchFile('large.txt', input));
  await page.getByRole('button', { name: 'Cancel' }).click();
  await settled(page);
  assert.equal(await page.getByRole('status').textContent(), 'Cancelled.');
  // The results before stay, said to be out of date, and only to be read.
  assert.equal(await page.getByLabel('Summary').textContent(), before);
  assert.match(await page.getByText(/^The run was cancelled/).textContent(), /or from the run before/);
  for (const name of ['Download CSV', 'Download timeline', 'Zoom in', 'Play']) {
    assert.ok(await page.getByRole('button', { name }).isDisabled(), name);
  }
  // Cancel, gone, leaves the focus on what computes the input again; that
  // gone, on Cancel, and once the run ends, on the input.
  const again = page.getByRole('button', { name: 'Compute again' });
  const focused = (locator) => locator.evaluate((control) => control === document.activeElement);
  assert.ok(await focused(again));
  const summary = native('cpusched-trace', ['--summary'], input).stdout;
  // Cancelled once its figures are in, while it compares, the run's own
  // results are only to be read too: the worker that held them is gone.
  await again.click();
  assert.ok(await focused(page.getByRole('button', { name: 'Cancel' })));
  await page.waitForFunction((text) => document.getElementById('summary').textContent === text, summary,
    { timeout: 120000 });
  await page.getByRole('button', { name: 'Cancel' }).click();
  await settled(page);
  assert.ok(await page.getByRole('button', { name: 'Download CSV' }).isDisabled());
  assert.match(await page.getByText(/^The run was cancelled/).textContent(), /only to be read/);
  assert.match(await page.locator('#comparison-note').textContent(), /^Out of date: for the settings and input before/);
  await again.click();
  await settled(page);
  assert.ok(await focused(page.getByRole('textbox', { name: 'Processes' })));
  assert.equal(await page.getByLabel('Summary').textContent(), summary);
  assert.equal(await again.isVisible(), false);
  assert.ok(await page.getByRole('button', { name: 'Download CSV' }).isEnabled());
  assert.equal(await page.getByText(/^The (results below are|run was cancelled)/).count(), 0);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the process table and the text box stay in step', async () => {
  const { page, errors } = await open(origins.disk);
  const text = page.getByRole('textbox', { name: 'Processes' });
  await text.fill('2\n0 3\n1 2\n');
  await settled(page);
  const table = page.getByRole('table', { name: 'Process table' });
  assert.equal(await table.getByRole('row').count(), 3); // the header and two processes
  assert.equal(await page.getByRole('textbox', { name: 'Execution of P2' }).inputValue(), '2');
  await page.getByRole('textbox', { name: 'Execution of P2' }).fill('5');
  await settled(page);
  assert.equal(await text.inputValue(), '2\n0 3\n1 5\n');
  const native3 = (input) => native('cpusched', [], input).stdout.replace(/^Enter no of process:/, '');
  assert.equal(await page.getByLabel('Table', { exact: true }).textContent(), native3('2\n0 3\n1 5\n'));
  await page.getByRole('button', { name: 'Add a process' }).click();
  await settled(page);
  assert.equal(await text.inputValue(), '3\n0 3\n1 5\n0 1\n');
  await page.getByRole('button', { name: 'Remove P1' }).click();
  await settled(page);
  assert.equal(await text.inputValue(), '2\n1 5\n0 1\n');
  assert.equal(await page.getByLabel('Table', { exact: true }).textContent(), native3('2\n1 5\n0 1\n'));
  assert.deepEqual(errors, []);
  await page.close();
});

test('a cell the reader refuses is marked and named, the text and the results before waiting for it', async () => {
  const { page, errors } = await open(origins.disk);
  const text = page.getByRole('textbox', { name: 'Processes' });
  const five = '5\n0 3\n1 4\n2 5\n3 2\n4 1\n';
  await text.fill(five);
  await settled(page);
  const summary = await page.getByLabel('Summary').textContent();
  const invalid = () => page.locator('#rows input[aria-invalid=true]').evaluateAll((cells) =>
    cells.map((cell) => cell.getAttribute('aria-label')));
  // Each written as it stands would shift the numbers after it: the reader
  // would blame another process ("input ended after 4 of 5 processes").
  for (const [cell, typed, said] of [
    ['Execution of P3', '', 'P3, Execution: expected a whole number, got nothing.'],
    ['Execution of P1', '1e3', 'P1, Execution: expected a whole number, got "1e3".'],
    ['Arrival of P2', '-', 'P2, Arrival: expected a whole number, got "-".'],
    ['Execution of P4', '-2', 'P4, Execution: must not be negative, got -2.'],
    ['Arrival of P5', '2147483648', 'P5, Arrival: "2147483648" is out of range (-2147483648 to 2147483647).'],
  ]) {
    const box = page.getByRole('textbox', { name: cell });
    const before = await box.inputValue();
    await box.fill(typed);
    await settled(page);
    assert.equal(await page.getByRole('status').textContent(), said, cell);
    assert.deepEqual(await invalid(), [cell]);
    assert.equal(await text.inputValue(), five, cell);
    assert.equal(await page.getByLabel('Summary').textContent(), summary, cell);
    assert.match(await page.getByText(/^The results below are/).textContent(), /until those asked for can be/);
    await box.fill(before);
    await settled(page);
    assert.deepEqual(await invalid(), []);
    assert.equal(await page.getByRole('status').textContent(), '');
    assert.equal(await page.getByText(/^The results below are/).count(), 0);
  }
  // Several numbers in a cell read on into the next fields, as the text
  // does; a word among them that is none is the cell's.
  await page.getByRole('textbox', { name: 'Arrival of P2' }).fill('1 x');
  await settled(page);
  assert.equal(await page.getByRole('status').textContent(), 'P2, Arrival: expected a whole number, got "x".');
  assert.deepEqual(await invalid(), ['Arrival of P2']);
  await page.getByRole('textbox', { name: 'Arrival of P2' }).fill('1');
  // Two refused: both marked, the first named; and a run for another
  // reason (a policy chosen) waits for them too.
  await page.getByRole('textbox', { name: 'Arrival of P4' }).fill('a');
  await page.getByRole('textbox', { name: 'Execution of P2' }).fill('b');
  await settled(page);
  assert.deepEqual(await invalid(), ['Execution of P2', 'Arrival of P4']);
  assert.equal(await page.getByRole('status').textContent(), 'P2, Execution: expected a whole number, got "b".');
  await page.getByRole('combobox', { name: 'Policy' }).selectOption('fcfs');
  await settled(page);
  assert.equal(await page.getByRole('status').textContent(), 'P2, Execution: expected a whole number, got "b".');
  assert.equal(await page.getByLabel('Summary').textContent(), summary);
  assert.match(await page.getByText(/^The results below are/).textContent(), /until those asked for can be/);
  // Typed text keeps the reader's message, whose "process 3" is P3.
  await text.fill('5\n0 3\n1 4\n2 x\n3 2\n4 1\n');
  await settled(page);
  assert.equal(await page.getByRole('status').textContent(),
    native('cpusched', [], '5\n0 3\n1 4\n2 x\n3 2\n4 1\n').stderr.replace(/^cpusched: /, '').trimEnd());
  assert.deepEqual(errors, []);
  await page.close();
});

test('a row removed from the table stays removed, whatever the text box holds', async () => {
  const { page, errors } = await open(origins.disk);
  const text = page.getByRole('textbox', { name: 'Processes' });
  const table = page.getByRole('table', { name: 'Process table' });
  await text.fill('3\n0 3\n1 2\n2 2\n');
  await settled(page);
  await page.getByRole('textbox', { name: 'Arrival of P1' }).fill('x');
  await settled(page);
  await page.getByRole('button', { name: 'Remove P3' }).click();
  await settled(page);
  assert.equal(await text.inputValue(), '3\n0 3\n1 2\n2 2\n'); // waiting for P1's arrival
  assert.equal(await table.getByRole('row').count(), 3); // the header and two processes
  await page.getByRole('textbox', { name: 'Arrival of P1' }).fill('5');
  await settled(page);
  assert.equal(await text.inputValue(), '2\n5 3\n1 2\n');
  await page.getByRole('button', { name: 'Add a process' }).click();
  await settled(page);
  assert.equal(await text.inputValue(), '3\n5 3\n1 2\n0 1\n');
  // Text typed is the table's again; an empty box, an empty table.
  await text.fill('');
  assert.equal(await table.getByRole('row').count(), 1);
  assert.deepEqual(errors, []);
  await page.close();
});

test('text longer than the table takes is edited as text, and computed', async () => {
  const { page, errors } = await open(origins.disk);
  // 300 processes, as many as the table takes, then more text than the
  // page reads for it, which the reader ignores.
  const input = '300\n' + randomShape(10000, 1000, 24680).split('\n').slice(1).join('\n');
  assert.ok(input.length > 64 * 1024);
  // A file of less than a megabyte is put in the text box, as if pasted.
  await page.getByLabel('Open a file').setInputFiles(scratchFile('long.txt', input));
  await page.waitForFunction((length) => document.getElementById('processes').value.length === length, input.length);
  await settled(page);
  assert.equal(await page.getByRole('table', { name: 'Process table' }).isVisible(), false);
  assert.match(await page.getByText(/this set is edited as text/).textContent(), /up to 500 processes/);
  assert.equal(await page.getByLabel('Summary').textContent(), native('cpusched-trace', ['--summary'], input).stdout);
  assert.deepEqual(errors, []);
  await page.close();
});

test('typing as the page starts keeps its first worker, and a worker dropped lets its text go', async () => {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.addInitScript(() => {
    window.workerUrls = [];
    window.revokedUrls = new Set();
    // What the workers say reaches the page only once the test lets it,
    // so that the typing below comes while the first is still starting,
    // however quickly it starts.
    let release;
    const released = new Promise((resolve) => { release = resolve; });
    window.releaseWorkers = () => release();
    const Started = window.Worker;
    window.Worker = function (url) {
      window.workerUrls.push(url);
      const worker = new Started(url);
      let handler = null;
      Object.defineProperty(worker, 'onmessage', { get: () => handler, set: (f) => { handler = f; } });
      worker.addEventListener('message', (event) => released.then(() => handler?.call(worker, event)));
      return worker;
    };
    const revoke = URL.revokeObjectURL.bind(URL);
    URL.revokeObjectURL = (url) => {
      window.revokedUrls.add(url);
      revoke(url);
    };
  });
  await page.goto(origins.disk);
  // As soon as there is a policy to choose, while the worker is starting.
  await page.waitForFunction(() => document.getElementById('policy').options.length > 0);
  await page.getByRole('textbox', { name: 'Processes' }).fill('2\n0 3\n1 2\n');
  await page.evaluate(() => window.releaseWorkers());
  await settled(page);
  await page.waitForSelector('body[data-ready=true]');
  assert.equal(await page.evaluate(() => window.workerUrls.length), 1);
  // A run dropped for another input drops its worker.
  await page.getByLabel('Open a file').setInputFiles(scratchFile('large.txt', randomShape(300000, 1000, 13579)));
  await page.getByRole('button', { name: 'Cancel' }).waitFor();
  await page.getByRole('combobox', { name: 'Example' }).selectOption('three.txt');
  await settled(page);
  assert.ok(await page.getByLabel('Table', { exact: true }).isVisible());
  assert.equal(await page.evaluate(() => window.workerUrls.length), 2);
  await page.waitForFunction(() => window.workerUrls.every((url) => window.revokedUrls.has(url)));
  assert.deepEqual(errors, []);
  await page.close();
});

test('a browser that cannot run the core is told so once, and where to compute instead', async () => {
  const jitless = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--js-flags=--jitless'] });
  try {
    const page = await jitless.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.addInitScript(() => {
      window.workersStarted = 0;
      const Started = window.Worker;
      window.Worker = function (url) {
        ++window.workersStarted;
        return new Started(url);
      };
    });
    await page.goto(origins.disk);
    const said = 'The page cannot compute in this browser (it does not run WebAssembly); cpusched and cpusched-trace ' +
      'on the command line compute the same.';
    await page.getByRole('status').getByText(said).waitFor();
    // The choice is handled as it is made: its text is in the box by the
    // time the selection returns, and nothing was started to compute it.
    await page.getByRole('combobox', { name: 'Example' }).selectOption('three.txt');
    assert.equal(await page.getByRole('textbox', { name: 'Processes' }).inputValue(),
      fs.readFileSync(path.join(examplesDir, 'three.txt'), 'utf8'));
    assert.equal(await page.getByRole('status').textContent(), said);
    assert.equal(await page.evaluate(() => window.workersStarted), 1);
    assert.equal(await page.getByLabel('Table', { exact: true }).isVisible(), false);
    assert.deepEqual(errors, []);
  } finally {
    await jitless.close();
  }
});

test('a file dropped on the text box is read as opened', async () => {
  const { page, errors } = await open(origins.disk);
  const three = fs.readFileSync(path.join(examplesDir, 'three.txt'), 'utf8');
  const dropped = await page.evaluateHandle((text) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([text], 'three.txt', { type: 'text/plain' }));
    return transfer;
  }, three);
  await page.getByRole('textbox', { name: 'Processes' }).dispatchEvent('drop', { dataTransfer: dropped });
  await page.waitForFunction(() => document.getElementById('processes').value !== '');
  await settled(page);
  assert.equal(await page.getByRole('textbox', { name: 'Processes' }).inputValue(), three);
  assert.equal(await page.getByLabel('Table', { exact: true }).textContent(),
    native('cpusched', [], three).stdout.replace(/^Enter no of process:/, ''));
  assert.deepEqual(errors, []);
  await page.close();
});

test('a timeline too long for the page names the command that writes it, and round robin\'s chart is drawn all the same', async () => {
  const { page, errors } = await open(origins.disk);
  const input = '3\n0 4000000\n0 4000000\n0 4000000\n';
  await page.getByRole('textbox', { name: 'Processes' }).fill(input);
  await choosePolicy(page, 'rr:1');
  assert.equal(await page.getByLabel('Timeline').textContent(),
    'The timeline is too long to show here; cpusched-trace --names input --policy rr:1 < file writes it.\n');
  assert.ok(await page.getByRole('button', { name: 'Download timeline' }).isDisabled());
  assert.equal(await page.getByLabel('Summary').textContent(),
    native('cpusched-trace', ['--policy', 'rr:1', '--summary'], input).stdout);
  // Twelve million one-unit turns, counted for the chart without a list:
  // zoomed to single units, P1, P2 and P3 run in turn.
  const chart = page.getByRole('img', { name: 'Gantt chart' });
  await page.waitForFunction(() => Number(document.getElementById('chart').dataset.t1) === 12000000 &&
    document.getElementById('chart').dataset.drawnFor === '0');
  assert.equal(await page.getByText(/^No chart:/).count(), 0);
  for (let i = 0; i < 40; ++i) await page.getByRole('button', { name: 'Zoom in' }).click();
  await page.waitForFunction(() => Number(document.getElementById('chart').dataset.t1) -
    Number(document.getElementById('chart').dataset.t0) === 8 && document.getElementById('chart').dataset.drawnFor ===
    document.getElementById('chart').dataset.t0);
  const [from, to] = await chart.evaluate((canvas) => [Number(canvas.dataset.t0), Number(canvas.dataset.t1)]);
  for (const t of [1, 2, 3].map((i) => Math.ceil(from) + i)) {
    await chart.hover({ position: await chartPoint(page, t + 0.5, t % 3 + 1) });
    assert.equal(await page.getByRole('tooltip').textContent(), `P${t % 3 + 1} runs from ${t} to ${t + 1}`);
  }
  assert.ok(to - from === 8);
  // Ten million one-unit turns of two processes are one alternation: a
  // timeline of a few lines, shown whole.
  const two = '2\n0 5000000\n0 5000000\n';
  await page.getByRole('textbox', { name: 'Processes' }).fill(two);
  await settled(page);
  assert.equal(await page.getByLabel('Timeline').textContent(),
    native('cpusched-trace', ['--names', 'input', '--policy', 'rr:1'], two).stdout);
  assert.deepEqual(errors, []);
  await page.close();
});

// Where `locator` is, in the window's coordinates.
async function box(locator) {
  return locator.evaluate((element) => {
    const { left, top, right, bottom } = element.getBoundingClientRect();
    return { left, top, right, bottom };
  });
}

test('in a wide window the input sits beside the results, the chart and summary in sight, the policy above them', async () => {
  const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
  await page.goto(origins.disk);
  await page.waitForSelector('body[data-ready=true]');
  await settled(page);
  const input = await box(page.getByRole('region', { name: 'Input' }));
  const results = await box(page.getByRole('region', { name: 'Results' }));
  assert.ok(input.right <= results.left, `the input ends at ${input.right}, the results start at ${results.left}`);
  // The opening example whole, without a scroll.
  for (const shown of [page.getByRole('img', { name: 'Gantt chart' }), page.getByLabel('Summary')]) {
    const { top, bottom, right } = await box(shown);
    assert.ok(top >= 0 && bottom <= 768 && right <= 1366, `${await shown.getAttribute('aria-label')} at ` +
      `${top}–${bottom}, to ${right}`);
  }
  // Read further down, the results keep the policy and its settings above them.
  await choosePolicy(page, 'rr:3');
  await page.getByRole('table', { name: 'Comparison' }).scrollIntoViewIfNeeded();
  const figures = await box(page.getByRole('table', { name: 'Comparison' }));
  for (const control of [page.getByRole('combobox', { name: 'Policy' }), page.getByRole('textbox', { name: 'Quantum' })]) {
    const { top, bottom } = await box(control);
    assert.ok(top >= 0 && bottom <= figures.top, `${await control.getAttribute('id')} at ${top}–${bottom}`);
  }
  assert.equal(await page.locator('#run-settings').textContent(), 'Under rr:3.');
  await page.close();
});

test('the page reads in a narrow window', async () => {
  const page = await browser.newPage({ viewport: { width: 360, height: 740 } });
  await page.goto(origins.disk);
  await page.waitForSelector('body[data-ready=true]');
  await page.getByRole('combobox', { name: 'Example' }).selectOption('three.txt');
  await settled(page);
  // Nothing but the long outputs themselves, which scroll inside their
  // boxes, is wider than the window.
  const widest = await page.evaluate(() => document.documentElement.scrollWidth);
  assert.ok(widest <= 360, `the page is ${widest} pixels wide`);
  // The chart is drawn for the width it has, never scaled down: its text,
  // 12 pixels, stays 12 pixels.
  const scale = await page.getByRole('img', { name: 'Gantt chart' }).evaluate((canvas) =>
    canvas.getBoundingClientRect().width * devicePixelRatio / canvas.width);
  assert.equal(scale, 1);
  // So is the means' bar chart, whole.
  const means = await page.getByRole('img', { name: 'Mean waiting, turnaround and response of every policy' })
    .boundingBox();
  assert.ok(means.x >= 0 && means.x + means.width <= 360, `the means are drawn from ${means.x} to ` +
    `${means.x + means.width}`);
  // One column, the results naming their policy above them.
  const named = await box(page.getByText('Under cpusched.', { exact: true }));
  const chart = await box(page.getByRole('img', { name: 'Gantt chart' }));
  assert.ok(named.bottom <= chart.top && named.left >= 0 && named.right <= 360);
  await page.close();
});

test('the feedback queues take their quanta and a boost from their boxes, and give the native figures', async () => {
  const { page, errors } = await open(origins.disk);
  // The manual's worked examples, then generated sets, with a switching
  // cost now and then.
  const three = '3\n0 5\n1 2\n2 8\n';
  const cases = [['mlfq:1,2,4', ''], ['mlfq:1,2,4', '6'], ['feedback:1', ''], ['feedback:2^i', '3'], ['mlfq:2,1', '4']];
  for (const [policy, boost] of cases) {
    for (const [i, input] of [three, ...generated(3)].entries()) {
      await checkAgainstNative(page, input, policy, { boost, ...(i === 2 ? { cost: '1' } : {}) });
      await page.getByRole('textbox', { name: 'Switching cost' }).fill('');
    }
  }
  // A setting that is none is refused beside its box, and so is a boost.
  const quanta = page.getByRole('textbox', { name: 'Quanta' });
  await quanta.fill('1,0');
  await settled(page);
  assert.equal(await description(quanta), 'quanta: "1,0" is not 1 to 16 quanta Q1,...,Qk, each from 1 to 2147483647');
  assert.equal(await quanta.getAttribute('aria-invalid'), 'true');
  await quanta.fill('1,2,4');
  const boost = page.getByRole('textbox', { name: 'Boost' });
  await boost.fill('0');
  await settled(page);
  assert.equal(await description(boost), 'boost: "0" is not a whole number from 1 to 2147483647');
  // The link holds them, and opens on them.
  await boost.fill('6');
  await settled(page);
  assert.match(page.url(), /policy=mlfq&quantum=[^&]+&quanta=1%2C2%2C4&boost=6/);
  const again = await open(page.url());
  assert.equal(await again.page.getByRole('textbox', { name: 'Quanta' }).inputValue(), '1,2,4');
  assert.equal(await again.page.getByRole('textbox', { name: 'Boost' }).inputValue(), '6');
  await again.page.close();
  assert.deepEqual(errors, []);
  await page.close();
});

test('a quantum that is not one is refused beside its box, the results before staying out of date; the comparison takes the box\'s quantum under every policy', async () => {
  const { page, errors } = await open(origins.disk);
  const box = page.getByRole('textbox', { name: 'Quantum' });
  await page.getByRole('combobox', { name: 'Example' }).selectOption('three.txt');
  await choosePolicy(page, 'rr:4');
  assert.match(await page.getByText(/^rr and feedback with/).textContent(),
    /^rr and feedback with the quantum 4; mlfq with the quanta 1,2,4\./);
  const three = fs.readFileSync(path.join(examplesDir, 'three.txt'), 'utf8');
  assert.deepEqual(await comparisonCells(page), nativeComparison(three, '4'));
  assert.equal(await description(box), 'quantum: sets rr above, and rr and feedback in the comparison');
  for (const policy of ['rr', 'fcfs']) {
    await page.getByRole('combobox', { name: 'Policy' }).selectOption(policy);
    await settled(page);
    const summary = await page.getByLabel('Summary').textContent();
    for (const quantum of ['0', 'x', '', '2147483648', '+5']) {
      await box.fill(quantum);
      await settled(page);
      const why = `${policy} ${quantum}`;
      assert.equal(await description(box), `quantum: "${quantum}" is not a whole number from 1 to 2147483647`, why);
      assert.equal(await box.getAttribute('aria-invalid'), 'true', why);
      assert.equal(await page.getByRole('status').textContent(), '', why);
      // What was computed before stays where it was, out of date.
      assert.equal(await page.getByLabel('Summary').textContent(), summary, why);
      assert.ok(await page.getByRole('table', { name: 'Comparison' }).isVisible(), why);
      assert.match(await page.getByText(/^The results below are/).textContent(), /until those asked for can be/, why);
      assert.ok(await page.getByRole('button', { name: 'Download CSV' }).isDisabled(), why);
    }
  }
  assert.match(await page.locator('#comparison-note').textContent(), /^Out of date: for the settings and input before/);
  // Under another policy the box is read for the comparison's round robin,
  // and feedback's, where the text suits it.
  await box.fill('2^i');
  await settled(page);
  assert.equal(await description(box), 'quantum: sets feedback in the comparison');
  await box.fill('3');
  await settled(page);
  assert.equal(await description(box), 'quantum: sets rr and feedback in the comparison');
  assert.equal(await page.getByText(/^The results below are/).count(), 0);
  assert.equal(await page.getByLabel('Summary').textContent(), native('cpusched-trace', ['--policy', 'fcfs', '--summary'], three).stdout);
  assert.deepEqual(await comparisonCells(page), nativeComparison(three, '3'));
  assert.deepEqual(errors, []);
  await page.close();
});

// Results from before, kept while what is asked for cannot be computed:
// on screen, said to be out of date, and only to be read.
async function heldBack(page, why) {
  assert.ok(await page.getByLabel('Summary').isVisible(), why);
  assert.match(await page.getByText(/^The results below are/).textContent(), /until those asked for can be/, why);
  assert.ok(await page.getByRole('button', { name: 'Download CSV' }).isDisabled(), why);
}

// What a control's description (aria-describedby) says: for the
// switching cost box, why the cost is refused.
async function description(control) {
  return control.evaluate((box) => document.getElementById(box.getAttribute('aria-describedby')).textContent);
}

test('with Priorities checked, each process is three numbers, and the policies that need them are offered', async () => {
  const { page, errors } = await open(origins.disk);
  const text = page.getByRole('textbox', { name: 'Processes' });
  const priorities = page.getByRole('checkbox', { name: 'Priorities' });
  const offered = () => page.getByRole('combobox', { name: 'Policy' }).evaluate((select) =>
    [...select.options].map((option) => option.value));
  const pairsOffered = await offered();
  // Pairs typed before are read as triples of priority 0, in the box and
  // in the process table, where the priorities are edited too.
  await text.fill('2\n0 3\n1 2\n');
  await settled(page);
  await priorities.check();
  await settled(page);
  assert.equal(await text.inputValue(), '2\n0 3 0\n1 2 0\n');
  await page.getByRole('textbox', { name: 'Priority of P2' }).fill('-4');
  await settled(page);
  assert.equal(await text.inputValue(), '2\n0 3 0\n1 2 -4\n');
  const triplesOffered = await offered();
  assert.deepEqual(triplesOffered.filter((name) => !pairsOffered.includes(name)), ['priority', 'preemptive-priority']);
  assert.ok(pairsOffered.every((name) => triplesOffered.includes(name)));
  // What cpusched-trace --priorities refuses, with its message.
  for (const input of ['1\n0 1\n', '1\n0 1 x\n', '1\n0 1 2147483648\n', '2\n0 3 1e3\n1 2 0\n', '1\n0 3 1e3']) {
    await text.fill(input);
    await settled(page);
    assert.equal(await page.getByRole('status').textContent(),
      native('cpusched-trace', ['--priorities'], input).stderr.replace(/^cpusched-trace: /, '').trimEnd(), input);
    await heldBack(page, input);
  }
  const sets = generated(3, true);
  for (const input of sets)
    for (const policy of ['preemptive-priority', 'priority', 'cpusched'])
      await checkAgainstNative(page, input, policy, { priorities: true });
  // Unchecked, each process is two numbers again: the priorities go, and
  // so does the policy that needed them.
  await priorities.uncheck();
  await settled(page);
  const pairs = sets.at(-1).replace(/ -?\d+\n/g, '\n');
  assert.equal(await text.inputValue(), pairs);
  assert.equal(await page.getByRole('textbox', { name: 'Priority of P1' }).count(), 0);
  assert.deepEqual(await offered(), pairsOffered);
  assert.equal(await page.getByRole('combobox', { name: 'Policy' }).inputValue(), pairsOffered[0]);
  assert.equal(await page.getByLabel('Summary').textContent(), native('cpusched-trace', ['--summary'], pairs).stdout);
  await checkAgainstNative(page, pairs, 'fcfs');
  assert.deepEqual(errors, []);
  await page.close();
});

test('with Bursts checked, each process is its CPU and I/O bursts, under every policy that follows them', async () => {
  const { page, errors } = await open(origins.disk);
  const text = page.getByRole('textbox', { name: 'Processes' });
  const bursts = page.getByRole('checkbox', { name: 'Bursts' });
  const offered = () => page.getByRole('combobox', { name: 'Policy' }).evaluate((select) =>
    [...select.options].map((option) => option.value));
  const pairsOffered = await offered();
  // The example: an interactive process beside a CPU-bound one, under
  // mlfq:2,4,8, where the interactive one finishes at 13.
  await page.getByRole('combobox', { name: 'Example' }).selectOption('bursts.txt');
  await settled(page);
  const interactive = example('bursts.txt');
  assert.ok(await bursts.isChecked());
  assert.equal(await text.inputValue(), interactive);
  assert.equal(await page.getByRole('combobox', { name: 'Policy' }).inputValue(), 'mlfq');
  assert.equal(await page.getByRole('textbox', { name: 'Quanta' }).inputValue(), '2,4,8');
  assert.deepEqual(await offered(), pairsOffered.filter((name) => name !== 'cpusched'));
  assert.equal(await page.getByRole('textbox', { name: 'Bursts of P1' }).inputValue(), '1 3 1 3 1 3 1');
  // Each process's figures, as the native CSV gives them; cpusched's
  // table, which has no column for I/O, gives way to them.
  const figures = await page.getByRole('table', { name: 'Each process' }).evaluate((table) =>
    [...table.rows].map((row) => [...row.cells].map((cell) => cell.textContent)));
  const records = csvRecords(interactive, ['--bursts', '--policy', 'mlfq:2,4,8']);
  assert.deepEqual(figures, [['Process', 'Arrival', 'CPU', 'I/O', 'Waiting', 'Finish', 'Turnaround', 'Response'],
    ...records.map((r) => ['P' + (Number(r.entered) + 1), r.arrival, r.execution, r.io, r.waiting, r.finish,
      r.turnaround, r.response])]);
  assert.equal(figures[1][5], '13');
  assert.equal(await page.getByLabel('Table', { exact: true }).isVisible(), false);
  await checkAgainstNative(page, interactive, 'mlfq:2,4,8', { bursts: true });
  await checkAgainstNative(page, interactive, 'fcfs', { bursts: true });
  assert.equal(await page.getByRole('table', { name: 'Each process' }).getByRole('row', { name: /^P1 / })
    .getByRole('cell').nth(4).textContent(), '22');
  // Generated sets under every policy that follows bursts, with and
  // without a switching cost and a boost.
  const sets = generatedBursts(2);
  for (const input of sets) {
    for (const policy of ['fcfs', 'sjf', 'srtf', 'rr:2', 'ljf', 'hrrn', 'mlfq:1,2,4', 'feedback:1']) {
      await checkAgainstNative(page, input, policy, { bursts: true });
    }
  }
  // A set too large to chart keeps no burst's run: its bursts CSV runs
  // it again.
  const next = numbers(97);
  const many = '520\n' + Array.from({ length: 520 }, (_, i) =>
    `${next(4000)} ${i % 4 === 0 ? `2 ${next(9)} ${next(30)} ${next(9)}` : `1 ${next(9)}`}\n`).join('');
  await checkAgainstNative(page, many, 'srtf', { bursts: true });
  await checkAgainstNative(page, sets[0], 'rr:1', { bursts: true, cost: '1' });
  await checkAgainstNative(page, sets[1], 'mlfq:1,2', { bursts: true, cost: '2', boost: '5' });
  await page.getByRole('textbox', { name: 'Switching cost' }).fill('');
  await page.getByRole('textbox', { name: 'Boost' }).fill('');
  await settled(page);
  // What cpusched-trace --bursts refuses, with its message.
  for (const input of ['1\n0 2 3\n', '1\n0 1 x\n', '1\n0 0 3\n', '2\n0 1 3\n1 2 1 -1 1\n']) {
    await text.fill(input);
    await settled(page);
    assert.equal(await page.getByRole('status').textContent(),
      native('cpusched-trace', ['--bursts', '--policy', 'fcfs'], input).stderr.replace(/^cpusched-trace: /, '')
        .trimEnd(), input);
  }
  // The process table: a row's bursts in one cell; bursts that end on
  // I/O are named and wait to be mended, the text box as it was.
  await text.fill('2\n0 1 3\n1 2 1 4 2\n');
  await settled(page);
  const cell = page.getByRole('textbox', { name: 'Bursts of P2' });
  assert.equal(await cell.inputValue(), '1 4 2');
  await cell.fill('1 4');
  assert.equal(await cell.getAttribute('aria-invalid'), 'true');
  assert.match(await page.getByRole('status').textContent(), /^P2, Bursts: /);
  assert.equal(await text.inputValue(), '2\n0 1 3\n1 2 1 4 2\n');
  // Two refused at once: each is marked, the first named; a row added
  // keeps the marks.
  await page.getByRole('textbox', { name: 'Bursts of P1' }).fill('3 1');
  await page.getByRole('button', { name: 'Add a process' }).click();
  assert.deepEqual(await page.getByRole('textbox', { name: /^Bursts of P/ }).evaluateAll((cells) =>
    cells.map((input) => input.getAttribute('aria-invalid'))), ['true', 'true', 'false']);
  assert.match(await page.getByRole('status').textContent(), /^P1, Bursts: /);
  await page.getByRole('button', { name: 'Remove P3' }).click();
  await page.getByRole('textbox', { name: 'Bursts of P1' }).fill('3');
  assert.equal(await cell.getAttribute('aria-invalid'), 'true');
  assert.match(await page.getByRole('status').textContent(), /^P2, Bursts: /);
  await cell.fill('1 4 2 0 5');
  await settled(page);
  assert.equal(await cell.getAttribute('aria-invalid'), 'false');
  assert.equal(await text.inputValue(), '2\n0 1 3\n1 3 1 4 2 0 5\n');
  // Unchecked, each process's execution is its CPU time, its I/O gone;
  // checked again, that is its one burst, with the figures of the plain set.
  await bursts.uncheck();
  await settled(page);
  assert.equal(await text.inputValue(), '2\n0 3\n1 8\n');
  assert.deepEqual(await offered(), pairsOffered);
  await bursts.check();
  await settled(page);
  assert.equal(await text.inputValue(), '2\n0 1 3\n1 1 8\n');
  await choosePolicy(page, 'srtf');
  assert.equal(await page.getByLabel('Summary').textContent(),
    native('cpusched-trace', ['--bursts', '--policy', 'srtf', '--summary'], '2\n0 1 3\n1 1 8\n').stdout);
  // The example unchecked is no longer the example.
  await page.getByRole('combobox', { name: 'Example' }).selectOption('bursts.txt');
  await settled(page);
  await bursts.uncheck();
  await settled(page);
  assert.equal(await text.inputValue(), '2\n0 4\n0 12\n');
  assert.equal(await page.getByRole('combobox', { name: 'Example' }).inputValue(), '');
  await bursts.check();
  await settled(page);
  // A random set with bursts, and a link that carries it.
  await page.getByText('Make a random set').click();
  for (const [name, value] of Object.entries({ 'Count': '4', 'Arrival from': '0', 'Arrival to': '9',
    'CPU burst from': '1', 'CPU burst to': '5', 'Bursts from': '1', 'Bursts to': '3', 'I/O from': '0', 'I/O to': '4',
    'Key': '7' })) {
    await page.getByRole('textbox', { name, exact: true }).fill(value);
  }
  await page.getByRole('button', { name: 'Random set' }).click();
  await settled(page);
  const made = await text.inputValue();
  assert.match(page.url(), /&bursts&random=4,0,9,1,5,1,3,0,4,7$/);
  // A link opens the same set, with priorities too, its numbers in their
  // boxes.
  await page.getByRole('checkbox', { name: 'Priorities' }).check();
  await page.getByRole('textbox', { name: 'Priority from', exact: true }).fill('-2');
  await page.getByRole('textbox', { name: 'Priority to', exact: true }).fill('2');
  await page.getByRole('button', { name: 'Random set' }).click();
  await settled(page);
  assert.match(page.url(), /&priorities&bursts&random=4,0,9,1,5,1,3,0,4,-2,2,7$/);
  for (const url of [page.url().replace('&priorities', '').replace(',-2,2,7', ',7'), page.url()]) {
    const linked = await open(url);
    await settled(linked.page);
    const priorities = url.includes('&priorities');
    assert.equal(await linked.page.getByRole('textbox', { name: 'Processes' }).inputValue(),
      priorities ? await text.inputValue() : made, url);
    assert.ok(await linked.page.getByRole('checkbox', { name: 'Bursts' }).isChecked(), url);
    await linked.page.getByText('Make a random set').click();
    assert.equal(await linked.page.getByRole('textbox', { name: 'Bursts to', exact: true }).inputValue(), '3', url);
    assert.equal(await linked.page.getByRole('checkbox', { name: 'Priorities' }).isChecked(), priorities, url);
    assert.deepEqual(linked.errors, [], url);
    await linked.page.close();
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test('Previous event and Next event step the time cursor through every event, and a link keeps the cursor', async () => {
  const { page, errors } = await open(origins.disk);
  const input = example('bursts.txt');
  await page.getByRole('combobox', { name: 'Example' }).selectOption('bursts.txt');
  await settled(page);
  await choosePolicy(page, 'rr:2');
  await page.getByRole('textbox', { name: 'Switching cost' }).fill('1');
  await settled(page);
  // The events, from the native outputs: each step's start and end (each
  // unit of an alternation), each arrival (at 0 before it), each return
  // from I/O (a later burst's ready time).
  const args = ['--bursts', '--names', 'input', '--policy', 'rr:2', '--switch', '1'];
  const events = new Set();
  const lines = native('cpusched-trace', args, input).stdout.split('\n\n')[0].split('\n').slice(1);
  for (const [start, end, what] of lines.map((line) => line.split('\t'))) {
    events.add(Number(start)).add(Number(end));
    if (what.startsWith('alternate')) for (let t = Number(start) + 1; t < Number(end); ++t) events.add(t);
  }
  const [head, ...bursts] = native('cpusched-trace', [...args, '--csv-bursts'], input).stdout.trimEnd().split('\n');
  const ready = head.split(',').indexOf('ready');
  for (const record of bursts) events.add(Number(record.split(',')[ready]));
  for (const record of csvRecords(input, [...args, '--csv'])) events.add(Math.max(0, Number(record.arrival)));
  const expected = [...events].sort((a, b) => a - b);
  const cursor = () => page.getByRole('slider', { name: 'Time' }).inputValue().then(Number);
  const step = async (name) => {
    const before = await cursor();
    await page.getByRole('button', { name }).click();
    await page.waitForFunction((t) => Number(document.getElementById('time').value) !== t, before);
    await page.waitForFunction(() => document.getElementById('moment-running').textContent
      .startsWith('At ' + document.getElementById('time').value + ','));
    return cursor();
  };
  const visited = [await cursor()];
  while (visited.at(-1) < expected.at(-1)) visited.push(await step('Next event'));
  assert.deepEqual(visited, expected);
  // Nothing after the end (the next step back is the event before it);
  // back down, the same events.
  await page.getByRole('button', { name: 'Next event' }).click();
  const back = [expected.at(-1)];
  for (let i = 0; i < 3; ++i) back.push(await step('Previous event'));
  assert.deepEqual(back, expected.slice(-4).reverse());
  // A link opens at the cursor, with the moment there.
  const other = await browser.newPage();
  await other.goto(page.url());
  await other.waitForSelector('body[data-ready=true]');
  await settled(other);
  assert.equal(await other.getByRole('slider', { name: 'Time' }).inputValue(), String(back.at(-1)));
  await other.waitForFunction((t) => document.getElementById('moment-running').textContent.startsWith('At ' + t + ','),
    back.at(-1));
  // The ready processes drawn as boxes, in the order the line gives them, each with its key.
  for (const t of expected) {
    await other.getByRole('slider', { name: 'Time' }).fill(String(t));
    await other.waitForFunction((t) => document.getElementById('moment-running').textContent.startsWith('At ' + t + ','), t);
    const boxes = await other.locator('#queue .ready .box').evaluateAll((items) =>
      items.map((item) => item.firstChild.textContent + ' (' + item.querySelector('small').textContent + ')'));
    const line = await other.locator('#moment-waiting').textContent();
    assert.equal(line.slice(line.indexOf(': ') + 2), boxes.length === 0 ? 'none' : boxes.join(', '), `at ${t}`);
    const runs = (await other.locator('#moment-running').textContent()).match(/^At \d+, (P\d+) runs, (\d+) left/);
    assert.deepEqual(await other.locator('#queue .cpu .box').allTextContents(), runs ? [runs[1] + runs[2] + ' left'] : []);
  }
  // Round robin says how much of the quantum is used; a switch, to whom.
  for (const [t, said] of [[3, 'At 3, P2 runs, 11 left; 1 of its quantum of 2 used.'],
    [4, 'At 4, the processor switches to P1 while 1 waiting process waits.']]) {
    await other.getByRole('slider', { name: 'Time' }).fill(String(t));
    await other.getByRole('region', { name: 'Moment' }).getByText(said).waitFor();
  }
  await other.close();
  assert.deepEqual(errors, []);
  await page.close();
});

test('the step-through follows processes into I/O and back, and the chart dots their I/O', async () => {
  const { page, errors } = await open(origins.disk);
  const moment = page.getByRole('region', { name: 'Moment' });
  const at = async (time) => {
    await page.getByRole('slider', { name: 'Time' }).fill(String(time));
    await moment.getByText(new RegExp(`^At ${time},`)).waitFor();
    return (await moment.innerText()).split('\n').filter((line) => line !== '');
  };
  // srtf: 0-1 P1, 1-3 P2, 3-7 P1 (then I/O until 9), 7-9 P3, 9-12 P1,
  // 12-18 P3.
  await page.getByRole('checkbox', { name: 'Bursts' }).check();
  await page.getByRole('textbox', { name: 'Processes' }).fill('3\n0 2 5 2 3\n1 1 2\n2 1 8\n');
  await choosePolicy(page, 'srtf');
  assert.deepEqual(await at(7), ['At 7, P3 runs, 8 left.', 'P1 leaves for I/O until 9; P3 takes the processor with 8 left.',
    'Ready, in the order they run next (time left of the burst): none', 'In I/O: P1 until 9', 'Not arrived yet: none',
    'Finished: P2']);
  assert.deepEqual(await at(9), ['At 9, P1 runs, 3 left.', 'P1 returns from I/O and preempts P3: 3 left against 6.',
    'Ready, in the order they run next (time left of the burst): P3 (6)', 'In I/O: none', 'Not arrived yet: none',
    'Finished: P2']);
  // The chart dots P1's I/O in its row, and names it over it.
  const chart = page.getByRole('img', { name: 'Gantt chart' });
  const tooltip = page.getByRole('tooltip');
  await chart.hover({ position: await chartPoint(page, 8.5, 1, 0.75) });
  assert.equal(await tooltip.textContent(), 'P1 in I/O from 7 to 9');
  // hrrn: 0-5 P1 (then I/O until 7), 5-7 P2, 7-15 P3; P1's second burst
  // is ranked by when it joined, 7, and its length, 3.
  await choosePolicy(page, 'hrrn');
  assert.equal((await at(8))[2], 'Ready, in the order they run next (response ratio): P1 (4/3)');
  // fcfs on the example: idle while P1 is in I/O, with no one waiting.
  await page.getByRole('combobox', { name: 'Example' }).selectOption('bursts.txt');
  await settled(page);
  await choosePolicy(page, 'fcfs');
  assert.deepEqual((await at(14)).slice(0, 4), ['At 14, the processor is idle.',
    'P1 leaves for I/O until 17; the processor is idle: no process is waiting.',
    'Ready, in the order they run next (joined at): none', 'In I/O: P1 until 17']);
  // A CPU burst of 0 leaves as it arrives; one of 0 after I/O finishes as
  // it returns.
  await page.getByRole('textbox', { name: 'Processes' }).fill('2\n0 2 0 4 3\n1 2 0 2 0\n');
  await settled(page);
  assert.deepEqual((await at(0)).slice(0, 2), ['At 0, the processor is idle.',
    'P1 arrives; P1 leaves for I/O until 4; the processor is idle: no process is waiting.']);
  assert.equal((await at(3))[1], 'P2 returns from I/O; P2 finishes; the processor is idle: no process is waiting.');
  await page.getByRole('combobox', { name: 'Example' }).selectOption('bursts.txt');
  await settled(page);
  await choosePolicy(page, 'fcfs');
  // Zoomed in to 5.5-16.5, past P1's first I/O (1-4): the view holds its
  // second, 14-17, and not the first.
  await chart.focus();
  await page.keyboard.press('+');
  await page.waitForFunction(() => document.getElementById('chart').dataset.drawnFor === '5.5');
  await chart.hover({ position: await chartPoint(page, 15.5, 1, 0.75) });
  assert.equal(await tooltip.textContent(), 'P1 in I/O from 14 to 17');
  // Stretches less than a column apart are drawn as one, and named as so
  // many: P1 runs a unit and waits a unit for I/O 200 times after P2.
  await page.getByRole('textbox', { name: 'Processes' }).fill(`2\n0 200${' 1'.repeat(399)}\n0 1 100000\n`);
  await settled(page);
  await page.waitForFunction(() => document.getElementById('chart').dataset.drawnFor === '0');
  await chart.hover({ position: await chartPoint(page, 100200, 1, 0.75) });
  assert.match(await tooltip.textContent(), /^P1 in I\/O \d+ times from 100002 to \d+$/);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a switching cost is paid under the chosen policy and in the comparison, but by cpusched\'s own rule', async () => {
  const { page, errors } = await open(origins.disk);
  const three = fs.readFileSync(path.join(examplesDir, 'three.txt'), 'utf8');
  for (const input of [...generated(3), three])
    for (const policy of ['fcfs', 'srtf', 'rr:2']) await checkAgainstNative(page, input, policy, { cost: '2' });
  assert.match(await page.getByText(/^rr and feedback with/).textContent(), /each switch costing 2\./);
  // Under rr:2 the processor passes from 0 to 1 from 2 to 4.
  await page.getByRole('slider', { name: 'Time' }).fill('3');
  await page.getByRole('region', { name: 'Moment' })
    .getByText('At 3, the processor switches to P2 while 2 waiting processes wait.').waitFor();
  // cpusched's rule has no switching cost: the box is not read.
  const cost = page.getByRole('textbox', { name: 'Switching cost' });
  await choosePolicy(page, 'cpusched');
  assert.ok(await cost.isDisabled());
  assert.equal(await description(cost), 'cpusched has no switching cost');
  assert.equal(await page.getByLabel('Summary').textContent(), native('cpusched-trace', ['--summary'], three).stdout);
  assert.deepEqual(await comparisonCells(page), nativeComparison(three, '2'));
  assert.deepEqual(errors, []);
  await page.close();
});

test('a switching cost that is not one is refused beside its box, the results before staying out of date', async () => {
  const { page, errors } = await open(origins.disk);
  const three = fs.readFileSync(path.join(examplesDir, 'three.txt'), 'utf8');
  const cost = page.getByRole('textbox', { name: 'Switching cost' });
  await page.getByRole('combobox', { name: 'Example' }).selectOption('three.txt');
  await choosePolicy(page, 'rr:1');
  for (const refused of ['x', '-1', '2147483648', '+5']) {
    await cost.fill('1');
    await settled(page);
    assert.ok(await page.getByLabel('Table', { exact: true }).isVisible(), refused);
    await cost.fill(refused);
    await settled(page);
    const said = native('cpusched-trace', ['--policy', 'rr:1', '--switch', refused], '').stderr.split('\n')[0];
    assert.equal(await description(cost), said.replace(/^cpusched-trace: --switch: /, 'switching cost: '), refused);
    assert.equal(await page.getByRole('status').textContent(), '', refused);
    assert.ok(await page.getByRole('table', { name: 'Comparison' }).isVisible(), refused);
    await heldBack(page, refused);
  }
  // Emptied, the box asks for no cost.
  await cost.fill('');
  await settled(page);
  assert.equal(await description(cost), '');
  assert.equal(await page.getByLabel('Timeline').textContent(), native('cpusched-trace', ['--names', 'input', '--policy', 'rr:1'], three).stdout);
  // A cost that could carry the times past 2^63 - 1 is the core's refusal.
  await cost.fill('2147483647');
  await settled(page);
  const long = '3\n0 2147483647\n0 2147483647\n0 2147483647\n';
  await page.getByRole('textbox', { name: 'Processes' }).fill(long);
  await settled(page);
  assert.equal(await page.getByRole('status').textContent(),
    native('cpusched-trace', ['--policy', 'rr:1', '--switch', '2147483647', '--summary'], long).stderr
      .replace(/^cpusched-trace: /, '').trimEnd());
  await heldBack(page, 'rr:1 past 2^63 - 1');
  // Under another policy the run goes on, and the comparison shows every
  // policy it can, rr:1 saying why it has no figures.
  await choosePolicy(page, 'fcfs');
  const compared = nativeComparison(long, '1', ['--switch', '2147483647']);
  assert.deepEqual(compared.find((row) => row[0] === 'rr:1'),
    ['rr:1', 'with a switching cost of 2147483647 could run past time 2^63 - 1']);
  assert.deepEqual(await comparisonCells(page), compared);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the comparison\'s means are exact where the sums pass 2^53', async () => {
  const { page, errors } = await open(origins.disk);
  // Under fcfs the k-th of 3000 processes of 2^31 units waits k of them:
  // the waiting times add up to about 10^16.
  const next = numbers(424242);
  let input = '3000\n';
  for (let i = 0; i < 3000; ++i) input += `${next(10)} ${2147483647 - next(1000)}\n`;
  await page.getByLabel('Open a file').setInputFiles(scratchFile('wide.txt', input));
  await page.waitForFunction(() => document.getElementById('processes').value !== '');
  await settled(page);
  const expected = nativeComparison(input, '1');
  assert.ok(Number(expected[2][1]) * 3000 > 2 ** 53, 'the sums pass 2^53');
  assert.deepEqual(await comparisonCells(page), expected);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a long timeline scrolled to its end shows the native timeline\'s last lines', async () => {
  const { page, errors } = await open(origins.disk);
  const input = randomShape(50000, 1000, 13579);
  const timeline = native('cpusched-trace', ['--names', 'input'], input).stdout.split('\n');
  assert.ok(timeline.length > 30000, `${timeline.length} lines`);
  await page.getByLabel('Open a file').setInputFiles(scratchFile('long.txt', input));
  await page.waitForFunction(() => document.getElementById('processes').value !== '');
  await settled(page);
  const box = page.getByLabel('Timeline');
  await page.waitForFunction((first) => document.getElementById('timeline').textContent.startsWith(first),
    timeline.slice(0, 10).join('\n'));
  assert.ok((await box.textContent()).split('\n').length < 200);
  // Scrolled as a person scrolls: the wheel, then the End key.
  await box.hover();
  await page.mouse.wheel(0, 5000);
  await box.focus();
  await page.keyboard.press('End');
  await page.waitForFunction((last) => document.getElementById('timeline').textContent.endsWith(last),
    timeline.slice(-10).join('\n'));
  // The last line is in sight, not under the box's lower edge.
  assert.ok(await box.evaluate((shown) => shown.lastChild.lastChild.getBoundingClientRect().bottom <=
    shown.getBoundingClientRect().top + shown.clientTop + shown.clientHeight + 0.5));
  assert.deepEqual(errors, []);
  await page.close();
});

test('the chart is drawn by the page: hovered, chosen, zoomed to single units and moved, at any size', async () => {
  const { page, errors } = await open(origins.disk);
  const chart = page.getByRole('img', { name: 'Gantt chart' });
  const view = () => chart.evaluate((canvas) => [Number(canvas.dataset.t0), Number(canvas.dataset.t1)]);
  const tooltip = page.getByRole('tooltip');
  // The native timeline's step holding time t: "P2 runs from 4 to 6".
  const stepAt = (timeline, t) => {
    for (const line of timeline.split('\n').slice(1)) {
      const [start, end, what] = line.split('\t');
      if (what !== undefined && Number(start) <= t && t < Number(end)) {
        return what.startsWith('run ') ? what.slice(4) + ' runs from ' + start + ' to ' + end : what;
      }
    }
    return null;
  };
  const input = '3\n0 400000000\n100 300000000\n200 300000000\n';
  const timeline = native('cpusched-trace', ['--names', 'input'], input).stdout;
  await page.getByRole('textbox', { name: 'Processes' }).fill(input);
  await settled(page);
  await page.waitForFunction(() => Number(document.getElementById('chart').dataset.t1) === 1000000000 &&
    document.getElementById('chart').dataset.drawnFor === '0');
  // Over a bar: its process, and its exact start and end; a click puts
  // the time cursor there and says what was chosen.
  for (const [t, row] of [[150000000, 3], [450000000, 2], [999999000, 1]]) {
    const point = await chartPoint(page, t, row);
    await chart.hover({ position: point });
    const said = await tooltip.textContent();
    const [, start, end] = /from (\d+) to (\d+)/.exec(said);
    assert.equal(said, stepAt(timeline, Number(start)), `${t}: ${said}`);
    await chart.click({ position: point });
    const time = Number(await page.locator('#time-value').textContent());
    assert.ok(Number(start) <= time && time < Number(end), `${time} is not in ${said}`);
    await page.getByRole('region', { name: 'Moment' }).getByText(`At ${time}, P${row} runs,`).waitFor();
    assert.match(await page.getByText(/^Chosen: /).textContent(), new RegExp('^Chosen: ' + said + '\\.$'));
  }
  // Zoomed in to single units around the middle, a unit is wider than a
  // column; moved along by a drag and by the keys; and whole again.
  for (let i = 0; i < 40; ++i) await page.getByRole('button', { name: 'Zoom in' }).click();
  await page.waitForFunction(() => Number(document.getElementById('chart').dataset.t1) -
    Number(document.getElementById('chart').dataset.t0) === 8);
  const [t0] = await view();
  const box = await chart.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + 40);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 2 - 300, box.y + 40, { steps: 5 });
  await page.mouse.up();
  const [moved] = await view();
  assert.ok(moved > t0, `dragged left, the view moves on in time: ${t0} to ${moved}`);
  await chart.press('ArrowLeft');
  assert.ok((await view())[0] < moved);
  await chart.press('-');
  const [a, b] = await view();
  assert.equal(b - a, 16);
  await chart.press('Home');
  assert.deepEqual(await view(), [0, 1000000000]);
  await page.getByRole('button', { name: 'Zoom out' }).click();
  assert.deepEqual(await view(), [0, 1000000000]);

  // 10^5 processes: one lane, whole; zoomed to a few units, the run under
  // the pointer is the native timeline's.
  const large = randomShape(100000, 1000, 8642);
  const largeTimeline = native('cpusched-trace', ['--names', 'input'], large).stdout;
  await page.getByLabel('Open a file').setInputFiles(scratchFile('large.txt', large));
  await page.waitForFunction(() => document.getElementById('processes').placeholder !== '');
  await settled(page);
  const end = Number(/makespan: (\d+)/.exec(await page.getByLabel('Summary').textContent())[1]);
  await page.waitForFunction((last) => Number(document.getElementById('chart').dataset.t1) === last, end);
  await chart.hover({ position: await chartPoint(page, end / 2, 1) });
  assert.match(await tooltip.textContent(), /^(busy \d+% from \d+ to \d+, P\d+ the longest|P\d+ runs from \d+ to \d+|idle from \d+ to \d+)$/);
  for (let i = 0; i < 40; ++i) await page.getByRole('button', { name: 'Zoom in' }).click();
  await page.waitForFunction(() => Number(document.getElementById('chart').dataset.t1) -
    Number(document.getElementById('chart').dataset.t0) === 8);
  const [from, to] = await view();
  const middle = Math.floor((from + to) / 2) + 0.5;
  await page.waitForFunction(() => document.getElementById('chart').dataset.drawnFor ===
    document.getElementById('chart').dataset.t0);
  await chart.hover({ position: await chartPoint(page, middle, 1) });
  const said = await tooltip.textContent();
  const step = stepAt(largeTimeline, middle);
  assert.ok(step.startsWith('idle') ? said.startsWith('idle') : said === step, `${said} against ${step}`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a core that runs out of memory is reported, and the page goes on with a fresh one', async () => {
  const { page, errors } = await open('file://' + path.join(smallPageDir, 'index.html'));
  await page.getByLabel('Open a file').setInputFiles(scratchFile('large.txt', randomShape(1000000, 1000, 987654321)));
  await page.waitForFunction(() => document.getElementById('processes').placeholder !== '');
  await settled(page);
  assert.equal(await page.getByRole('status').textContent(),
    'The page could not finish (out of memory); cpusched-trace on the command line takes any input.');
  assert.equal(await page.getByLabel('Table', { exact: true }).isVisible(), false);
  const three = fs.readFileSync(path.join(examplesDir, 'three.txt'), 'utf8');
  await page.getByRole('combobox', { name: 'Example' }).selectOption('three.txt');
  await settled(page);
  assert.equal(await page.getByRole('status').textContent(), '');
  assert.equal(await page.getByLabel('Summary').textContent(), native('cpusched-trace', ['--summary'], three).stdout);
  assert.deepEqual(await comparisonCells(page), nativeComparison(three, '1'));
  assert.deepEqual(errors, []);
  await page.close();
});

test('a failure answering an earlier input does not stop the input on screen', async () => {
  const { page, errors } = await open('file://' + path.join(smallPageDir, 'index.html'));
  await page.getByLabel('Open a file').setInputFiles(scratchFile('large.txt', randomShape(150000, 1000, 777)));
  await page.waitForFunction(() => document.getElementById('processes').placeholder !== '');
  await settled(page);
  assert.ok(await page.getByLabel('Summary').isVisible());
  // The CSV of the large set, which this core has no room to write, asked
  // for as a small input is typed, before the worker answers.
  await page.evaluate(() => {
    document.getElementById('download-csv').click();
    const box = document.getElementById('processes');
    box.value = '2\n0 3\n1 2\n';
    box.dispatchEvent(new Event('input'));
  });
  await page.waitForFunction((summary) => document.getElementById('summary').textContent === summary,
    native('cpusched-trace', ['--summary'], '2\n0 3\n1 2\n').stdout);
  await settled(page);
  assert.equal(await page.getByRole('status').textContent(), '');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the worker and the core refuse what they do not know, as values', async () => {
  const { page, errors } = await open(origins.disk);
  // The worker as the page starts it, sent what the page never sends.
  const replies = await page.evaluate(async () => {
    const text = [cpuschedSources.core, cpuschedSources.protocol, cpuschedSources.worker, 'cpuschedWorker(self, false);'];
    const worker = new Worker(URL.createObjectURL(new Blob([text.join('\n')], { type: 'text/javascript' })));
    const got = [];
    const sent = [
      { type: 'lines', id: 1, name: 'table', from: 0, to: 1 },
      { type: 'nonsense', id: 2 },
      'not a message',
      { type: 'run', id: 3, input: new TextEncoder().encode('1\n0 1\n').buffer, policy: 'cpusched', quantum: null },
      { type: 'lines', id: 4, name: 'nonsense', from: 0, to: 1 },
      { type: 'download', id: 5, name: 'nonsense' },
      { type: 'lines', id: 6, name: 'table', from: 3, to: 4 },
      { type: 'run', id: 7, input: new TextEncoder().encode('1\n0 1\n').buffer, policy: 'nonsense', quantum: null },
      { type: 'run', id: 8, input: new TextEncoder().encode('1\n0 1\n').buffer, policy: 'priority', quantum: null },
      { type: 'run', id: 9, input: new TextEncoder().encode('1\n0 1\n').buffer, policy: 'fcfs', switchCost: 'x' },
      { type: 'run', id: 10, input: new TextEncoder().encode('1\n0 1\n').buffer, policy: 'cpusched', switchCost: '1' },
      { type: 'run', id: 11, input: new TextEncoder().encode('1\n0 1 1\n').buffer, policy: 'cpusched', bursts: true },
      { type: 'download', id: 12, name: 'csv-bursts' },
    ];
    await new Promise((resolve) => {
      worker.onmessage = (event) => {
        if (event.data.type === 'ready' || event.data.type === 'progress') return;
        got.push(event.data);
        if (event.data.id === 12) resolve();
      };
      for (const message of sent) worker.postMessage(message);
    });
    worker.terminate();
    return got.map((reply) => reply.type === 'error' ? [reply.id, reply.answers, reply.message] : [reply.id, reply.type]);
  });
  assert.deepEqual(replies, [
    [1, 'lines', 'nothing has run yet'],
    [2, 'nonsense', 'no message of type "nonsense"'],
    [undefined, 'undefined', 'a message without a type'],
    // Run 3 answers what is asked in between before its comparison, and
    // run 7, replacing its session, ends it there.
    [3, 'results'], [3, 'table'], [3, 'timeline'],
    [4, 'lines', 'no text named "nonsense"'],
    [5, 'download', 'no output named "nonsense"'],
    [6, 'lines'],
    [7, 'run', 'no policy: "nonsense"'],
    [8, 'run', 'priority needs priorities, which the input does not carry'],
    [9, 'run', 'switching cost: "x" is not a whole number from 0 to 2147483647'],
    [10, 'run', 'cpusched has no switching cost'],
    [11, 'run', 'cpusched has no rule for I/O; choose another policy'],
    [12, 'download', 'no bursts to write'],
  ]);
  // A session runs once, and answers nothing out of turn.
  const session = await page.evaluate(async () => {
    const core = await createCpusched();
    const s = new core.Session();
    const early = [s.writeTable(), s.compare(null), s.moment(0), s.bytes('csv'), s.lines('table', 0, 1)];
    s.room(6).set(new TextEncoder().encode('1\n0 1\n'));
    const first = s.run('cpusched', null, null, null, false, false, null);
    const again = [s.run('cpusched', null, null, null, false, false, null), s.room(6)];
    s.delete();
    return { early: early.map((answer) => answer.error), first: first.error, again };
  });
  assert.deepEqual(session, {
    early: ['no schedule to write', 'no schedule to compare', 'no chart to step through', 'no schedule to write',
      'the texts are not written yet'],
    first: undefined,
    again: [{ error: 'a session runs once; a new input takes a new session' }, null],
  });
  assert.deepEqual(errors, []);
  await page.close();
});

// Where the chart draws time `t` in the row of P`row`, by what the chart
// says of its own geometry: its view, where its plot starts, how wide it is;
// `height` is how far down the row, as a fraction of it (the middle when
// not given).
async function chartPoint(page, t, row, height = 0.5) {
  const { t0, t1, left, plotWidth } = await page.getByRole('img', { name: 'Gantt chart' })
    .evaluate((canvas) => Object.fromEntries(Object.entries(canvas.dataset).map(([k, v]) => [k, Number(v)])));
  return { x: left + ((t - t0) / (t1 - t0)) * plotWidth, y: 28 + 22 * (row - 1) + 22 * height };
}

test('a process\'s row in the chart and in the table of figures highlight each other, by pointer and by keyboard', async () => {
  const { page, errors } = await open(origins.disk);
  await settled(page);
  const chart = page.getByRole('img', { name: 'Gantt chart' });
  await page.waitForFunction(() => document.getElementById('chart').dataset.drawnFor === '0');
  // The colour of the chart's name column in a row: the highlight, or the page's.
  const shade = (row) => chart.evaluate((canvas, y) => {
    const ratio = canvas.width / canvas.getBoundingClientRect().width;
    return [...canvas.getContext('2d').getImageData(2 * ratio, y * ratio, 1, 1).data].join(',');
  }, 28 + 22 * (row - 1) + 2);
  const plain = await shade(2);
  const highlighted = () => page.locator('#figures tbody tr.highlighted th').allTextContents();
  const { x, y } = await chartPoint(page, 4.5, 2);
  await chart.hover({ position: { x, y } });
  assert.deepEqual(await highlighted(), ['P2']);
  assert.notEqual(await shade(2), plain);
  assert.equal(await shade(1), plain);
  await page.mouse.move(0, 0);
  assert.deepEqual(await highlighted(), []);
  assert.equal(await shade(2), plain);
  // Hovered in the table; and by keyboard, the arrows moving between rows.
  await page.locator('#figures tbody tr[data-name="3"]').hover();
  assert.deepEqual(await highlighted(), ['P3']);
  assert.notEqual(await shade(3), plain);
  await page.mouse.move(0, 0);
  await page.locator('#figures tbody tr').first().focus();
  await page.keyboard.press('ArrowDown');
  assert.equal(await page.evaluate(() => document.activeElement.dataset.name), '2');
  assert.deepEqual(await highlighted(), ['P2']);
  assert.notEqual(await shade(2), plain);
  await page.keyboard.press('Shift+Tab');
  assert.deepEqual(await highlighted(), []);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the chart marks each process\'s arrival in its row, and its legend says what it draws', async () => {
  const { page, errors } = await open(origins.disk);
  await page.getByRole('textbox', { name: 'Processes' }).fill('3\n2 3\n3 2\n-4 4\n');
  await settled(page);
  await page.waitForFunction(() => document.getElementById('chart').dataset.drawnFor === '0');
  // The text's colour at the top of a row, just right of the time (the
  // time cursor is on 0): the arrival's mark, pointing down.
  const marked = async (t, row) => {
    const { x, y } = await chartPoint(page, t, row, 2 / 22);
    return page.getByRole('img', { name: 'Gantt chart' }).evaluate((canvas, [x, y]) => {
      const [r, g, b, a] = canvas.getContext('2d').getImageData(Math.round(x) + 2, Math.round(y), 1, 1).data;
      return a > 200 && r + g + b < 200;
    }, [x, y]);
  };
  // P3 arrives before 0, admitted at 0.
  assert.deepEqual(await Promise.all([[2, 1], [3, 2], [0, 3], [4, 1], [5, 2], [2, 3]].map(([t, row]) => marked(t, row))),
    [true, true, true, false, false, false]);
  const legend = page.getByRole('list', { name: 'Legend' });
  assert.deepEqual(await legend.getByRole('listitem').allTextContents(), ['a process runs, in its colour',
    'a process is ready, waiting', 'a switch to a process', 'the processor is idle', 'a process arrives']
    .map((text) => ' ' + text));
  // With bursts, the legend names the dotted I/O too.
  await page.getByRole('checkbox', { name: 'Bursts' }).check();
  await settled(page);
  assert.ok(await legend.getByText('a process is in I/O').isVisible());

  // A row is shaded while its process is ready, not while it runs, is
  // switched to or is in I/O: the interactive example under rr:2 with a
  // switch of 1 (P1 runs 0–1 while P2 waits, is in I/O 1–4, while a switch
  // to P2 runs 1–2, then P2 runs 2–4 and waits 4–5 while a switch to P1 runs).
  await page.getByRole('combobox', { name: 'Example' }).selectOption('bursts.txt');
  await settled(page);
  await choosePolicy(page, 'rr:2');
  await page.getByRole('textbox', { name: 'Switching cost' }).fill('1');
  await settled(page);
  await page.waitForFunction(() => document.getElementById('chart').dataset.drawnFor === '0');
  const colourAt = async (t, row, height) => {
    const { x, y } = await chartPoint(page, t, row, height);
    return page.getByRole('img', { name: 'Gantt chart' }).evaluate((canvas, [x, y]) =>
      [...canvas.getContext('2d').getImageData(Math.round(x), Math.round(y), 1, 1).data].join(','), [x, y]);
  };
  const blank = await colourAt(0.5, 3, 0.5); // below the rows
  const shaded = await colourAt(0.5, 2, 0.3);
  assert.notEqual(shaded, blank);
  assert.deepEqual([await colourAt(4.5, 2, 0.3), await colourAt(2.5, 1, 0.3), await colourAt(1.5, 2, 0.2)],
    [shaded, blank, blank]);
  assert.deepEqual(errors, []);
  await page.close();
});

// The bundled example `name`'s text.
function example(name) {
  return fs.readFileSync(path.join(examplesDir, name), 'utf8');
}

// The native CSV's records, each an object by the header's names.
function csvRecords(input, args = []) {
  const [header, ...lines] = native('cpusched-trace', ['--csv', ...args], input).stdout.trimEnd().split(/\r?\n/);
  const names = header.split(',');
  return lines.map((line) => Object.fromEntries(line.split(',').map((value, i) => [names[i], value])));
}

test('the page opens on an example, computed, with the rule of the policy chosen beside it', async () => {
  for (const where of ['disk', 'server']) {
    const { page, errors } = await open(origins[where]);
    await settled(page);
    const three = example('three.txt');
    assert.equal(await page.getByRole('textbox', { name: 'Processes' }).inputValue(), three, where);
    assert.equal(await page.getByLabel('Summary').textContent(), native('cpusched-trace', ['--summary'], three).stdout);
    assert.equal(await page.getByRole('combobox', { name: 'Policy' }).inputValue(), 'cpusched');
    assert.match(await description(page.getByRole('combobox', { name: 'Policy' })), /^cpusched: In slices of one unit/);
    assert.ok(await page.getByRole('img', { name: 'Gantt chart' }).isVisible());
    assert.deepEqual(errors, [], where);
    await page.close();
  }
  // The classic examples, each under the policy it shows, with the figures
  // a course gives for them.
  const { page, errors } = await open(origins.disk);
  const mean = async () => /mean waiting: (\S+)/.exec(await page.getByLabel('Summary').textContent())[1];
  const cases = [['convoy.txt', 'fcfs', '17.00', false], ['srtf.txt', 'srtf', '6.50', false],
    ['priority.txt', 'priority', '8.20', true]];
  for (const [file, policy, waiting, priorities] of cases) {
    await page.getByRole('combobox', { name: 'Example' }).selectOption(file);
    await settled(page);
    assert.equal(await page.getByRole('combobox', { name: 'Policy' }).inputValue(), policy, file);
    assert.equal(await page.getByRole('checkbox', { name: 'Priorities' }).isChecked(), priorities, file);
    assert.equal(await mean(), waiting, file);
    assert.match(await description(page.getByRole('combobox', { name: 'Policy' })), new RegExp('^' + policy + '[ :]'));
  }
  // The convoy under round robin with a quantum of 4, in the comparison.
  await page.getByRole('combobox', { name: 'Example' }).selectOption('convoy.txt');
  await settled(page);
  assert.deepEqual(await comparisonCells(page), nativeComparison(example('convoy.txt'), '4'));
  // Its note says the settings its figures are for, and when they differ.
  const note = page.locator('#example-note');
  assert.match(await note.textContent(), /\(These figures are with no switching cost, a quantum of 4\.\)$/);
  await page.getByRole('textbox', { name: 'Switching cost' }).fill('1');
  await settled(page);
  assert.match(await note.textContent(), /quantum of 4; the settings now differ, and so do the results below\.\)$/);
  assert.equal(await mean(), native('cpusched-trace', ['--policy', 'fcfs', '--switch', '1', '--summary'],
    example('convoy.txt')).stdout.match(/mean waiting: (\S+)/)[1]);
  await page.getByRole('textbox', { name: 'Switching cost' }).fill('');
  await settled(page);
  assert.match(await note.textContent(), /quantum of 4\.\)$/);
  assert.deepEqual(errors, []);
  await page.close();
});

test('processes are named P1, P2, … by their input line in every part of the page', async () => {
  const { page, errors } = await open(origins.disk);
  // Arrival order is not input order: P2 arrives first, P1 and P3 together.
  const input = '4\n5 2\n0 3\n5 1\n2 2\n';
  await checkAgainstNative(page, input, 'srtf');
  const records = csvRecords(input, ['--policy', 'srtf']);
  const rows = page.getByRole('table', { name: 'Process table' }).getByRole('rowheader');
  assert.deepEqual(await rows.allTextContents(), ['P1', 'P2', 'P3', 'P4']);
  // cpusched's table, in arrival order, with each row's name beside it.
  const names = await page.getByLabel('Table', { exact: true }).evaluate((box) =>
    [...box.querySelectorAll('[data-name]')].map((line) => line.dataset.name));
  assert.deepEqual(names, records.map((r) => 'P' + (Number(r.entered) + 1)));
  // Each process's figures, by name, sortable.
  const figures = page.getByRole('table', { name: 'Each process' });
  const cells = () => figures.evaluate((table) => [...table.tBodies[0].rows].map((row) =>
    [...row.cells].map((cell) => cell.textContent)));
  const expected = [...records].sort((a, b) => a.entered - b.entered).map((r) =>
    ['P' + (Number(r.entered) + 1), r.arrival, r.execution, r.waiting, r.finish, r.turnaround, r.response]);
  assert.deepEqual(await cells(), expected);
  const waiting = figures.getByRole('columnheader', { name: 'Waiting' });
  await waiting.getByRole('button').click();
  assert.equal(await waiting.getAttribute('aria-sort'), 'ascending');
  const byWaiting = [...expected].sort((a, b) => a[3] - b[3] || a[0].localeCompare(b[0]));
  assert.deepEqual(await cells(), byWaiting);
  await waiting.getByRole('button').press('Enter');
  assert.equal(await waiting.getAttribute('aria-sort'), 'descending');
  assert.deepEqual((await cells()).map((row) => row[3]), byWaiting.map((row) => row[3]).reverse());
  assert.deepEqual(errors, []);
  await page.close();
});

test('the comparison marks the best of each figure in words, draws the means, and chooses a policy', async () => {
  const { page, errors } = await open(origins.disk);
  const convoy = example('convoy.txt');
  await page.getByRole('combobox', { name: 'Example' }).selectOption('convoy.txt');
  await settled(page);
  const [header, ...rows] = nativeComparison(convoy, '4');
  const marked = await page.getByRole('table', { name: 'Comparison' }).evaluate((table) =>
    [...table.tBodies[0].rows].map((row) => [...row.cells].map((cell) => cell.textContent.endsWith('(best)'))));
  const key = (value) => BigInt(value.replace('.', ''));
  header.forEach((column, c) => {
    if (c === 0) return;
    const values = rows.map((row) => key(row[c]));
    const least = values.reduce((a, b) => (b < a ? b : a));
    const alike = values.every((value) => value === least);
    rows.forEach((row, r) => assert.equal(marked[r][c], !alike && values[r] === least, `${column} of ${row[0]}`));
  });
  const means = page.getByRole('img', { name: 'Mean waiting, turnaround and response of every policy' });
  assert.equal(await means.locator('rect title').count(), rows.length * 3);
  assert.equal(await means.locator('rect title').first().textContent(), `${rows[0][0]}, mean waiting: ${rows[0][1]}`);
  // Every policy's chart, a lane each in the comparison's order, on one
  // time axis: hovered, a lane says its policy's step; chosen, it chooses.
  const stacked = page.getByRole('img', { name: 'Every policy\'s schedule, stacked' });
  await stacked.waitFor();
  // The convoy's latest finish is 30; lanes are 26 pixels under an axis
  // of 28, after 150 for the names, 12 spare at the right.
  const stackedWidth = (await stacked.boundingBox()).width;
  const lane = (k, t) => ({ x: 150 + (t / 30) * (stackedWidth - 162), y: 28 + 26 * k + 13 });
  await stacked.hover({ position: lane(1, 12.5) });
  assert.equal(await page.getByRole('tooltip').filter({ hasText: 'fcfs' }).textContent(), 'fcfs: P1 runs from 0 to 24');
  await stacked.hover({ position: lane(2, 1.5) });
  assert.equal(await page.getByRole('tooltip').filter({ hasText: 'sjf' }).textContent(), 'sjf: P2 runs from 0 to 3');
  await stacked.click({ position: lane(3, 1) });
  await settled(page);
  assert.equal(await page.getByRole('combobox', { name: 'Policy' }).inputValue(), 'srtf');
  await page.getByRole('button', { name: 'Choose sjf' }).click();
  await settled(page);
  assert.equal(await page.getByRole('combobox', { name: 'Policy' }).inputValue(), 'sjf');
  assert.equal(await page.getByLabel('Summary').textContent(),
    native('cpusched-trace', ['--policy', 'sjf', '--summary'], convoy).stdout);
  // cpusched's alternation, its units wide, is drawn unit by unit as the
  // chart above draws it, not as a strip of both.
  await page.getByRole('textbox', { name: 'Processes' }).fill('3\n0 5\n1 4\n3 4\n');
  await settled(page);
  await page.waitForFunction(() => document.getElementById('stacked-chart').width > 0);
  const at = (t) => ({ x: 150 + (t / 13) * (stackedWidth - 162), y: 28 + 13 });
  const colours = (t) => stacked.evaluate((canvas, { x, y }) => {
    const ratio = canvas.width / canvas.getBoundingClientRect().width;
    const context = canvas.getContext('2d');
    return [y - 8, y + 8].map((row) => [...context.getImageData(x * ratio, row * ratio, 1, 1).data].join(','));
  }, at(t));
  for (const [t, runs, other] of [[0.5, 'P1', 'P2'], [1.5, 'P2', 'P1'], [2.5, 'P1', 'P2']]) {
    const [above, below] = await colours(t);
    assert.equal(above, below, `at ${t}`);
    await stacked.hover({ position: at(t) });
    assert.equal(await page.getByRole('tooltip').filter({ hasText: 'cpusched' }).textContent(),
      `cpusched: ${runs} runs from ${Math.floor(t)} to ${Math.floor(t) + 1}, in turn with ${other}`);
  }
  assert.notEqual((await colours(0.5))[0], (await colours(1.5))[0]);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a policy changed keeps the page where it is, and the old results, out of date, until the new ones', async () => {
  const input = randomShape(300000, 1000, 97531);
  // In one column, scrolled down to the summary; and in two, where it is in sight at the top.
  for (const viewport of [{ width: 1000, height: 720 }, { width: 1366, height: 768 }]) {
  const page = await browser.newPage({ viewport });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(origins.disk);
  await page.waitForSelector('body[data-ready=true]');
  await page.getByLabel('Open a file').setInputFiles(scratchFile('large.txt', input));
  await page.waitForFunction(() => document.getElementById('processes').placeholder !== '');
  await settled(page);
  const summary = page.getByLabel('Summary');
  const before = await summary.textContent();
  await summary.scrollIntoViewIfNeeded();
  const where = (await summary.boundingBox()).y;
  if (viewport.width < 1200) assert.ok(await page.evaluate(() => scrollY) > 0);
  const stale = page.getByText('The results below are out of date');
  await page.getByRole('combobox', { name: 'Policy' }).selectOption('fcfs');
  // At once: the old results stay, and say they are out of date.
  assert.ok(await stale.isVisible());
  assert.equal(await summary.textContent(), before);
  assert.ok(Math.abs((await summary.boundingBox()).y - where) < 2);
  await settled(page);
  assert.equal(await stale.isVisible(), false);
  assert.equal(await summary.textContent(), native('cpusched-trace', ['--policy', 'fcfs', '--summary'], input).stdout);
  // Where the summary was on screen, within a pixel or two, however the
  // lines above it (the rule of the policy chosen) changed.
  assert.ok(Math.abs((await summary.boundingBox()).y - where) < 2);
  assert.deepEqual(errors, []);
  await page.close();
  }
});

test('the process table never shows a set the text box does not hold, and an empty input says so', async () => {
  const { page, errors } = await open(origins.disk);
  const text = page.getByRole('textbox', { name: 'Processes' });
  const table = page.getByRole('table', { name: 'Process table' });
  await text.fill('2\n0 3\n1 2\n');
  await settled(page);
  assert.equal(await table.getByRole('row').count(), 3);
  // Typed on to three processes, the text is no set until the third line:
  // the table waits, saying so, and the text stays as typed.
  for (const typed of ['3\n0 3\n1 2\n', '3\n0 3\n1 2\n4']) {
    await text.fill(typed);
    await settled(page);
    assert.equal(await table.isVisible(), false, typed);
    assert.match(await page.getByText(/the table waits for it/).textContent(), /not a set of processes yet/);
    assert.equal(await text.inputValue(), typed);
    assert.equal(await page.getByRole('status').textContent(),
      native('cpusched', [], typed).stderr.replace(/^cpusched: /, '').trimEnd());
  }
  await text.pressSequentially(' 4\n');
  await settled(page);
  assert.equal(await text.inputValue(), '3\n0 3\n1 2\n4 4\n');
  assert.equal(await table.getByRole('row').count(), 4);
  assert.equal(await page.getByRole('textbox', { name: 'Execution of P3' }).inputValue(), '4');
  // Two numbers typed in one cell read as two: once the cell is left, the
  // table shows the set as the text reads.
  await page.getByRole('textbox', { name: 'Execution of P1' }).fill('3 7');
  await page.getByRole('textbox', { name: 'Execution of P1' }).press('Tab');
  await settled(page);
  assert.equal(await text.inputValue(), '3\n0 3 7\n1 2\n4 4\n');
  const cells = await table.evaluate((t) => [...t.tBodies[0].rows].map((row) =>
    [...row.querySelectorAll('input')].map((input) => input.value)));
  assert.deepEqual(cells, [['0', '3'], ['7', '1'], ['2', '4']]);
  // Nothing typed, or an empty file: the page says the input is empty.
  await text.fill('');
  await settled(page);
  assert.match(await page.getByRole('status').textContent(), /^The input is empty/);
  await heldBack(page, 'empty');
  await text.fill('1\n0 1\n');
  await settled(page);
  await page.getByLabel('Open a file').setInputFiles(scratchFile('empty.txt', ''));
  await page.getByRole('status').getByText('empty.txt is empty: it holds no processes.').waitFor();
  await heldBack(page, 'empty.txt');
  assert.equal(await text.inputValue(), '');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a million processes show their table and chart before the comparison ends, and the progress ends every stage', async () => {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  // Every progress reply the workers send, as the page receives it, and
  // the order of the others.
  await page.addInitScript(() => {
    window.progress = [];
    window.replies = [];
    const Started = window.Worker;
    window.Worker = function (url) {
      const worker = new Started(url);
      worker.addEventListener('message', (event) => {
        if (event.data?.type === 'progress') window.progress.push([event.data.stage, event.data.fraction]);
        else window.replies.push(event.data?.type);
      });
      return worker;
    };
  });
  await page.goto(origins.disk);
  await page.waitForSelector('body[data-ready=true]');
  await settled(page);
  const input = randomShape(1000000, 1000, 86420);
  const rows = native('cpusched', [], input).stdout.replace(/^Enter no of process:/, '').split('\n');
  await page.evaluate(() => { window.progress = []; window.replies = []; });
  await page.getByLabel('Open a file').setInputFiles(scratchFile('million.txt', input));
  await page.waitForFunction((first) => document.getElementById('table').textContent.startsWith(first),
    rows.slice(0, 6).join('\n'), { timeout: 120000 });
  // The comparison on screen is still the example's, and says so.
  assert.ok(await page.getByText(/^Out of date: every policy is being compared again/).isVisible());
  assert.equal(await page.locator('body').getAttribute('data-state'), 'busy');
  await page.waitForSelector('body[data-state=idle]', { timeout: 300000 });
  const stages = await page.evaluate(() => window.progress);
  for (const stage of ['simulating', 'writing', 'comparing']) {
    const mine = stages.filter(([name]) => name === stage).map(([, fraction]) => fraction);
    assert.ok(mine.length > 0, stage);
    assert.equal(mine.at(-1), 1, stage);
    assert.ok(mine.every((fraction, i) => i === 0 || fraction >= mine[i - 1]), stage);
  }
  // The chart, asked for once the timeline is in, is answered between the
  // comparison's policies, not after them.
  const replies = await page.evaluate(() => window.replies);
  assert.ok(replies.indexOf('view') >= 0 && replies.indexOf('view') < replies.indexOf('comparison'), replies.join());
  // The chart is drawn; what is too large is the SVG download.
  assert.ok(await page.getByRole('img', { name: 'Gantt chart' }).isVisible());
  assert.equal(await page.locator('#chart-note').textContent(), 'The chart above draws the whole schedule; the SVG ' +
    'download and the step-through are for smaller ones: 1000000 processes are more than a chart shows legibly (at ' +
    'most 500).');
  assert.deepEqual(errors, []);
  await page.close();
});

test('paging through a table of more than half a million rows moves a page at a time, skipping none', async () => {
  const { page, errors } = await open(origins.disk);
  const input = randomShape(600000, 1000, 11223);
  const rows = native('cpusched', [], input).stdout.replace(/^Enter no of process:/, '').split('\n');
  await page.getByLabel('Open a file').setInputFiles(scratchFile('large.txt', input));
  await page.waitForFunction(() => document.getElementById('processes').placeholder !== '');
  await settled(page);
  const table = page.getByLabel('Table', { exact: true });
  // The first line in the window, as a line of the native table.
  const first = async () => rows.indexOf((await table.evaluate((box) => box.querySelector('.view').textContent))
    .split('\n')[0]);
  await page.waitForFunction(() => document.querySelector('#table .view')?.textContent !== '');
  await table.focus();
  const firsts = [await first()];
  for (let k = 0; k < 4; ++k) {
    await table.press('PageDown');
    await page.waitForFunction((before) => !document.querySelector('#table .view').textContent.startsWith(before),
      rows[firsts.at(-1)]);
    firsts.push(await first());
  }
  const moves = firsts.slice(1).map((line, k) => line - firsts[k]);
  assert.ok(moves.every((move) => move === moves[0] && move > 0 && move < 30), `moved ${moves}`);
  await table.press('PageUp');
  await page.waitForFunction((line) => document.querySelector('#table .view').textContent.startsWith(line),
    rows[firsts.at(-2)]);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a random set is made from its numbers by the core, the same set as the core\'s own tests pin', async () => {
  const { page, errors } = await open(origins.disk);
  await page.getByText('Make a random set').click();
  const fill = async (numbers) => {
    for (const [name, value] of Object.entries(numbers)) await page.getByRole('textbox', { name, exact: true }).fill(value);
    await page.getByRole('button', { name: 'Random set' }).click();
    await settled(page);
  };
  const text = page.getByRole('textbox', { name: 'Processes' });
  // The sets the core's own tests pin for these numbers.
  const numbers = { 'Count': '5', 'Arrival from': '-3', 'Arrival to': '10', 'Execution from': '0', 'Execution to': '7',
    'Key': '42' };
  await fill(numbers);
  assert.equal(await text.inputValue(), '5\n2 3\n-3 4\n3 6\n6 4\n10 6\n');
  assert.equal(await page.getByLabel('Summary').textContent(),
    native('cpusched-trace', ['--summary'], '5\n2 3\n-3 4\n3 6\n6 4\n10 6\n').stdout);
  await page.getByRole('checkbox', { name: 'Priorities' }).check();
  await settled(page);
  await fill({ ...numbers, 'Priority from': '-2', 'Priority to': '2' });
  assert.equal(await text.inputValue(), '5\n2 3 1\n-1 2 0\n6 4 -2\n9 7 -1\n5 7 -1\n');
  // Numbers that make no set are refused beside the button.
  await fill({ ...numbers, 'Count': 'x' });
  assert.equal(await page.getByText(/^count: /).textContent(), 'count: "x" is not a whole number from 0 to 1000000');
  await fill({ ...numbers, 'Execution from': '9' });
  assert.equal(await page.getByText(/^execution/).textContent(), 'execution times: 9 to 7 is an empty range');
  assert.equal(await text.inputValue(), '5\n2 3 1\n-1 2 0\n6 4 -2\n9 7 -1\n5 7 -1\n');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the address holds the state: a link shows the same results, and back and forward step through changes', async () => {
  const { page, errors } = await open(origins.disk + '#v1&policy=rr&quantum=2&switch=1&input=3_0+5_1+3_2+1_');
  await settled(page);
  const three = example('three.txt');
  assert.equal(await page.getByRole('textbox', { name: 'Processes' }).inputValue(), three);
  assert.equal(await page.getByLabel('Summary').textContent(),
    native('cpusched-trace', ['--policy', 'rr:2', '--switch', '1', '--summary'], three).stdout);
  // A policy chosen is a step in the history; typing is not.
  const length = await page.evaluate(() => history.length);
  await page.getByRole('combobox', { name: 'Policy' }).selectOption('fcfs');
  await settled(page);
  assert.match(page.url(), /policy=fcfs/);
  await page.getByRole('textbox', { name: 'Quantum' }).fill('3');
  await settled(page);
  assert.match(page.url(), /quantum=3/);
  assert.equal(await page.evaluate(() => history.length), length + 1);
  await page.goBack();
  await settled(page);
  await page.waitForFunction(() => document.getElementById('policy').value === 'rr');
  await settled(page);
  assert.equal(await page.getByLabel('Summary').textContent(),
    native('cpusched-trace', ['--policy', 'rr:2', '--switch', '1', '--summary'], three).stdout);
  await page.goForward();
  await page.waitForFunction(() => document.getElementById('policy').value === 'fcfs');
  await settled(page);
  assert.equal(await page.getByRole('textbox', { name: 'Quantum' }).inputValue(), '3');
  assert.deepEqual(errors, []);
  await page.close();
  // A random set travels as its numbers; an input too long for a link
  // leaves the settings, and the page says so.
  const random = await open(origins.disk + '#v1&policy=sjf&quantum=1&random=5,-3,10,0,7,42');
  await settled(random.page);
  assert.equal(await random.page.getByRole('textbox', { name: 'Processes' }).inputValue(), '5\n2 3\n-3 4\n3 6\n6 4\n10 6\n');
  assert.equal(await random.page.getByRole('combobox', { name: 'Policy' }).inputValue(), 'sjf');
  await random.page.close();
  const long = await open(origins.disk);
  await settled(long.page);
  await long.page.getByLabel('Open a file').setInputFiles(scratchFile('long.txt', randomShape(2000, 1000, 5)));
  await long.page.waitForFunction(() => document.getElementById('processes').value.length > 2000);
  await settled(long.page);
  assert.match(long.page.url(), /&input-too-long/);
  const again = await open(long.page.url());
  await settled(again.page);
  assert.ok(await again.page.getByText(/^The link holds the settings but not the input/).isVisible());
  // An address the page cannot read is said to be one, and the page
  // opens on its example instead.
  const later = await open(origins.disk + '#v2&input=1');
  await settled(later.page);
  assert.ok(await later.page.getByText('The address is no link to this page\'s results: this link is from a later ' +
    'version of the page (v2); here is an example instead.').isVisible());
  assert.equal(await later.page.getByRole('textbox', { name: 'Processes' }).inputValue(), example('three.txt'));
  assert.deepEqual([...long.errors, ...again.errors, ...random.errors, ...later.errors], []);
  await long.page.close();
  await again.page.close();
  await later.page.close();
});

// Each process's native figures by input line, from cpusched-trace --csv.
function nativeFigures(input, args) {
  const [head, ...records] = native('cpusched-trace', ['--csv', ...args], input).stdout.trimEnd().split('\n');
  const columns = head.split(',');
  const rows = records.map((record) => Object.fromEntries(record.split(',').map((cell, i) => [columns[i], cell])));
  return rows.sort((a, b) => a.entered - b.entered);
}

test('practising hides every figure, marks the answers typed against the native ones, and says why a schedule is wrong', async () => {
  const { AxeBuilder } = require('@axe-core/playwright');
  const context = await browser.newContext({ acceptDownloads: true });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(origins.disk);
  await page.waitForSelector('body[data-ready=true]');
  await settled(page);
  const three = example('three.txt');
  await choosePolicy(page, 'srtf');
  const figures = nativeFigures(three, ['--policy', 'srtf']);
  const summary = native('cpusched-trace', ['--policy', 'srtf', '--summary'], three).stdout;
  const mean = (label) => summary.split('\n').find((line) => line.startsWith(label + ': ')).split(': ')[1];
  await page.getByRole('checkbox', { name: 'Practise' }).check();
  // Every figure is hidden: the results, the comparison, the example's note.
  for (const hidden of [page.getByRole('img', { name: 'Gantt chart' }), page.getByLabel('Summary'),
    page.getByRole('table', { name: 'Comparison' }), page.getByRole('table', { name: 'Each process' }),
    page.getByText('Three processes that arrive a unit apart')]) {
    assert.equal(await hidden.isVisible(), false);
  }
  assert.ok((await page.locator('#exercise-task').textContent()).startsWith('Under srtf. The arrived process'));
  assert.ok(await page.locator('#exercise').getByText('Ties go to the earlier arrival time').first().isVisible());

  // Right, wrong and left out; a mean to two places; a schedule that
  // leaves the true one where P2 arrives.
  const box = (name) => page.getByRole('textbox', { name, exact: true });
  await box('P1, finish').fill(figures[0].finish);
  await box('P2, finish').fill(String(Number(figures[1].finish) + 1));
  await box('P1, waiting').fill(figures[0].waiting);
  await box('Mean turnaround').fill(String(Number(mean('mean turnaround'))));
  await box('Schedule').fill('P1 0 5\nP2 5 8\nP3, 8, 9\n');
  await page.getByRole('button', { name: 'Check' }).click();
  const score = page.getByRole('status').filter({ hasText: 'right.' });
  await score.waitFor();
  assert.equal(await score.textContent(), '3 of 6 right.');
  const mark = (name) => page.locator('#' + name + '-mark').textContent();
  assert.deepEqual([await mark('finish-1'), await mark('finish-2'), await mark('finish-3'), await mark('waiting-1'),
    await mark('mean-turnaround')], ['right', 'wrong', 'wrong', 'right', 'right']);
  assert.equal(await box('P2, finish').getAttribute('aria-invalid'), 'true');
  const why = page.locator('#steps-mark');
  await page.waitForFunction(() => document.getElementById('steps-mark').textContent.includes('Ready'));
  const said = await why.textContent();
  assert.ok(said.startsWith('The schedule leaves the true one at 1: yours runs P1 there, the policy P2. '), said);
  // The answers, beside those typed.
  await page.getByRole('button', { name: 'Show the answers' }).click();
  assert.equal(await mark('finish-2'), 'wrong; answer: ' + figures[1].finish);
  assert.equal(await mark('turnaround-3'), 'answer: ' + figures[2].turnaround);
  assert.ok((await why.textContent()).endsWith('The schedule: P1 0 1, P2 1 2, P3 2 3, P2 3 5, P1 5 9.'));
  const { violations } = await new AxeBuilder({ page }).analyze();
  assert.deepEqual(violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`), []);

  // Printed: the sheet, with the set, the settings, the ties, empty
  // answers and a time axis past the end; apart, the key.
  // The print dialog is the browser's: a stand-in notes what the page
  // had set up to print when it was opened.
  await page.evaluate(() => { window.print = () => { window.printing = document.body.dataset.print; }; });
  const printing = () => page.evaluate(() => [window.printing, document.body.dataset.print ?? null]);
  await page.getByRole('button', { name: 'Print the sheet' }).click();
  assert.deepEqual(await printing(), ['sheet', null]);
  // As it prints (and as the browser's own print does, unasked).
  await page.emulateMedia({ media: 'print' });
  const sheet = page.locator('#sheet');
  assert.ok(await sheet.isVisible());
  assert.equal(await page.locator('#answer-key').isVisible(), false);
  assert.equal(await page.getByLabel('Summary').isVisible(), false);
  assert.deepEqual(await sheet.locator('tbody tr').evaluateAll((rows) => rows.map((row) => row.innerText.split('\t'))),
    figures.map((row, i) => ['P' + (i + 1), row.arrival, row.execution, '', '', '']));
  assert.ok((await sheet.textContent()).includes('Under srtf.'));
  assert.equal(await sheet.getByRole('img').getAttribute('aria-label'), 'An empty time axis from 0 to 11');
  await page.emulateMedia({ media: 'screen' });
  await page.getByRole('button', { name: 'Print the answer key' }).click();
  assert.deepEqual(await printing(), ['key', null]);
  await page.evaluate(() => { document.body.dataset.print = 'key'; });
  await page.emulateMedia({ media: 'print' });
  assert.ok(await page.locator('#answer-key').isVisible());
  assert.equal(await sheet.isVisible(), false);
  assert.deepEqual(await page.locator('#answer-key tbody tr').evaluateAll((rows) => rows.map((row) =>
    row.innerText.split('\t').slice(3))), figures.map((row) => [row.finish, row.waiting, row.turnaround]));
  await page.evaluate(() => { delete document.body.dataset.print; });
  await page.emulateMedia({ media: 'screen' });

  // The step-through, once practice stops, says the same of that moment.
  await page.getByRole('checkbox', { name: 'Practise' }).uncheck();
  assert.ok(await page.getByLabel('Summary').isVisible());
  await page.getByRole('slider', { name: 'Time' }).fill('1');
  await page.waitForFunction(() => document.getElementById('moment-running').textContent.startsWith('At 1,'));
  const stepped = [await page.locator('#moment-running').textContent(), await page.locator('#moment-event').textContent(),
    await page.locator('#moment-waiting').textContent()].filter((text) => text !== '').join(' ');
  assert.ok(said.endsWith(stepped), `${said}\nagainst the step-through's\n${stepped}`);

  // Answers typed survive a reload; a link opens the exercise, answers
  // hidden and none typed, wherever it is opened.
  await page.getByRole('checkbox', { name: 'Practise' }).check();
  assert.equal(await box('P1, finish').inputValue(), figures[0].finish);
  const link = page.url();
  assert.match(link, /&exercise&/);
  await page.reload();
  await page.waitForSelector('body[data-ready=true]');
  await settled(page);
  assert.equal(await box('P1, finish').inputValue(), figures[0].finish);
  assert.equal(await page.getByLabel('Summary').isVisible(), false);
  const other = await browser.newPage();
  await other.goto(link);
  await other.waitForSelector('body[data-ready=true]');
  await settled(other);
  assert.ok(await other.getByRole('checkbox', { name: 'Practise' }).isChecked());
  assert.equal(await other.getByRole('textbox', { name: 'P1, finish', exact: true }).inputValue(), '');
  assert.equal(await other.getByLabel('Summary').isVisible(), false);
  await other.close();

  // The answers belong to the exercise on screen: a setting its policy
  // does not use, or one refused for a moment, leaves them as they are.
  for (const quantum of ['3', '', '1']) {
    await page.getByRole('textbox', { name: 'Quantum' }).fill(quantum);
    await settled(page);
    assert.equal(await box('P1, finish').inputValue(), figures[0].finish, `quantum "${quantum}"`);
  }

  // A key of a student's own makes a set of the same size of their own:
  // the same key, the same set.
  const processes = page.getByRole('textbox', { name: 'Processes' });
  const own = async (key) => {
    await page.getByRole('textbox', { name: 'Your key' }).fill(key);
    await page.getByRole('button', { name: 'Make my set' }).click();
    await settled(page);
    return processes.inputValue();
  };
  const first = await own('20261215');
  assert.ok(first.startsWith('3\n'), first);
  assert.notEqual(await own('20261216'), first);
  assert.equal(await own('20261215'), first);
  assert.ok(await page.getByRole('checkbox', { name: 'Practise' }).isChecked());
  await page.getByRole('textbox', { name: 'Your key' }).fill('s1234');
  await page.getByRole('button', { name: 'Make my set' }).click();
  assert.match(await page.locator('#own-set-refusal').textContent(), /^No set: /);

  // cpusched's rule settles ties by its table's order, which is hidden:
  // the exercise gives it.
  const tied = '4\n2 5\n0 2\n2 3\n0 4\n';
  await processes.fill(tied);
  await choosePolicy(page, 'cpusched');
  const order = nativeFigures(tied, []).sort((a, b) => a.position - b.position).map((row) => 'P' + (Number(row.entered) + 1));
  assert.ok((await page.locator('#exercise-ties').textContent())
    .endsWith(' Here it lists the processes in this order: ' + order.join(', ') + '.'));
  assert.deepEqual(errors, []);
  await context.close();
});

test('axe finds no accessibility violations in the states the page shows, light and dark', async () => {
  const { AxeBuilder } = require('@axe-core/playwright');
  for (const colorScheme of ['light', 'dark']) {
    const context = await browser.newContext({ colorScheme });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(origins.disk);
    await page.waitForSelector('body[data-ready=true]');
    await settled(page);
    const check = async (what) => {
      const { violations } = await new AxeBuilder({ page }).analyze();
      assert.deepEqual(violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`), [],
        `${colorScheme}: ${what}`);
    };
    await check('opened on its example');
    await page.getByRole('slider', { name: 'Time' }).fill('2');
    await page.getByText('Make a random set').click();
    await check('stepping through, with the random set open');
    await page.getByRole('checkbox', { name: 'Priorities' }).check();
    await page.getByRole('textbox', { name: 'Quantum' }).fill('0');
    await settled(page);
    await check('with priorities, and a quantum refused');
    await page.getByRole('textbox', { name: 'Processes' }).fill('2\n0 1');
    await settled(page);
    await check('with input refused');
    await page.getByRole('textbox', { name: 'Quantum' }).fill('4');
    await page.getByRole('combobox', { name: 'Example' }).selectOption('bursts.txt');
    await settled(page);
    await page.getByRole('slider', { name: 'Time' }).fill('3');
    await page.getByRole('textbox', { name: 'Bursts of P1' }).fill('1 3');
    await check('with bursts, one of them not ending on a CPU burst, stepping through I/O');
    assert.deepEqual(errors, []);
    await context.close();
  }
});

test('the page follows a dark system scheme, prints its results without controls, and is used by keyboard', async () => {
  const page = await browser.newPage({ colorScheme: 'dark' });
  await page.goto(origins.disk);
  await page.waitForSelector('body[data-ready=true]');
  await settled(page);
  const background = () => page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  assert.equal(await background(), 'rgb(22, 24, 28)');
  await page.emulateMedia({ colorScheme: 'light' });
  assert.equal(await background(), 'rgb(255, 255, 255)');
  await page.emulateMedia({ media: 'print' });
  for (const hidden of ['Processes', 'Policy']) assert.equal(await page.getByLabel(hidden, { exact: true }).isVisible(), false, hidden);
  // The settings, whose controls are left out, are printed with the results.
  assert.ok(await page.getByText('Under cpusched.', { exact: true }).isVisible());
  for (const shown of ['Summary', 'Table']) assert.ok(await page.getByLabel(shown, { exact: true }).isVisible(), shown);
  assert.ok(await page.getByRole('img', { name: 'Gantt chart' }).isVisible());
  await page.emulateMedia({ media: 'screen' });
  // On screen too, above the results.
  assert.ok(await page.getByText('Under cpusched.', { exact: true }).isVisible());
  // By keyboard: a policy chosen from the selector, a policy chosen in the
  // comparison, and a column sorted.
  await page.getByRole('combobox', { name: 'Policy' }).focus();
  await page.keyboard.press('ArrowDown');
  await settled(page);
  assert.equal(await page.getByRole('combobox', { name: 'Policy' }).inputValue(), 'fcfs');
  await page.getByRole('button', { name: 'Choose srtf' }).focus();
  await page.keyboard.press('Enter');
  await settled(page);
  assert.equal(await page.getByRole('combobox', { name: 'Policy' }).inputValue(), 'srtf');
  // The focus stays where it was pressed, on buttons drawn anew.
  const focused = () => page.evaluate(() => document.activeElement.getAttribute('aria-label') ??
    document.activeElement.textContent);
  assert.equal(await focused(), 'Choose srtf');
  await page.getByRole('button', { name: 'Finish', exact: true }).focus();
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  assert.equal(await page.locator('#figures th[aria-sort=descending]').textContent(), 'Finish');
  assert.equal(await focused(), 'Finish');
  // On the chart, End goes to the schedule's end without scrolling the
  // page; the table's caption names the policy whose figures it holds.
  const chart = page.getByRole('img', { name: 'Gantt chart' });
  await chart.focus();
  await page.keyboard.press('+');
  const scrolled = await page.evaluate(() => scrollY);
  await page.keyboard.press('End');
  await page.waitForFunction(() => document.getElementById('chart').dataset.t1 === '9');
  assert.equal(await page.evaluate(() => scrollY), scrolled);
  assert.match(await page.locator('#table-note').textContent(), /^The figures under srtf in cpusched's table/);
  // The switching cost box shows its largest value whole.
  const cost = page.getByRole('textbox', { name: 'Switching cost' });
  await cost.fill('2147483647');
  assert.ok(await cost.evaluate((box) => box.scrollWidth <= box.clientWidth));
  await cost.fill('2');
  await settled(page);
  await page.emulateMedia({ media: 'print' });
  assert.ok(await page.getByText('Under srtf, each switch costing 2.', { exact: true }).isVisible());
  await page.emulateMedia({ media: 'screen' });
  await page.close();
});
