// The page's interface: it takes the input, asks the core (cpusched.js,
// the C++ core compiled to WebAssembly) for every result, and shows it.
// Nothing here computes a figure.  The results are computed in a worker,
// off the page's thread, so that a million processes leave the page
// responsive; the step-through, for sets small enough to chart, asks the
// page's own copy of the core.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const processes = $('processes');
  const policy = $('policy');
  const quantum = $('quantum');
  const message = $('message');
  let opened = null; // a file too large for the text box, while it is the input
  let results = null; // the results on screen, for the downloads
  let chartUrl = null;
  let shown = null; // the input and policy of the results on screen
  let playing = null; // the timer of the step-through while it plays

  // The worker's program: it keeps a session of the core for the input
  // on screen, and answers each job: a run with its progress, its figures,
  // then the texts (whole when short), then every policy side by side; a
  // window of lines; a download.
  function workerMain(warm) {
    const ready = createCpusched().then((core) => {
      if (warm) core.warmUp();
      postMessage({ ready: true });
      return core;
    });
    let session = null;
    onmessage = async (event) => {
      const core = await ready;
      const job = event.data;
      try {
        if (job.run) {
          if (session !== null) session.delete();
          session = new core.Session();
          session.room(job.input.byteLength).set(new Uint8Array(job.input));
          const progress = (stage, fraction) => postMessage({ id: job.id, progress: { stage, fraction } });
          const results = session.run(job.policy, progress);
          postMessage({ id: job.id, results });
          if (results.error !== '') return;
          const texts = session.writeTexts();
          for (const which of ['table', 'timeline']) {
            const count = texts[which + 'Lines'];
            texts[which] = count <= 2000 ? session.lines(which, 0, count) : null;
          }
          postMessage({ id: job.id, texts });
          postMessage({ id: job.id, comparison: session.compare(job.quantum) });
        } else if (job.lines) {
          postMessage({ id: job.id, lines: job.lines, from: job.from, text: session.lines(job.lines, job.from, job.to) });
        } else if (job.download) {
          postMessage({ id: job.id, download: job.download, blob: new Blob([session.bytes(job.download)]) });
        }
      } catch (error) {
        postMessage({ id: job.id, failed: String(error) });
      }
    };
  }

  // A worker may not load a file from disk, but it may start from text.
  let workerReady = false;
  // Only the first worker warms up (see warmUp in page.cpp): one started
  // anew, after a cancel, has a person's input waiting.
  function startWorker(warm) {
    const source = cpuschedSource + '\n(' + workerMain.toString() + ')(' + Boolean(warm) + ');\n';
    const started = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
    started.addEventListener('message', (event) => {
      if (!event.data.ready) return;
      workerReady = true;
      ready();
    });
    return started;
  }

  let worker = startWorker(true);
  let job = 0;
  let busy = false;

  function policyName() {
    return policy.value === 'rr' ? 'rr:' + quantum.value.trim() : policy.value;
  }

  function say(text, isError) {
    message.textContent = text;
    message.className = isError ? 'error' : '';
  }

  function working(on) {
    busy = on;
    document.body.dataset.state = on ? 'busy' : 'idle';
    $('progress').hidden = !on;
    $('cancel').hidden = !on;
    if (on) $('progress').removeAttribute('value');
  }

  // Stops the computation under way: its worker is dropped for a new one.
  function drop() {
    if (!busy) return;
    worker.terminate();
    worker = startWorker();
    working(false);
    // Its session went with it: what it showed can no longer be read on.
    results = null;
    stop();
    $('results').hidden = true;
  }

  function compute() {
    quantum.disabled = policy.value !== 'rr';
    drop();
    results = null;
    stop();
    // No result stays on screen as if it were current.
    $('results').hidden = true;
    if (opened === null && processes.value.trim() === '') {
      say('', false);
      return;
    }
    const id = ++job;
    const asked = { text: opened === null ? processes.value : null, bytes: opened, policy: policyName() };
    working(true);
    say('Computing…', false);
    worker.onmessage = (event) => {
      const answer = event.data;
      if (answer.id !== id) return;
      if (answer.progress) {
        $('progress').value = Math.min(1, answer.progress.fraction);
        say('Computing: ' + answer.progress.stage + '…', false);
      } else if (answer.failed) {
        working(false);
        worker.terminate();
        worker = startWorker();
        $('results').hidden = true;
        say('The page could not finish (' + answer.failed + '), most likely for want of memory; ' +
          'cpusched-trace on the command line takes any input.', true);
      } else if (answer.results) {
        if (answer.results.error !== '') working(false);
        show(asked, answer.results);
      } else if (answer.texts) {
        showTexts(answer.texts);
      } else if (answer.comparison !== undefined) {
        working(false);
        $('comparison').textContent = answer.comparison;
      } else if (answer.lines) {
        windows[answer.lines]?.(answer.from, answer.text);
      } else if (answer.download) {
        saved(answer.download, answer.blob);
      }
    };
    const input = opened !== null ? opened.slice(0) : new TextEncoder().encode(processes.value).buffer;
    const q = policy.value === 'rr' ? quantum.value.trim() : '1';
    worker.postMessage({ id: id, run: true, input: input, policy: asked.policy, quantum: q }, [input]);
  }

  // Each long text on screen, by name: how its window takes lines that
  // come back from the worker.
  const windows = {};

  // Shows a text in a box: whole when short; when long, through a window
  // of lines that scrolls, read from the worker as it is scrolled, so that
  // a million rows never enter the document at once.
  function showText(box, which, text, lines) {
    box.onscroll = null;
    delete windows[which];
    if (text !== null) {
      box.textContent = text;
      return;
    }
    // Browsers cap an element's height (Chromium near 33 million pixels),
    // so the scroll bar stands for the lines in proportion, not a line a
    // line's height.
    const height = parseFloat(getComputedStyle(box).lineHeight);
    const spacer = document.createElement('div');
    spacer.className = 'spacer';
    spacer.style.height = Math.min(lines * height, 1e7) + 'px';
    const view = document.createElement('div');
    view.className = 'view';
    spacer.append(view);
    box.replaceChildren(spacer);
    box.scrollTop = 0;
    let wanted = -1;
    windows[which] = (from, got) => {
      if (from !== wanted) return;
      view.style.top = box.scrollTop + 'px';
      view.textContent = got;
    };
    const ask = () => {
      const shown = Math.ceil(box.clientHeight / height);
      const fraction = box.scrollTop / Math.max(1, box.scrollHeight - box.clientHeight);
      const first = Math.round(Math.min(1, fraction) * Math.max(0, lines - shown));
      if (first === wanted) return;
      wanted = first;
      worker.postMessage({ id: job, lines: which, from: first, to: Math.min(lines, first + shown + 1) });
    };
    box.onscroll = ask;
    ask();
  }

  function showTexts(texts) {
    showText($('table'), 'table', texts.table, texts.tableLines);
    showText($('timeline'), 'timeline', results.timelineCut
      ? 'The timeline is too long to show here; cpusched-trace --policy ' + shown.policy + ' < file writes it.\n'
      : texts.timeline, texts.timelineLines);
  }

  // A download the worker has written.
  function saved(which, blob) {
    if (which === 'table') {
      blob.text()
        .then((text) => navigator.clipboard.writeText(text))
        .then(() => say('The table is copied.', false))
        .catch(() => download('table.txt', blob));
      return;
    }
    const names = { csv: 'processes.csv', timeline: 'timeline.txt' };
    download(names[which], blob);
  }

  function show(asked, r) {
    if (r.error !== '') {
      say(r.error, true);
      return;
    }
    results = r;
    shown = asked;
    say(r.ignored ? 'Text after the last number needed is ignored, as cpusched ignores it.' : '', false);
    for (const which of ['table', 'timeline']) {
      $(which).onscroll = null;
      $(which).textContent = 'Writing…';
    }
    $('summary').textContent = r.summary;
    $('comparison').textContent = 'Computing…';
    if (chartUrl) URL.revokeObjectURL(chartUrl);
    chartUrl = null;
    const chart = $('chart');
    if (r.svg !== '' && asked.text === null) asked.text = new TextDecoder().decode(asked.bytes); // for the step-through
    if (r.svg !== '') {
      chartUrl = URL.createObjectURL(new Blob([r.svg], { type: 'image/svg+xml' }));
      chart.src = chartUrl;
      $('chart-frame').hidden = false;
      $('stepper').hidden = false;
      $('chart-note').textContent = '';
      $('time').max = String(r.makespan);
      if (Number($('time').value) > r.makespan) $('time').value = String(r.makespan);
      showMoment();
    } else {
      chart.removeAttribute('src');
      $('chart-frame').hidden = true;
      $('stepper').hidden = true;
      $('chart-note').textContent = 'No chart: ' + r.chartRefusal + '.';
    }
    $('download-svg').disabled = r.svg === '';
    $('download-timeline').disabled = r.timelineCut;
    $('results').hidden = false;
  }

  let core = null; // the page's own copy, for the step-through

  // The step-through: the state at the time on the slider, as the core
  // tells it.
  function showMoment() {
    if (core === null || shown === null) return;
    const m = core.moment(shown.text, shown.policy, Number($('time').value));
    if (m === null) return;
    $('time-value').textContent = String(m.time);
    $('cursor').style.left = (100 * m.position) + '%';
    const list = (items) => (items.length === 0 ? 'none' : items.join(', '));
    let running;
    if (m.running >= 0) running = 'At ' + m.time + ', process ' + m.running + ' runs.';
    else if (m.idle) running = 'At ' + m.time + ', the processor is idle' +
      (m.waiting.length > 0 ? ' while ' + m.waiting.length + ' waiting ' +
        (m.waiting.length === 1 ? 'process waits.' : 'processes wait.') : '.');
    else running = 'At ' + m.time + ', every process has finished.';
    $('moment-running').textContent = running;
    $('moment-waiting').textContent = 'Waiting (time left): ' +
      list(m.waiting.map(([p, left]) => p + ' (' + left + ')'));
    $('moment-finished').textContent = 'Finished: ' + list(m.finished);
  }

  function stop() {
    if (playing !== null) clearInterval(playing);
    playing = null;
    $('play').textContent = 'Play';
  }

  function play() {
    if (playing !== null) {
      stop();
      return;
    }
    const time = $('time');
    if (Number(time.value) >= Number(time.max)) time.value = '0';
    $('play').textContent = 'Pause';
    let last = performance.now();
    let carried = 0;
    playing = setInterval(() => {
      const now = performance.now();
      carried += ((now - last) / 1000) * Number($('speed').value);
      last = now;
      const whole = Math.floor(carried);
      if (whole === 0) return;
      carried -= whole;
      time.value = String(Math.min(Number(time.value) + whole, Number(time.max)));
      showMoment();
      if (Number(time.value) >= Number(time.max)) stop();
    }, 50);
  }

  function download(name, blob) {
    const url = URL.createObjectURL(blob);
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // A file is read as if typed; one of more than a megabyte is not put in
  // the text box, which would hold up the page, but is the input until the
  // box is typed in.
  async function load(file) {
    if (!file) return;
    say('Reading ' + file.name + '…', false);
    if (file.size > (1 << 20)) {
      opened = await file.arrayBuffer();
      processes.value = '';
      processes.placeholder = 'The input is ' + file.name + ' (' + file.size + ' bytes), too large to show here; ' +
        'type here to replace it.';
    } else {
      opened = null;
      processes.value = await file.text();
    }
    showRows();
    compute();
  }

  function typed() {
    opened = null;
    processes.placeholder = '';
    showRows();
    compute();
  }

  // The process table, in step with the text box: it shows the pairs the
  // text holds (as the core reads them) and writes its edits back there.
  const most = 500; // rows the table edits; larger sets are edited as text
  function showRows() {
    if (core === null) return;
    const rows = opened === null ? core.pairs(processes.value) : null;
    if (rows === null && opened === null) return; // refused text: the table keeps the last set it held
    const body = $('rows').tBodies[0];
    body.replaceChildren();
    const large = rows === null || rows.length > most;
    $('rows').hidden = large;
    $('add-row').hidden = large;
    $('rows-note').textContent = large ? 'The table edits sets of up to ' + most + ' processes.' : '';
    if (large) return;
    rows.forEach(([arrival, execution], p) => {
      const row = body.insertRow();
      row.insertCell().textContent = String(p + 1);
      for (const [value, what] of [[arrival, 'Arrival'], [execution, 'Execution']]) {
        const input = document.createElement('input');
        input.value = String(value);
        input.inputMode = 'numeric';
        input.setAttribute('aria-label', what + ' on line ' + (p + 1));
        input.addEventListener('input', fromRows);
        row.insertCell().append(input);
      }
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.textContent = 'Remove';
      remove.setAttribute('aria-label', 'Remove line ' + (p + 1));
      remove.addEventListener('click', () => {
        row.remove();
        fromRows();
        showRows();
        $('add-row').focus();
      });
      row.insertCell().append(remove);
    });
  }

  // The text box from the table: the count, then a pair a line.
  function fromRows() {
    const rows = [...$('rows').tBodies[0].rows].map((row) =>
      [...row.querySelectorAll('input')].map((input) => input.value.trim()));
    processes.value = textOf(rows);
    opened = null;
    compute();
  }

  // The text of a set of (arrival, execution) pairs.
  function textOf(rows) {
    return rows.length + '\n' + rows.map(([arrival, execution]) => arrival + ' ' + execution + '\n').join('');
  }

  for (const name of Object.keys(cpuschedExamples)) {
    const option = document.createElement('option');
    option.value = name;
    option.textContent = name;
    $('example').append(option);
  }
  $('example').addEventListener('change', () => {
    if ($('example').value === '') return;
    processes.value = cpuschedExamples[$('example').value];
    typed();
  });
  $('file').addEventListener('change', () => load($('file').files[0]));
  processes.addEventListener('dragover', (e) => e.preventDefault());
  processes.addEventListener('drop', (e) => {
    e.preventDefault();
    load(e.dataTransfer.files[0]);
  });
  processes.addEventListener('input', typed);
  policy.addEventListener('change', compute);
  quantum.addEventListener('input', compute);
  $('add-row').addEventListener('click', () => {
    const rows = core === null ? null : processes.value.trim() === '' ? [] : core.pairs(processes.value);
    if (rows === null) return;
    rows.push([0, 1]);
    processes.value = textOf(rows);
    typed();
  });
  $('cancel').addEventListener('click', () => {
    drop();
    say('Cancelled.', false);
  });
  const ask = (which) => {
    if (results !== null) worker.postMessage({ id: job, download: which });
  };
  $('copy-table').addEventListener('click', () => ask('table'));
  $('download-csv').addEventListener('click', () => ask('csv'));
  $('download-timeline').addEventListener('click', () => ask('timeline'));
  $('download-svg').addEventListener('click', () =>
    results && download('chart.svg', new Blob([results.svg], { type: 'image/svg+xml' })));
  $('time').addEventListener('input', showMoment);
  $('play').addEventListener('click', play);
  const frame = $('chart-frame');
  const seek = (e) => {
    if (core === null) return;
    const box = $('chart').getBoundingClientRect();
    $('time').value = String(core.timeAt((e.clientX - box.left) / box.width, Number($('time').max)));
    showMoment();
  };
  frame.addEventListener('pointerdown', (e) => {
    frame.setPointerCapture(e.pointerId);
    seek(e);
  });
  frame.addEventListener('pointermove', (e) => {
    if (frame.hasPointerCapture(e.pointerId)) seek(e);
  });

  // Ready once the page's copy of the core and the first worker's are.
  function ready() {
    if (core !== null && workerReady) document.body.dataset.ready = 'true';
  }

  createCpusched().then((loaded) => {
    core = loaded;
    showRows();
    showMoment();
    ready();
  });
  compute();
})();
