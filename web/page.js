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

  // The worker's program: it loads the core and answers each job with
  // its progress, then its results, then the comparison of every policy.
  function workerMain() {
    const ready = createCpusched();
    onmessage = async (event) => {
      const core = await ready;
      const job = event.data;
      if (job.csv) {
        postMessage({ id: job.id, csv: core.csv(job.text, job.policy) });
        return;
      }
      try {
        const progress = (stage, fraction) => postMessage({ id: job.id, progress: { stage, fraction } });
        const results = core.run(job.text, job.policy, progress);
        postMessage({ id: job.id, results });
        if (results.error === '') postMessage({ id: job.id, comparison: core.compare(job.text, job.quantum) });
      } catch (error) {
        postMessage({ id: job.id, failed: String(error) });
      }
    };
  }

  // A worker may not load a file from disk, but it may start from text.
  function startWorker() {
    const source = cpuschedSource + '\n(' + workerMain.toString() + ')();\n';
    return new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
  }

  let worker = startWorker();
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
  }

  function compute() {
    quantum.disabled = policy.value !== 'rr';
    drop();
    results = null;
    stop();
    // No result stays on screen as if it were current.
    $('results').hidden = true;
    const text = opened !== null ? opened : processes.value;
    if (text.trim() === '') {
      say('', false);
      return;
    }
    const id = ++job;
    const asked = { text: text, policy: policyName() };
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
        say('This input needs more memory than the page may have (' + answer.failed +
          '); cpusched-trace on the command line takes it.', true);
      } else if (answer.results) {
        if (answer.results.error !== '') working(false);
        show(asked, answer.results);
      } else if (answer.csv !== undefined) {
        working(false);
        download('processes.csv', 'text/csv', answer.csv);
      } else if (answer.comparison) {
        working(false);
        const c = answer.comparison;
        $('comparison').textContent = c.error === '' ? c.text : c.error;
      }
    };
    const q = policy.value === 'rr' ? quantum.value.trim() : '1';
    worker.postMessage({ id: id, text: text, policy: asked.policy, quantum: q });
  }

  // Shows text in a box; a long one through a window of lines that
  // scrolls, so that a million rows never enter the document at once.
  function setText(box, text) {
    box.onscroll = null;
    const starts = [0];
    for (let i = text.indexOf('\n'); i !== -1 && i + 1 < text.length; i = text.indexOf('\n', i + 1)) starts.push(i + 1);
    starts.push(text.length);
    const lines = starts.length - 1;
    if (lines <= 2000) {
      box.textContent = text;
      return;
    }
    const height = parseFloat(getComputedStyle(box).lineHeight);
    const spacer = document.createElement('div');
    spacer.className = 'spacer';
    spacer.style.height = lines * height + 'px';
    const view = document.createElement('div');
    view.className = 'view';
    spacer.append(view);
    box.replaceChildren(spacer);
    box.scrollTop = 0;
    const render = () => {
      const first = Math.min(lines - 1, Math.floor(box.scrollTop / height));
      const last = Math.min(lines, first + Math.ceil(box.clientHeight / height) + 10);
      view.style.top = first * height + 'px';
      view.textContent = text.slice(starts[first], starts[last]);
    };
    box.onscroll = render;
    render();
  }

  function show(asked, r) {
    if (r.error !== '') {
      say(r.error, true);
      return;
    }
    results = r;
    shown = asked;
    say(r.ignored ? 'Text after the last number needed is ignored, as cpusched ignores it.' : '', false);
    setText($('table'), r.table);
    $('summary').textContent = r.summary;
    setText($('timeline'), r.timelineCut
      ? 'The timeline is too long to show here; cpusched-trace --policy ' + asked.policy + ' < file writes it.\n'
      : r.timeline);
    $('comparison').textContent = 'Computing…';
    if (chartUrl) URL.revokeObjectURL(chartUrl);
    chartUrl = null;
    const chart = $('chart');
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

  function download(name, type, text) {
    const url = URL.createObjectURL(new Blob([text], { type: type }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 0);
  }

  // A file is read as if typed; one of more than a megabyte is not put in
  // the text box, which would hold up the page, but is the input until the
  // box is typed in.
  async function load(file) {
    if (!file) return;
    say('Reading ' + file.name + '…', false);
    const text = await file.text();
    if (text.length > (1 << 20)) {
      opened = text;
      processes.value = '';
      processes.placeholder = 'The input is ' + file.name + ' (' + text.length + ' bytes), too large to show here; ' +
        'type here to replace it.';
    } else {
      opened = null;
      processes.value = text;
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
      row.insertCell().textContent = String(p);
      for (const [value, what] of [[arrival, 'Arrival'], [execution, 'Execution']]) {
        const input = document.createElement('input');
        input.value = String(value);
        input.inputMode = 'numeric';
        input.setAttribute('aria-label', what + ' of process ' + p);
        input.addEventListener('input', fromRows);
        row.insertCell().append(input);
      }
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.textContent = 'Remove';
      remove.setAttribute('aria-label', 'Remove process ' + p);
      remove.addEventListener('click', () => {
        row.remove();
        fromRows();
        showRows();
      });
      row.insertCell().append(remove);
    });
  }

  // The text box from the table: the count, then a pair a line.
  function fromRows() {
    const lines = [];
    for (const row of $('rows').tBodies[0].rows) {
      const [arrival, execution] = row.querySelectorAll('input');
      lines.push(arrival.value.trim() + ' ' + execution.value.trim());
    }
    processes.value = lines.length + '\n' + lines.map((line) => line + '\n').join('');
    opened = null;
    compute();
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
    processes.value = rows.length + '\n' + rows.map(([a, e]) => a + ' ' + e + '\n').join('');
    typed();
  });
  $('cancel').addEventListener('click', () => {
    drop();
    say('Cancelled.', false);
  });
  $('copy-table').addEventListener('click', () => results && navigator.clipboard.writeText(results.table));
  // The CSV is written when asked for: at a million processes it is as
  // large as the table, and often not wanted.
  $('download-csv').addEventListener('click', () => {
    if (results === null || busy) return;
    working(true);
    worker.postMessage({ id: job, csv: true, text: shown.text, policy: shown.policy });
  });
  $('download-svg').addEventListener('click', () => results && download('chart.svg', 'image/svg+xml', results.svg));
  $('download-timeline').addEventListener('click', () =>
    results && download('timeline.txt', 'text/plain', results.timeline));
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

  createCpusched().then((loaded) => {
    core = loaded;
    showRows();
    showMoment();
    document.body.dataset.ready = 'true';
  });
  compute();
})();
