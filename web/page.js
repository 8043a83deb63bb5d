// The page's interface: it takes the input, asks the core (cpusched.js,
// the C++ core compiled to WebAssembly) for every result, and shows it.
// Nothing here computes a figure.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const processes = $('processes');
  const policy = $('policy');
  const quantum = $('quantum');
  const message = $('message');
  let results = null; // the results on screen, for the downloads
  let chartUrl = null;
  let shown = null; // the input and policy of the results on screen
  let playing = null; // the timer of the step-through while it plays

  function policyName() {
    return policy.value === 'rr' ? 'rr:' + quantum.value.trim() : policy.value;
  }

  function say(text, isError) {
    message.textContent = text;
    message.className = isError ? 'error' : '';
  }

  function show(core) {
    quantum.disabled = policy.value !== 'rr';
    const text = processes.value;
    results = null;
    if (text.trim() === '') {
      $('results').hidden = true;
      say('', false);
      return;
    }
    const r = core.run(text, policyName());
    if (r.error !== '') {
      // No result stays on screen as if it were current.
      $('results').hidden = true;
      say(r.error, true);
      return;
    }
    results = r;
    say(r.ignored ? 'Text after the last number needed is ignored, as cpusched ignores it.' : '', false);
    $('table').textContent = r.table;
    $('summary').textContent = r.summary;
    $('timeline').textContent = r.timelineCut
      ? 'The timeline is too long to show here; cpusched-trace --policy ' + policyName() + ' < file writes it.'
      : r.timeline;
    if (chartUrl) URL.revokeObjectURL(chartUrl);
    chartUrl = null;
    const chart = $('chart');
    stop();
    shown = { text: text, policy: policyName() };
    if (r.svg !== '') {
      chartUrl = URL.createObjectURL(new Blob([r.svg], { type: 'image/svg+xml' }));
      chart.src = chartUrl;
      $('chart-frame').hidden = false;
      $('stepper').hidden = false;
      $('chart-note').textContent = '';
      $('time').max = String(r.makespan);
      if (Number($('time').value) > r.makespan) $('time').value = String(r.makespan);
      showMoment(core);
    } else {
      chart.removeAttribute('src');
      $('chart-frame').hidden = true;
      $('stepper').hidden = true;
      $('chart-note').textContent = 'No chart: ' + r.chartRefusal + '.';
    }
    $('download-svg').disabled = r.svg === '';
    $('download-timeline').disabled = r.timelineCut;
    const q = policy.value === 'rr' ? quantum.value.trim() : '1';
    const c = core.compare(text, q);
    $('comparison').textContent = c.error === '' ? c.text : c.error;
    $('results').hidden = false;
  }

  // The step-through: the state at the time on the slider, as the core
  // tells it.
  function showMoment(core) {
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

  function play(core) {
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
      showMoment(core);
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

  createCpusched().then((core) => {
    const update = () => show(core);
    for (const name of Object.keys(cpuschedExamples)) {
      const option = document.createElement('option');
      option.value = name;
      option.textContent = name;
      $('example').append(option);
    }
    $('example').addEventListener('change', () => {
      if ($('example').value === '') return;
      processes.value = cpuschedExamples[$('example').value];
      update();
    });
    $('file').addEventListener('change', async () => {
      const file = $('file').files[0];
      if (!file) return;
      processes.value = await file.text();
      update();
    });
    processes.addEventListener('dragover', (e) => e.preventDefault());
    processes.addEventListener('drop', async (e) => {
      e.preventDefault();
      const file = e.dataTransfer.files[0];
      if (!file) return;
      processes.value = await file.text();
      update();
    });
    processes.addEventListener('input', update);
    policy.addEventListener('change', update);
    quantum.addEventListener('input', update);
    $('time').addEventListener('input', () => showMoment(core));
    $('play').addEventListener('click', () => play(core));
    const frame = $('chart-frame');
    const seek = (e) => {
      const box = $('chart').getBoundingClientRect();
      $('time').value = String(core.timeAt((e.clientX - box.left) / box.width, Number($('time').max)));
      showMoment(core);
    };
    frame.addEventListener('pointerdown', (e) => {
      frame.setPointerCapture(e.pointerId);
      seek(e);
    });
    frame.addEventListener('pointermove', (e) => {
      if (frame.hasPointerCapture(e.pointerId)) seek(e);
    });
    $('copy-table').addEventListener('click', () => navigator.clipboard.writeText($('table').textContent));
    $('download-csv').addEventListener('click', () => results && download('processes.csv', 'text/csv', results.csv));
    $('download-svg').addEventListener('click', () => results && download('chart.svg', 'image/svg+xml', results.svg));
    $('download-timeline').addEventListener('click', () =>
      results && download('timeline.txt', 'text/plain', results.timeline));
    document.body.dataset.ready = 'true';
    update();
  });
})();
