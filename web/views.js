// What the page shows, drawn from its state (state.js): each view redraws
// its part of the document when the fields it draws from have changed.
// The views compute no figure: they lay out what the core gave, and round
// its exact sums to the means cpusched-trace shows.  What a person does in
// a part a view made (the process table, a long text scrolled) goes to
// `actions`.
'use strict';

// The comparison's columns, as cpusched-trace --compare heads them, with
// the switching time when the policies were given a switching cost.
function cpuschedComparisonColumns(switching) {
  return ['policy', 'mean waiting', 'largest waiting', 'mean turnaround', 'largest turnaround', 'mean response',
    'largest response', 'makespan', 'idle', ...(switching ? ['switching'] : []), 'dispatches'];
}

// sum / count (decimal integers, sum at least 0) rounded to two decimals,
// half up, as cpusched-trace writes a mean: exact at any size, in BigInt;
// "-" for no process.
function cpuschedMean(sum, count) {
  const n = BigInt(count);
  if (n === 0n) return '-';
  const hundredths = (200n * BigInt(sum) + n) / (2n * n);
  return String(hundredths / 100n) + '.' + String(hundredths % 100n).padStart(2, '0');
}

// One policy's cells in the comparison, in cpuschedComparisonColumns' order.
function cpuschedComparisonCells(row) {
  const largest = (figure) => (row.processes === '0' ? '-' : figure.largest);
  const cells = [row.policy];
  for (const figure of [row.waiting, row.turnaround, row.response]) {
    cells.push(cpuschedMean(figure.sum, row.processes), largest(figure));
  }
  cells.push(row.makespan, row.idle, ...(row.switching === null ? [] : [row.switching]), row.dispatches);
  return cells;
}

// The bundled examples' names, to choose from.
function cpuschedListExamples(select, names) {
  for (const name of names) {
    const option = select.ownerDocument.createElement('option');
    option.value = name;
    option.textContent = name;
    select.append(option);
  }
}

// actions: {lines(name, from, to), editRows(rows, redraw)}: the rows the
// process table holds, after an edit in it.
function cpuschedViews(doc, actions) {
  const $ = (id) => doc.getElementById(id);
  const changed = (state, before, ...names) => names.some((name) => state[name] !== before[name]);
  let chartUrl = null; // the chart on screen, as an object URL
  const windows = {}; // each long text's window on screen, by name: {wanted (its first line), box, spacer, view}

  function drawReady(state) {
    if (state.coreReady && state.workerReady) doc.body.dataset.ready = 'true';
  }

  function drawWork(state) {
    doc.body.dataset.state = state.busy ? 'busy' : 'idle';
    $('progress').hidden = !state.busy;
    // Focus on Cancel as it hides would fall to the document: it goes
    // to the input instead.
    if (!state.busy && doc.activeElement === $('cancel')) $('processes').focus();
    $('cancel').hidden = !state.busy;
    if (state.progress === null) $('progress').removeAttribute('value');
    else $('progress').value = Math.min(1, state.progress);
  }

  function drawMessage(state) {
    $('message').textContent = state.message.text;
    $('message').className = state.message.error ? 'error' : '';
  }

  // The policies whose needs the input meets: those that need priorities
  // only while it carries them.
  function drawPolicies(state) {
    const select = $('policy');
    const met = (policy) => !policy.needsPriorities || state.priorities;
    select.replaceChildren(...state.policies.filter(met).map((policy) => {
      const option = doc.createElement('option');
      option.value = policy.name;
      option.textContent = policy.name + ': ' + policy.summary;
      return option;
    }));
  }

  function drawPolicy(state) {
    if (state.policy !== null) $('policy').value = state.policy;
    const chosen = state.policies.find((policy) => policy.name === state.policy);
    $('quantum').disabled = !chosen?.takesQuantum;
    $('switch-cost').disabled = !chosen?.switchesAtACost;
  }

  // Beside the switching cost box: why it is refused, or that the chosen
  // policy takes none.
  function drawCost(state) {
    const chosen = state.policies.find((policy) => policy.name === state.policy);
    const note = $('switch-cost-note');
    note.textContent = state.costRefusal !== '' ? state.costRefusal
      : chosen !== undefined && !chosen.switchesAtACost ? chosen.name + ' has no switching cost' : '';
    note.className = state.costRefusal !== '' ? 'error' : '';
  }

  // What the input is read as: pairs, or triples with the priority last.
  function drawFields(state) {
    $('priorities').checked = state.priorities;
    $('format-pairs').hidden = state.priorities;
    $('format-priorities').hidden = !state.priorities;
    $('priority-column').hidden = !state.priorities;
  }

  function drawOpened(state) {
    $('processes').placeholder = state.opened === null ? ''
      : 'The input is ' + state.opened.name + ' (' + state.opened.size + ' bytes), too large to show here; ' +
        'type here to replace it.';
  }

  // The process table: a row of inputs a process, for sets of up to
  // `most` processes; larger ones are edited as text.
  const most = 500;
  const body = $('rows').tBodies[0];
  const values = () => [...body.rows].map((row) => [...row.querySelectorAll('input')].map((input) => input.value.trim()));
  $('add-row').addEventListener('click', () =>
    actions.editRows([...values(), $('priorities').checked ? ['0', '1', '0'] : ['0', '1']], true));
  function drawRows(state) {
    if (state.rows === null) return;
    body.replaceChildren();
    const large = state.rows === 'large' || state.rows.length > most;
    $('rows').hidden = large;
    $('add-row').hidden = large;
    $('rows-note').textContent = large
      ? 'The table edits sets of up to ' + most + ' processes; this set is edited as text.' : '';
    if (large) return;
    const columns = ['Arrival', 'Execution', ...(state.priorities ? ['Priority'] : [])];
    state.rows.forEach((numbers, p) => {
      const row = body.insertRow();
      row.insertCell().textContent = String(p + 1);
      for (const [value, what] of numbers.map((value, column) => [value, columns[column]])) {
        const input = doc.createElement('input');
        input.value = String(value);
        input.inputMode = 'numeric';
        input.setAttribute('aria-label', what + ' on line ' + (p + 1));
        input.addEventListener('input', () => actions.editRows(values(), false));
        row.insertCell().append(input);
      }
      const remove = doc.createElement('button');
      remove.type = 'button';
      remove.textContent = 'Remove';
      remove.setAttribute('aria-label', 'Remove line ' + (p + 1));
      remove.addEventListener('click', () => actions.editRows(values().filter((_, q) => q !== p), true));
      row.insertCell().append(remove);
    });
  }

  function drawResults(state) {
    const r = state.results;
    $('results').hidden = r === null;
    if (chartUrl !== null) URL.revokeObjectURL(chartUrl);
    chartUrl = null;
    if (r === null) return;
    $('summary').textContent = r.summary;
    const chart = $('chart');
    const drawn = r.svg !== '';
    if (drawn) {
      chartUrl = URL.createObjectURL(new Blob([r.svg], { type: 'image/svg+xml' }));
      chart.src = chartUrl;
      $('time').max = String(r.makespan);
    } else {
      chart.removeAttribute('src');
    }
    $('chart-frame').hidden = !drawn;
    $('stepper').hidden = !drawn;
    $('chart-note').textContent = drawn ? '' : 'No chart: ' + r.chartRefusal + '.';
    $('download-svg').disabled = !drawn;
    $('download-timeline').disabled = r.timelineCut;
  }

  // A long text in its box: whole when short; when long, through a window
  // of lines that scrolls, read from the worker as it is scrolled, so that
  // a million rows never enter the document at once.
  function drawText(box, name, text, lines) {
    box.onscroll = null;
    delete windows[name];
    if (text !== null) {
      box.textContent = text;
      return;
    }
    // Browsers cap an element's height (Chromium near 33 million pixels),
    // so the scroll bar stands for the lines in proportion, not a line a
    // line's height.
    const height = parseFloat(getComputedStyle(box).lineHeight);
    const spacer = doc.createElement('div');
    spacer.className = 'spacer';
    spacer.style.height = Math.min(lines * height, 1e7) + 'px';
    const view = doc.createElement('div');
    view.className = 'view';
    spacer.append(view);
    box.replaceChildren(spacer);
    box.scrollTop = 0;
    windows[name] = { wanted: -1, box, spacer, view };
    const ask = () => {
      const shown = Math.ceil(box.clientHeight / height);
      const fraction = box.scrollTop / Math.max(1, box.scrollHeight - box.clientHeight);
      const first = Math.round(Math.min(1, fraction) * Math.max(0, lines - shown));
      if (first === windows[name].wanted) return;
      windows[name].wanted = first;
      actions.lines(name, first, Math.min(lines, first + shown + 1));
    };
    box.onscroll = ask;
    ask();
  }

  function drawTexts(state) {
    const t = state.texts;
    if (state.results === null) return;
    if (t === null) {
      for (const name of ['table', 'timeline']) drawText($(name), name, 'Writing…', 0);
      return;
    }
    drawText($('table'), 'table', t.table, t.tableLines);
    const asked = state.asked;
    const command = 'cpusched-trace' + (asked.priorities ? ' --priorities' : '') + ' --policy ' + state.results.policy +
      (asked.switchCost === null ? '' : ' --switch ' + asked.switchCost);
    drawText($('timeline'), 'timeline', state.results.timelineCut
      ? 'The timeline is too long to show here; ' + command + ' < file writes it.\n'
      : t.timeline, t.timelineLines);
  }

  function drawLines(state) {
    for (const [name, got] of Object.entries(state.lines)) {
      const shown = windows[name];
      if (shown === undefined || got.from !== shown.wanted) continue;
      shown.view.textContent = got.text;
      place(shown);
    }
  }

  // Puts a window's lines where the box shows them: at the top of what is
  // in sight when the box is scrolled to its start, at the bottom at its
  // end, and in proportion between, so that the first and last lines can
  // be read in full.
  function place({ box, spacer, view }) {
    const scrolled = box.scrollTop;
    const fraction = Math.min(1, scrolled / Math.max(1, box.scrollHeight - box.clientHeight));
    const padding = parseFloat(getComputedStyle(box).paddingTop);
    const top = Math.max(0, scrolled - padding); // what is in sight, within the spacer
    const bottom = Math.min(spacer.offsetHeight, scrolled - padding + box.clientHeight);
    view.style.top = top + fraction * (bottom - top - view.offsetHeight) + 'px';
  }

  function drawComparison(state) {
    const table = $('comparison');
    const c = state.comparison;
    table.tHead.replaceChildren();
    table.tBodies[0].replaceChildren();
    if (c === null) {
      $('comparison-note').textContent = state.results === null ? '' : 'Computing…';
      return;
    }
    const head = table.tHead.insertRow();
    for (const column of cpuschedComparisonColumns(c.switchCost !== null)) {
      const cell = doc.createElement('th');
      cell.scope = 'col';
      cell.textContent = column;
      head.append(cell);
    }
    for (const row of c.rows) {
      const line = table.tBodies[0].insertRow();
      cpuschedComparisonCells(row).forEach((text, column) => {
        const cell = doc.createElement(column === 0 ? 'th' : 'td');
        if (column === 0) cell.scope = 'row';
        cell.textContent = text;
        line.append(cell);
      });
    }
    $('comparison-note').textContent = (state.asked.quantum !== null
      ? 'Round robin with the quantum chosen above, ' + c.quantum + '.'
      : 'Round robin with a quantum of ' + c.quantum + ', as cpusched-trace --compare takes it unless given ' +
        '--quantum; choose round robin above for another.') +
      (c.switchCost === null ? '' : ' Only the policies that switch at a cost are compared, each switch costing ' +
        c.switchCost + '.');
  }

  function drawTime(state) {
    $('time').value = String(state.time);
    $('time-value').textContent = String(state.time);
  }

  function drawMoment(state) {
    const m = state.moment;
    if (m === null) {
      for (const id of ['moment-running', 'moment-waiting', 'moment-finished']) $(id).textContent = '';
      return;
    }
    $('cursor').style.left = (100 * m.position) + '%';
    const list = (items) => (items.length === 0 ? 'none' : items.join(', '));
    let running;
    if (m.running >= 0) running = 'At ' + m.time + ', process ' + m.running + ' runs.';
    else if (m.idle || m.switching) running = 'At ' + m.time + ', the processor ' +
      (m.idle ? 'is idle' : 'switches to another process') +
      (m.waiting.length > 0 ? ' while ' + m.waiting.length + ' waiting ' +
        (m.waiting.length === 1 ? 'process waits.' : 'processes wait.') : '.');
    else running = 'At ' + m.time + ', every process has finished.';
    $('moment-running').textContent = running;
    $('moment-waiting').textContent = 'Waiting (time left): ' +
      list(m.waiting.map(([p, left]) => p + ' (' + left + ')'));
    $('moment-finished').textContent = 'Finished: ' + list(m.finished);
  }

  function drawPlaying(state) {
    $('play').textContent = state.playing ? 'Pause' : 'Play';
  }

  // Each view with the fields it draws from, in the order they draw.
  const views = [
    [drawReady, ['coreReady', 'workerReady']],
    [drawWork, ['busy', 'progress']],
    [drawMessage, ['message']],
    [drawFields, ['priorities']],
    [drawPolicies, ['policies', 'priorities']],
    [drawPolicy, ['policies', 'priorities', 'policy']],
    [drawCost, ['policies', 'policy', 'costRefusal']],
    [drawOpened, ['opened']],
    [drawRows, ['rows', 'priorities']],
    [drawResults, ['results']],
    [drawTexts, ['results', 'texts']],
    [drawLines, ['lines']],
    [drawComparison, ['results', 'comparison']],
    [drawTime, ['time']],
    [drawMoment, ['moment']],
    [drawPlaying, ['playing']],
  ];
  return (state, before) => {
    for (const [draw, names] of views) {
      if (changed(state, before, ...names)) draw(state);
    }
  };
}
