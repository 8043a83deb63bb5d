// What the page shows, drawn from its state (state.js): each view redraws
// its part of the document when the fields it draws from have changed.
// The views compute no figure: they lay out what the core gave, and turn
// its busy times into shares to draw.  What a person does in
// a part a view made (the process table, a long text scrolled) goes to
// `actions`.
'use strict';

// One policy's cells in the comparison, as the core wrote them; for a
// policy without figures, its name and why it has none.
function cpuschedComparisonCells(row) {
  return row.whyNone === undefined ? row.cells : [row.policy, row.whyNone];
}

// The bundled examples to choose from: `examples` is [{file, title}].
function cpuschedListExamples(select, examples) {
  for (const { file, title } of examples) {
    const option = select.ownerDocument.createElement('option');
    option.value = file;
    option.textContent = title;
    select.append(option);
  }
}

// The best value of each column of the comparison that has one (the
// least: every figure there is a cost), by column; cells in
// cpuschedComparisonCells' order.  A column where every policy is equal
// has none; a policy without figures takes no part.
function cpuschedBestCells(rows) {
  const best = new Map();
  const columns = Math.max(0, ...rows.map((cells) => cells.length));
  const figured = rows.filter((cells) => cells.length === columns);
  if (figured.length < 2) return best;
  for (let column = 1; column < columns; ++column) {
    const values = figured.map((cells) => cells[column]);
    if (values.some((value) => value === '-')) continue;
    // Exact at any size: a mean has two decimals, the rest none.
    const key = (value) => BigInt(value.replace('.', ''));
    const least = values.map(key).reduce((a, b) => (b < a ? b : a));
    if (values.every((value) => key(value) === least)) continue;
    best.set(column, values.find((value) => key(value) === least));
  }
  return best;
}

// What happened at the moment `m` (see Session.moment in core_bindings.cpp), and
// why, in a sentence: "P3 arrives and takes over under cpusched's rule: 1
// left, no more than P1's 4."  The reason is the core's (m.why), as the
// policy gave it; this only words it.
function cpuschedMomentEvent(m) {
  const P = (name) => 'P' + name;
  const both = (names) => names.map(P).join(names.length === 2 ? ' and ' : ', ');
  const parts = [];
  // One that finishes as it arrives or returns (with CPU bursts of 0) is
  // told after that.
  const late = (name) => m.arrived.includes(name) || m.returned.includes(name);
  const finish = (names) => both(names) + (names.length === 1 ? ' finishes' : ' finish');
  const ended = m.ended.filter((name) => !late(name));
  if (ended.length > 0) parts.push(finish(ended));
  // The process the unit from now is for: the one running, or the one
  // the processor switches to.
  const next = m.running !== 0 ? m.running : m.switchingTo;
  // Where the sentence says why `next` got the processor, it says that it
  // arrives (or returns from I/O) too; elsewhere those come first.
  const toldWithIt = next !== 0 &&
    ['arrived', 'finished', 'io', 'took-over', 'shorter', 'more-urgent', 'higher'].includes(m.why);
  const arrivals = m.arrived.filter((name) => !(toldWithIt && name === next));
  if (arrivals.length > 0) parts.push(both(arrivals) + (arrivals.length === 1 ? ' arrives' : ' arrive'));
  const returns = m.returned.filter((name) => !(toldWithIt && name === next));
  if (returns.length > 0) parts.push(both(returns) + (returns.length === 1 ? ' returns' : ' return') + ' from I/O');
  // One that leaves as it arrives or returns (a CPU burst of 0) is told
  // after that.
  for (const name of m.leaving) {
    parts.push(P(name) + ' leaves for I/O until ' + m.away.find(([away]) => away === name)[1]);
  }
  if (m.ended.some(late)) parts.push(finish(m.ended.filter(late)));
  const who = m.arrived.includes(next) ? P(next) + ' arrives and '
    : m.returned.includes(next) ? P(next) + ' returns from I/O and ' : P(next) + ' ';
  const takes = m.running !== 0 ? 'takes the processor with ' + m.left + ' left'
    : 'is picked, and the processor switches to it';
  const then = m.running !== 0 ? ', and ' + P(next) + ' runs' : ', and the processor switches to ' + P(next);
  const used = () => P(m.before) + '\'s quantum is used up, ' + m.beforeLeft + ' left: ';
  // The processor idle, and why: no process is ready.
  const idle = () => (m.waiting.length === 0 ? 'the processor is idle: no process is waiting'
    : 'the processor stands idle while ' + both(m.waiting.map(([name]) => name)) +
      (m.waiting.length === 1 ? ' waits' : ' wait'));
  switch (m.why) {
    case 'arrived':
    case 'finished':
    case 'io': // the one before left for I/O
      parts.push(next !== 0 ? who + takes : idle());
      break;
    case 'took-over':
      // The rule takes the last arrived process with no more left than
      // the first one: the first itself when no later one has as little.
      if (next === m.first) {
        parts.push(P(next) + ' takes the processor back under cpusched\'s rule: no unfinished process after it ' +
          'has ' + m.left + ' left or less');
      } else {
        parts.push(who + 'takes over under cpusched\'s rule: ' + m.left + ' left, no more than ' + P(m.first) +
          '\'s ' + m.firstLeft);
      }
      break;
    case 'first-again':
      parts.push(P(next) + ' takes the processor back under cpusched\'s rule: the process after ' + P(m.before) +
        ' has not arrived');
      break;
    case 'shorter':
      parts.push(who + 'preempts ' + P(m.before) + ': ' + m.left + ' left against ' + m.beforeLeft);
      break;
    case 'more-urgent':
      parts.push(who + 'preempts ' + P(m.before) + ': priority ' + m.priority + ' against ' + m.beforePriority);
      break;
    case 'higher':
      parts.push(who + 'preempts ' + P(m.before) + ' from a higher level');
      break;
    case 'quantum':
      parts.push(used() + 'it goes to the back of its queue' + then);
      break;
    case 'dropped':
      parts.push(used() + 'it drops a level' + then);
      break;
    case 'boosted':
      // The boost may have come now, or during the switch before the
      // unit that ended now.
      parts.push((m.before !== 0 ? P(m.before) + ' gives way: ' : '') + 'the last boost put every process back at ' +
        'the top level, ' + P(next) + ' first' + then);
      break;
    case 'switched':
      parts.push('the switch to ' + P(next) + ' is over: it runs with ' + m.left + ' left');
      break;
    case 'idle':
      parts.push(idle());
      break;
    default:  // goes on
      if (m.switching) parts.push('the processor goes on switching to ' + P(next));
      else if (m.turnsWith !== 0) parts.push(P(next) + ' and ' + P(m.turnsWith) + ' go on in turn, a unit each');
      else if (m.running !== 0) parts.push(P(next) + ' runs on' + (parts.length === 0 ? ', ' : ' with ') + m.left + ' left');
      else if (m.idle) parts.push('the processor stays idle');
      else if (parts.length === 0) parts.push('every process has finished');
  }
  const sentence = parts.join('; ');
  return sentence.charAt(0).toUpperCase() + sentence.slice(1) + '.';
}

// What the comparison's policies were given, from the policies' own
// declarations: "rr and feedback with the quantum chosen above, 4; mlfq
// (boosting every 6) with the quanta chosen above, 1,2,4".  A policy that
// cannot take what the box holds (rr, 2^i) has its own.
function cpuschedComparedSettings(policies, comparison) {
  const groups = new Map(); // "name of the parameter: setting" -> [policy names]
  for (const policy of policies) {
    if (policy.parameter === null || comparison.settings[policy.name] === undefined) continue;
    const key = policy.parameter.name + ': ' + comparison.settings[policy.name];
    groups.set(key, [...(groups.get(key) ?? []), policy.name + (policy.boosts && comparison.boost !== null
      ? ' (boosting every ' + comparison.boost + ')' : '')]);
  }
  return [...groups].map(([key, names]) => {
    const [name, setting] = key.split(': ');
    return names.join(' and ') + ' with the ' + name + ' ' + setting;
  }).join('; ');
}

// The columns of the table of each process's figures: [key, heading].
const cpuschedFigureColumns = [['name', 'Process'], ['arrival', 'Arrival'], ['execution', 'Execution'],
  ['io', 'I/O'], ['priority', 'Priority'], ['waiting', 'Waiting'], ['finish', 'Finish'], ['turnaround', 'Turnaround'],
  ['response', 'Response']];

// actions: {lines(name, from, to), editRows(rows, redraw)}: the rows the
// process table holds, after an edit in it (the rows whose cells were
// refused); sort(column), choose(policy);
// and the chart's (chart.js).
function cpuschedViews(doc, actions) {
  const $ = (id) => doc.getElementById(id);
  const changed = (state, before, ...names) => names.some((name) => state[name] !== before[name]);
  const chart = cpuschedChartView(doc, doc.getElementById('chart-frame'), actions);
  const stacked = cpuschedStackedCharts(doc, doc.getElementById('stacked-frame'), actions);
  const windows = {}; // each long text's window on screen, by name: {wanted (its first line), box, spacer, view}

  function drawReady(state) {
    if (state.coreReady && state.workerReady) doc.body.dataset.ready = 'true';
  }

  function drawWork(state) {
    doc.body.dataset.state = state.busy ? 'busy' : 'idle';
    $('progress').classList.toggle('invisible', !state.busy);
    // Focus on Cancel as it hides would fall to the document: it goes
    // to the input instead.
    if (!state.busy && doc.activeElement === $('cancel')) $('processes').focus();
    $('cancel').classList.toggle('invisible', !state.busy);
    if (state.progress === null) $('progress').removeAttribute('value');
    else $('progress').value = Math.min(1, state.progress.fraction);
    $('progress-stage').textContent = !state.busy ? '' : state.progress === null ? 'Reading…'
      : { simulating: 'Sharing the processor…', writing: 'Writing the table and the timeline…',
        comparing: 'Comparing every policy…' }[state.progress.stage] ?? '';
  }

  function drawMessage(state) {
    $('message').textContent = state.message.text;
    $('message').className = state.message.error ? 'error' : '';
  }

  function drawNotice(state) {
    $('notice').textContent = state.notice;
    $('notice').hidden = state.notice === '';
  }

  // The policies whose needs the input meets: those that need priorities
  // only while it carries them, and only those that follow bursts while it
  // carries them.
  function drawPolicies(state) {
    const select = $('policy');
    const met = (policy) => (!policy.needsPriorities || state.priorities) && (!state.bursts || policy.takesBursts);
    select.replaceChildren(...state.policies.filter(met).map((policy) => {
      const option = doc.createElement('option');
      option.value = policy.name;
      option.textContent = policy.name + ': ' + policy.summary;
      return option;
    }));
  }

  // The policy chosen, with its rule in a sentence beside it.  Every
  // setting's box is always open: the comparison takes each.
  function drawPolicy(state) {
    if (state.policy !== null) $('policy').value = state.policy;
    const chosen = state.policies.find((policy) => policy.name === state.policy);
    $('switch-cost').disabled = !chosen?.switchesAtACost;
    const given = chosen?.parameter ? ' (with the ' + chosen.parameter.name + ' beside it' +
      (chosen.boosts ? ', and the boost if one is given' : '') + ')' : '';
    $('policy-rule').textContent = chosen === undefined ? '' : chosen.name + given + ': ' + chosen.rule;
  }

  function drawRandom(state) {
    $('random-note').textContent = state.randomRefusal;
    $('random-note').className = state.randomRefusal !== '' ? 'error' : '';
    // The exercise's own set says so beside its key too.
    $('own-set-refusal').textContent = state.randomRefusal === '' ? '' : 'No set: ' + state.randomRefusal + '.';
    for (const id of ['random-priority-low', 'random-priority-high']) $(id).parentElement.hidden = !state.priorities;
    for (const id of ['random-bursts-low', 'random-bursts-high', 'random-io-low', 'random-io-high']) {
      $(id).parentElement.hidden = !state.bursts;
    }
    $('random-execution-low').previousSibling.textContent = state.bursts ? 'CPU burst from ' : 'Execution from ';
    $('random-execution-high').previousSibling.textContent = state.bursts ? 'CPU burst to ' : 'Execution to ';
  }

  // Beside each setting's box, and the boost's, why it is refused, or
  // which results it sets: the chosen policy's when it takes it, and the
  // comparison's rows of every policy that does, whatever is chosen.
  function drawSettings(state) {
    const refusals = { ...state.settingRefusals, boost: state.boostRefusal };
    const chosen = state.policies.find((policy) => policy.name === state.policy);
    for (const [name, why] of Object.entries(refusals)) {
      if ($(name) === null) continue;
      const takes = (policy) => (name === 'boost' ? policy.boosts : policy.parameter?.name === name);
      const takers = state.settingTakers[name] ?? state.policies.filter(takes).map((policy) => policy.name);
      const list = takers.length < 2 ? takers.join('') : takers.slice(0, -1).join(', ') + ' and ' + takers.at(-1);
      const above = chosen !== undefined && takers.includes(chosen.name) ? chosen.name + ' above, and ' : '';
      const sets = name + ': sets ' + above + list + ' in the comparison';
      $(name + '-note').textContent = why !== '' ? why : sets;
      $(name + '-note').className = why !== '' ? 'error' : '';
      $(name).setAttribute('aria-invalid', String(why !== ''));
    }
  }

  // Beside the switching cost box: why it is refused, or that the chosen
  // policy takes none.
  function drawCost(state) {
    const chosen = state.policies.find((policy) => policy.name === state.policy);
    const note = $('switch-cost-note');
    note.textContent = state.costRefusal !== '' ? state.costRefusal
      : chosen !== undefined && !chosen.switchesAtACost ? chosen.name + ' has no switching cost' : '';
    note.className = state.costRefusal !== '' ? 'error' : '';
    $('switch-cost').setAttribute('aria-invalid', String(state.costRefusal !== ''));
  }

  // What the input is read as: pairs, or triples with the priority last;
  // or each process's bursts after its arrival.
  function drawFields(state) {
    $('priorities').checked = state.priorities;
    $('bursts').checked = state.bursts;
    $('format-pairs').hidden = state.priorities || state.bursts;
    $('format-priorities').hidden = !state.priorities || state.bursts;
    $('format-bursts').hidden = !state.bursts;
    $('format-bursts-priority').hidden = !state.priorities;
    $('priority-column').hidden = !state.priorities;
    $('execution-column').textContent = state.bursts ? 'Bursts' : 'Execution';
  }

  // An example's note, with the settings its figures are for (no
  // switching cost, no boost, its quantum or quanta), and whether those
  // asked for now differ.
  function drawExample(state) {
    const e = state.example;
    $('example').value = e === null ? '' : e.file;
    // An example's note gives figures away.
    $('example-note').hidden = state.exercise;
    if (e === null || !e.figures) {
      $('example-note').textContent = e === null ? '' : e.note;
      return;
    }
    const a = state.asked;
    const assumed = ['no switching cost', ...(e.quantum === null ? [] : ['a quantum of ' + e.quantum]),
      ...(e.quanta === null ? [] : ['the quanta ' + e.quanta, 'no boost'])];
    const differ = a !== null && (a.switchCost !== null || (e.quanta !== null && a.boost !== null) ||
      (e.quantum !== null && a.settings.quantum !== e.quantum) || (e.quanta !== null && a.settings.quanta !== e.quanta));
    $('example-note').textContent = e.note + ' (These figures are with ' + assumed.join(', ') +
      (differ ? '; the settings now differ, and so do the results below.)' : '.)');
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
  // A cell is marked while the core refuses it (`refused`: [row, column],
  // from 0); with bursts, a row's cell holds its bursts ("5 2 3"), CPU and
  // I/O in turn.
  const mark = (refused) => {
    [...body.rows].forEach((row, r) => row.querySelectorAll('input').forEach((input, c) => {
      input.setAttribute('aria-invalid', String(refused.some(([at, column]) => at === r && column === c)));
    }));
  };
  $('add-row').addEventListener('click', () =>
    mark(actions.editRows([...values(), $('priorities').checked ? ['0', '1', '0'] : ['0', '1']], true)));

  function drawRows(state) {
    if (state.rows === null) return;
    body.replaceChildren();
    const refused = state.rows === 'refused';
    const large = !refused && (state.rows === 'large' || state.rows.length > most);
    $('rows').hidden = large || refused;
    $('add-row').hidden = large || refused;
    $('rows-note').textContent = refused
      ? 'The text is not a set of processes yet, so the table waits for it; the message below says why.'
      : large ? 'The table edits sets of up to ' + most + ' processes; this set is edited as text.' : '';
    if (large || refused) return;
    const columns = ['Arrival', state.bursts ? 'Bursts' : 'Execution', ...(state.priorities ? ['Priority'] : [])];
    state.rows.forEach((numbers, p) => {
      const row = body.insertRow();
      const name = doc.createElement('th');
      name.scope = 'row';
      name.textContent = 'P' + (p + 1);
      row.append(name);
      for (const [value, what] of numbers.map((value, column) => [value, columns[column]])) {
        const input = doc.createElement('input');
        input.value = String(value);
        if (what !== 'Bursts') input.inputMode = 'numeric';
        input.setAttribute('aria-label', what + ' of P' + (p + 1));
        input.addEventListener('input', () => mark(actions.editRows(values(), false)));
        // Left, the cell gives way to the set as the text reads, which may
        // differ ("1 2" typed in one cell is two numbers).
        input.addEventListener('change', () => actions.rowsLeft());
        row.insertCell().append(input);
      }
      const remove = doc.createElement('button');
      remove.type = 'button';
      remove.textContent = 'Remove';
      remove.setAttribute('aria-label', 'Remove P' + (p + 1));
      remove.addEventListener('click', () => mark(actions.editRows(values().filter((_, q) => q !== p), true)));
      row.insertCell().append(remove);
    });
  }

  // Out of date: a part of the results from a run before the one asked
  // for, shown until the new run's replaces it.  While nothing runs (a
  // setting or the input refused, the run cancelled) they are only to be
  // read: the worker holds no more of them, so the controls that would ask
  // it are off, and after a Cancel the page offers to compute again.
  function drawStale(state) {
    const stale = state.results !== null && state.results.id !== state.job;
    const held = stale && !state.busy;
    $('results').classList.toggle('stale', stale);
    $('stale-note').classList.toggle('invisible', !stale);
    $('stale-note').textContent = !stale ? ''
      : state.busy ? 'The results below are out of date until the new ones replace them.'
        : state.cancelled ? 'The run was cancelled: the results below are as far as it came, or from the run ' +
          'before, and only to be read.'
          : 'The results below are for the settings and input before, until those asked for can be computed.';
    $('compute-again').hidden = !state.cancelled;
    for (const id of ['download-csv', 'download-csv-bursts', 'copy-table', 'zoom-in', 'zoom-out', 'zoom-whole', 'play',
      'time']) {
      $(id).disabled = held;
    }
    // The SVG is for a schedule small enough to read whole; the timeline
    // for one the page holds whole.
    $('download-svg').disabled = held || state.results?.svg === '';
    $('download-timeline').disabled = held || state.timeline === null || state.timeline.cut;
  }

  // The settings results were computed under, in a sentence: "Under
  // rr:4, each switch costing 2."
  function runSettings(state) {
    const r = state.results;
    const boosts = state.policies.find((policy) => policy.name === r.policy.split(':')[0])?.boosts;
    return 'Under ' + r.policy +
      (r.asked.switchCost === null ? '' : ', each switch costing ' + r.asked.switchCost) +
      (r.asked.boost === null || !boosts ? '' : ', boosting every ' + r.asked.boost) +
      (r.asked.priorities ? ', each process with its priority' : '') +
      (r.asked.bursts ? ', each process read as its CPU and I/O bursts' : '') + '.';
  }

  function drawResults(state) {
    const r = state.results;
    $('results').hidden = r === null || state.exercise;
    if (r === null) return;
    $('run-settings').textContent = runSettings(state);
    $('summary').textContent = r.summary;
    // The page draws the chart of any schedule whose steps it keeps; the
    // step-through and the SVG are for those small enough to read whole.
    const stepped = r.svg !== '';
    if (stepped) $('time').max = String(r.makespan);
    $('stepper').hidden = !stepped;
    $('download-csv-bursts').hidden = !r.bursts;
    // The chart dots I/O, and marks arrivals where it draws a row a process.
    $('legend-io').hidden = !r.bursts;
    $('legend-arrival').hidden = r.processes > state.vocabulary.chartRows;
    // cpusched's table has no column for I/O.
    $('table-note').textContent = r.bursts
      ? 'cpusched\'s table has no column for I/O: with bursts, each process\'s figures are in the CSV, and in ' +
        'the table above for sets of up to ' + state.vocabulary.figuresLimit + ' processes.'
      : r.policy === 'cpusched' ? 'cpusched\'s table, a row a process in arrival order, as cpusched prints it; ' +
        'each row\'s process is named beside it.'
      : 'The figures under ' + r.policy + ' in cpusched\'s table, a row a process in arrival order; each row\'s ' +
        'process is named beside it.';
    for (const id of ['table', 'copy-table']) $(id).hidden = r.bursts;
  }

  // A long text in its box: whole when short; when long, through a window
  // of lines that scrolls, read from the worker as it is scrolled, so that
  // a million rows never enter the document at once.
  // Lines of text in `into`, each in an element of its own named by
  // `names` (a process's name beside it, or "" for none), when given.
  function fill(into, text, names) {
    if (names === null || names === undefined) {
      into.textContent = text;
      return;
    }
    const lines = text.split(/(?<=\n)/);
    into.replaceChildren(...lines.map((line, i) => {
      const span = doc.createElement('span');
      span.className = 'line';
      if (names[i]) span.dataset.name = names[i];
      span.textContent = line;
      return span;
    }));
  }

  function drawText(box, name, text, lines, names, head) {
    box.onscroll = null;
    box.onkeydown = null;
    delete windows[name];
    if (text !== null) {
      fill(box, text, names);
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
    const shown = () => Math.max(1, Math.floor((box.clientHeight - 2 * parseFloat(getComputedStyle(box).paddingTop)) /
      height));
    const last = () => Math.max(0, lines - shown());
    const shownWindow = { wanted: -1, box, spacer, view, placed: null };
    windows[name] = shownWindow;
    const want = (first) => {
      if (first === shownWindow.wanted) return;
      shownWindow.wanted = first;
      if (head && first === 0) {
        fill(view, head.text, head.names);
        place(shownWindow);
      } else {
        actions.lines(name, first, Math.min(lines, first + shown() + 1));
      }
    };
    // The scroll bar stands for the lines in proportion; a key that pages
    // moves by whole lines instead, from the first line in sight, so that
    // no line is skipped however long the text.
    box.onscroll = () => {
      if (shownWindow.placed !== null && Math.abs(box.scrollTop - shownWindow.placed.top) < 1) {
        want(shownWindow.placed.first);
        return;
      }
      shownWindow.placed = null;
      const fraction = box.scrollTop / Math.max(1, box.scrollHeight - box.clientHeight);
      want(Math.round(Math.min(1, fraction) * last()));
    };
    box.onkeydown = (event) => {
      const page = Math.max(1, shown() - 1);
      const moves = { PageDown: page, PageUp: -page, ArrowDown: 1, ArrowUp: -1, Home: -Infinity, End: Infinity };
      if (!Object.hasOwn(moves, event.key) || event.altKey || event.ctrlKey || event.metaKey) return;
      event.preventDefault();
      const from = Math.max(0, shownWindow.wanted);
      const first = Math.max(0, Math.min(last(), from + moves[event.key]));
      const top = last() === 0 ? 0 : (first / last()) * (box.scrollHeight - box.clientHeight);
      shownWindow.placed = { first, top: Math.round(top) };
      box.scrollTop = top;
      shownWindow.placed.top = box.scrollTop;
      want(first);
    };
    want(0);
  }

  function drawTable(state) {
    if (state.results === null) return;
    const t = state.table;
    if (t === null) drawText($('table'), 'table', 'Writing…', 0, null, null);
    else drawText($('table'), 'table', t.table, t.lines, t.names, t.head);
  }

  function drawTimeline(state) {
    if (state.results === null) return;
    const t = state.timeline;
    if (t === null) {
      drawText($('timeline'), 'timeline', 'Writing…', 0, null, null);
      return;
    }
    const asked = state.asked;
    const command = 'cpusched-trace' + (asked.priorities ? ' --priorities' : '') +
      (asked.bursts ? ' --bursts' : '') + ' --names input --policy ' +
      state.results.policy +
      (asked.switchCost === null ? '' : ' --switch ' + asked.switchCost);
    drawText($('timeline'), 'timeline', t.cut
      ? 'The timeline is too long to show here; ' + command + ' < file writes it.\n'
      : t.timeline, t.lines, null, t.head);
  }

  // Each process's figures in an HTML table, sorted by the column chosen.
  function drawFigures(state) {
    const table = $('figures');
    const rows = state.table?.figures;
    // A heading pressed is drawn anew: the focus stays on it, without
    // scrolling to it.
    const focused = table.tHead.contains(doc.activeElement) ? doc.activeElement.dataset.key : null;
    let refocus = null;
    table.tHead.replaceChildren();
    table.tBodies[0].replaceChildren();
    table.hidden = !Array.isArray(rows);
    $('figures-note').textContent = state.table === null ? ''
      : Array.isArray(rows) ? 'Choose a heading to sort by it; again, to reverse.'
      : 'This table is laid out for sets of up to ' + state.vocabulary.figuresLimit + ' processes; ' +
        (state.results?.bursts ? 'the CSV holds every one.' : 'cpusched\'s table below holds every one.');
    if (!Array.isArray(rows)) return;
    const columns = cpuschedFigureColumns
      .filter(([key]) => (key !== 'priority' || rows[0]?.priority !== null) && (key !== 'io' || rows[0]?.io !== null))
      .map(([key, heading]) => [key, key === 'execution' && rows[0]?.io !== null ? 'CPU' : heading]);
    const { column, descending } = state.sort;
    const head = table.tHead.insertRow();
    for (const [key, heading] of columns) {
      const cell = doc.createElement('th');
      cell.scope = 'col';
      const button = doc.createElement('button');
      button.type = 'button';
      button.textContent = heading;
      button.dataset.key = key;
      button.addEventListener('click', () => actions.sort(key));
      cell.append(button);
      if (key === focused) refocus = button;
      if (key === column) cell.setAttribute('aria-sort', descending ? 'descending' : 'ascending');
      head.append(cell);
    }
    refocus?.focus({ preventScroll: true });
    const sorted = [...rows].sort((a, b) => (a[column] - b[column]) * (descending ? -1 : 1) || a.name - b.name);
    for (const row of sorted) {
      const line = table.tBodies[0].insertRow();
      // Reached by keyboard, a row at a time (the arrows move between them).
      line.dataset.name = String(row.name);
      line.tabIndex = line.rowIndex === 1 ? 0 : -1;
      for (const [key] of columns) {
        const cell = doc.createElement(key === 'name' ? 'th' : 'td');
        if (key === 'name') cell.scope = 'row';
        cell.textContent = key === 'name' ? 'P' + row.name : String(row[key]);
        line.append(cell);
      }
    }
  }

  // A process's row in the table of figures, and in the chart, while it
  // is hovered or focused in either.
  function drawHighlight(state) {
    for (const line of $('figures').tBodies[0].rows) {
      line.classList.toggle('highlighted', Number(line.dataset.name) === state.highlighted);
    }
  }

  function drawLines(state) {
    for (const [name, got] of Object.entries(state.lines)) {
      const shown = windows[name];
      if (shown === undefined || got.from !== shown.wanted) continue;
      fill(shown.view, got.text, got.names);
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
    // A policy's button pressed is drawn anew: the focus stays on it,
    // without scrolling to it.
    const focused = table.tBodies[0].contains(doc.activeElement) ? doc.activeElement.textContent : null;
    let refocus = null;
    table.tHead.replaceChildren();
    table.tBodies[0].replaceChildren();
    if (c === null) {
      $('comparison-note').textContent = state.results === null ? '' : 'Computing…';
      $('means').replaceChildren();
      return;
    }
    const head = table.tHead.insertRow();
    const header = c.columns;
    for (const column of header) {
      const cell = doc.createElement('th');
      cell.scope = 'col';
      cell.textContent = column;
      head.append(cell);
    }
    const cells = c.rows.map(cpuschedComparisonCells);
    const best = cpuschedBestCells(cells);
    c.rows.forEach((row, r) => {
      const line = table.tBodies[0].insertRow();
      const chosen = row.policy === state.results?.policy;
      line.classList.toggle('chosen', chosen);
      cells[r].forEach((text, column) => {
        const cell = doc.createElement(column === 0 ? 'th' : 'td');
        if (column === 0) {
          cell.scope = 'row';
          // Choosing a policy here chooses it above.
          const button = doc.createElement('button');
          button.type = 'button';
          button.textContent = text;
          button.setAttribute('aria-label', 'Choose ' + text);
          if (chosen) button.setAttribute('aria-current', 'true');
          button.addEventListener('click', () => actions.choose(text));
          cell.append(button);
          if (text === focused) refocus = button;
        } else {
          cell.textContent = text;
          if (row.whyNone !== undefined) cell.colSpan = header.length - 1; // why, across the figures' columns
          if (best.get(column) === text) {
            cell.className = 'best';
            const word = doc.createElement('span');
            word.className = 'best-word';
            word.textContent = '(best)';
            cell.append(word);
          }
        }
        line.append(cell);
      });
    });
    refocus?.focus({ preventScroll: true });
    drawMeans(c.columns, c.rows.filter((row) => row.whyNone === undefined));
    const stale = c.id !== state.job;
    $('comparison').classList.toggle('stale', stale);
    $('comparison-note').textContent = (!stale ? '' : state.busy ? 'Out of date: every policy is being compared again. '
      : 'Out of date: for the settings and input before. ') +
      cpuschedComparedSettings(state.policies, c) + '. ' +
      (c.switchCost === null ? '' : 'Only the policies that switch at a cost are compared, each switch costing ' +
        c.switchCost + '. ') + 'The least of each figure is marked best. Choose a policy to see it above.';
  }

  // A bar chart of the mean waiting, turnaround and response of every
  // policy, drawn from the comparison's cells under `columns`.
  function drawMeans(columns, rows) {
    const svgNs = 'http://www.w3.org/2000/svg';
    const make = (name, attributes, text) => {
      const element = doc.createElementNS(svgNs, name);
      for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, String(value));
      if (text !== undefined) element.textContent = text;
      return element;
    };
    const figures = [['mean waiting', '#1f77b4'], ['mean turnaround', '#ff7f0e'], ['mean response', '#2ca02c']];
    const at = figures.map(([name]) => {
      const column = columns.indexOf(name);
      if (column < 0) throw new Error('the comparison has no column ' + JSON.stringify(name));
      return column;
    });
    const means = rows.map((row) => at.map((column) => row.cells[column]));
    const largest = Math.max(1e-9, ...means.flat().map((mean) => (mean === '-' ? 0 : Number(mean))));
    // As wide as there is room for, up to 720 pixels: on a phone the key
    // goes a line a figure, above the bars.
    const room = Math.max(260, Math.min(720, $('means').clientWidth || 720));
    const label = 150;
    const width = room - 80;
    const stacked = room < 560;
    const key = stacked ? figures.length * 16 : 0;
    const bar = 12;
    const group = figures.length * bar + 10;
    const height = 30 + key + rows.length * group;
    const svg = make('svg', { viewBox: `0 0 ${room} ${height}`, width: room, height, role: 'img',
      'aria-labelledby': 'means-title' });
    svg.append(make('title', { id: 'means-title' }, 'Mean waiting, turnaround and response of every policy'));
    figures.forEach(([name, colour], f) => {
      const [x, y] = stacked ? [0, 6 + f * 16] : [label + f * 150, 6];
      svg.append(make('rect', { x, y, width: 10, height: 10, fill: colour }));
      svg.append(make('text', { x: x + 14, y: y + 9 }, name));
    });
    rows.forEach((row, r) => {
      const y = 26 + key + r * group;
      svg.append(make('text', { x: 0, y: y + group / 2 }, row.policy));
      figures.forEach(([name, colour], f) => {
        const mean = means[r][f];
        const length = mean === '-' ? 0 : (Number(mean) / largest) * (width - label);
        const rect = make('rect', { x: label, y: y + f * bar, width: Math.max(length, 0.5), height: bar - 2,
          fill: colour });
        rect.append(make('title', {}, row.policy + ', ' + name + ': ' + mean));
        svg.append(rect);
        svg.append(make('text', { x: label + length + 4, y: y + f * bar + bar - 3 }, mean));
      });
    });
    $('means').replaceChildren(svg);
  }

  // The chart once the steps are listed, where they are kept.
  function drawChartFrame(state) {
    const r = state.results;
    const t = state.timeline;
    if (r === null) return;
    const charted = t !== null && t.charted;
    for (const id of ['chart-frame', 'zoom-in', 'zoom-out', 'zoom-whole', 'chart-help', 'chart-legend']) {
      $(id).hidden = !charted;
    }
    $('chart-note').textContent = t === null ? (r.svg !== '' ? '' : 'Drawing…')
      : !charted ? 'No chart: the schedule has more steps than the page keeps (' + t.most + '); ' +
        'cpusched-trace --csv gives each process\'s figures.'
      : r.svg === '' ? 'The chart above draws the whole schedule; the SVG download and the step-through are for ' +
        'smaller ones: ' + r.chartRefusal + '.' : '';
  }

  function drawChart(state) {
    if (state.chart === null || state.results === null) return;
    const items = state.view;
    chart.draw({
      view: { t0: state.chart.t0, t1: state.chart.t1, items },
      processes: state.results.processes,
      time: state.results.svg !== '' ? state.time : null,
      highlighted: state.highlighted,
      vocabulary: state.vocabulary,
    });
    $('chart-selection').textContent = state.selected;
  }

  // Every policy's chart, stacked, for a set small enough; out of date
  // while the comparison is made again.
  function drawStacked(state) {
    const charts = state.charts?.charts ?? null;
    $('stacked').hidden = charts === null || state.results === null;
    $('stacked').classList.toggle('stale', state.charts !== null && state.charts.id !== state.job);
    if (!$('stacked').hidden) stacked.draw(charts, state.vocabulary);
  }

  function drawTime(state) {
    $('time').value = String(state.time);
    $('time-value').textContent = String(state.time);
  }

  // Who runs at a moment, in a sentence.
  function momentRunning(m) {
    if (m.running > 0) {
      return 'At ' + m.time + ', P' + m.running + ' runs, ' + m.left + ' left' +
        (m.quantumUsed >= 0 ? '; ' + m.quantumUsed + ' of its quantum of ' + m.quantum + ' used.' : '.');
    }
    if (m.idle || m.switching) {
      // Those that wait, but the one switched to.
      const others = m.waiting.filter(([name]) => name !== m.switchingTo).length;
      return 'At ' + m.time + ', the processor ' + (m.idle ? 'is idle'
        : 'switches to ' + (m.switchingTo > 0 ? 'P' + m.switchingTo : 'another process')) +
        (others > 0 ? ' while ' + others + ' waiting ' + (others === 1 ? 'process waits.' : 'processes wait.') : '.');
    }
    return 'At ' + m.time + ', every process has finished.';
  }

  // Who waits at a moment, in the order the policy ranks them, each with
  // its key.
  function momentWaiting(m) {
    return 'Ready, in the order they run next (' + m.key + '): ' + (m.waiting.length === 0 ? 'none'
      : m.waiting.map(([name, , key]) => 'P' + name + ' (' + key + ')').join(', '));
  }

  // The moment drawn: the processor with who runs on it (or what it
  // does), the ready processes as boxes in the order they run next, each
  // with its key, and around them who is in I/O, who has not arrived and
  // who has finished.  The same as the moment's lines, which are what a
  // screen reader reads.
  function drawQueue(state) {
    const m = state.moment;
    const queue = $('queue');
    queue.replaceChildren();
    if (m === null) return;
    const palette = state.vocabulary.palette;
    const most = 40; // boxes a group shows, the rest counted
    const box = (name, note) => {
      const item = doc.createElement('li');
      item.className = 'box';
      item.style.borderColor = palette[(name - 1) % palette.length];
      item.append('P' + name);
      if (note !== '') item.appendChild(doc.createElement('small')).textContent = note;
      return item;
    };
    const group = (title, names, note, className = '') => {
      const part = queue.appendChild(doc.createElement('div'));
      part.className = 'group ' + className;
      part.appendChild(doc.createElement('span')).textContent = title;
      const list = part.appendChild(doc.createElement(className === 'ready' ? 'ol' : 'ul'));
      names.slice(0, most).forEach((name, i) => list.append(box(name, note(i))));
      if (names.length > most) list.appendChild(doc.createElement('li')).textContent = '+' + (names.length - most);
      if (names.length === 0) list.appendChild(doc.createElement('li')).textContent = 'none';
      return part;
    };
    const cpu = m.running > 0 ? [m.running] : [];
    group('Processor', cpu, () => m.left + ' left', 'cpu').querySelector('li:not(.box)')
      ?.replaceChildren(m.idle ? 'idle' : m.switching ? 'switching' + (m.switchingTo ? ' to P' + m.switchingTo : '')
        : 'done');
    group('Ready (' + m.key + ')', m.waiting.map(([name]) => name), (i) => m.waiting[i][2], 'ready');
    if (state.results?.bursts) group('In I/O', m.away.map(([name]) => name), (i) => 'until ' + m.away[i][1]);
    group('Not arrived', m.arriving, () => '');
    group('Finished', m.finished, () => '');
  }

  function drawMoment(state) {
    const m = state.moment;
    if (m === null) {
      drawQueue(state);
      for (const id of ['moment-running', 'moment-event', 'moment-waiting', 'moment-away', 'moment-arriving',
        'moment-finished']) {
        $(id).textContent = '';
      }
      return;
    }
    const list = (items) => (items.length === 0 ? 'none' : items.join(', '));
    drawQueue(state);
    $('moment-running').textContent = momentRunning(m);
    $('moment-event').textContent = cpuschedMomentEvent(m);
    $('moment-waiting').textContent = momentWaiting(m);
    $('moment-away').textContent = state.results?.bursts
      ? 'In I/O: ' + list(m.away.map(([name, until]) => 'P' + name + ' until ' + until)) : '';
    $('moment-arriving').textContent = 'Not arrived yet: ' + list(m.arriving.map((name) => 'P' + name));
    $('moment-finished').textContent = 'Finished: ' + list(m.finished.map((name) => 'P' + name));
  }

  // The exercise: the figures hidden, a box for each answer, the set and
  // what to work out said above them.
  function drawExercise(state) {
    doc.body.toggleAttribute('data-exercise', state.exercise);
    $('practise').checked = state.exercise;
    $('exercise').hidden = !state.exercise;
    if (!state.exercise) return;
    const r = state.results;
    const figures = state.table?.figures;
    const chosen = state.policies.find((policy) => policy.name === r?.policy.split(':')[0]);
    $('exercise-task').textContent = r === null ? '' : runSettings(state) + ' ' + (chosen?.rule ?? '') +
      ' Work out when each process finishes; and, if you like, its waiting and turnaround times, the means and ' +
      'the schedule. Then check.';
    $('exercise-ties').textContent = exerciseTies(state, chosen);
    // With bursts, the set is worked from its bursts, which the process
    // table holds for a set it shows.
    const unshown = r?.bursts && Array.isArray(figures) && !(Array.isArray(state.rows) &&
      state.rows.length === figures.length);
    $('exercise-refusal').textContent = state.table === null ? ''
      : !Array.isArray(figures) ? 'An exercise takes a set of at most ' + state.vocabulary.figuresLimit + ' processes.'
      : unshown ? 'An exercise with bursts takes a set the process table shows.' : '';
    const table = $('answers');
    table.tHead.replaceChildren();
    table.tBodies[0].replaceChildren();
    // Only the figures of the run asked for, whole: not while it runs.
    const current = Array.isArray(figures) && !state.busy && state.results?.id === state.job;
    for (const button of ['check', 'show-answers', 'print-sheet', 'print-key']) $(button).disabled = !current;
    if (!Array.isArray(figures) || unshown) return;
    const given = givenColumns(state, figures);
    const head = table.tHead.insertRow();
    for (const heading of ['Process', ...given.map(([heading]) => heading), 'Finish', 'Waiting', 'Turnaround']) {
      const cell = doc.createElement('th');
      cell.scope = 'col';
      cell.textContent = heading;
      head.append(cell);
    }
    figures.forEach((row, i) => {
      const line = table.tBodies[0].insertRow();
      const name = doc.createElement('th');
      name.scope = 'row';
      name.textContent = 'P' + row.name;
      line.append(name);
      for (const [, value] of given) line.insertCell().textContent = value(row, i);
      for (const figure of ['finish', 'waiting', 'turnaround']) {
        const cell = line.insertCell();
        const input = doc.createElement('input');
        const answer = figure + '-' + row.name;
        Object.assign(input, { id: answer, size: 6 });
        input.dataset.answer = answer;
        input.setAttribute('inputmode', 'numeric');
        input.setAttribute('aria-label', 'P' + row.name + ', ' + figure);
        input.setAttribute('aria-describedby', answer + '-mark');
        const mark = doc.createElement('span');
        mark.id = answer + '-mark';
        mark.className = 'mark';
        cell.append(input, mark);
      }
    });
    drawMarks(state);
  }

  // How the policy breaks ties; under cpusched's rule, whose table's order
  // settles them, that order, since the table is hidden.
  function exerciseTies(state, chosen) {
    const order = chosen?.name === 'cpusched' && Array.isArray(state.table?.names)
      ? state.table.names.filter((name) => name !== '' && name !== null).map((name) => 'P' + String(name).replace(/^P/, ''))
      : [];
    return (chosen?.ties ?? '') + (order.length > 1 ? ' Here it lists the processes in this order: ' +
      order.join(', ') + '.' : '');
  }

  // The set's own columns beside each process, as the exercise shows them:
  // [heading, (figure row, index) => text].  With bursts, the bursts as
  // the process table holds them, where it holds this set.
  function givenColumns(state, figures) {
    const rows = Array.isArray(state.rows) && state.rows.length === figures.length ? state.rows : null;
    return [
      ['Arrival', (row) => String(row.arrival)],
      figures[0]?.io !== null && rows !== null ? ['Bursts', (row, i) => rows[i][1]]
        : ['Execution', (row) => String(row.execution)],
      ...(figures[0]?.priority !== null ? [['Priority', (row) => String(row.priority)]] : []),
    ];
  }

  // The true answer of each box, as text, by the box's name.
  function trueAnswers(state) {
    const answers = {};
    for (const row of state.table.figures) {
      for (const figure of ['finish', 'waiting', 'turnaround']) answers[figure + '-' + row.name] = String(row[figure]);
    }
    answers['mean-waiting'] = cpuschedExercise.figure(state.results.summary, 'mean waiting');
    answers['mean-turnaround'] = cpuschedExercise.figure(state.results.summary, 'mean turnaround');
    answers.steps = state.timeline?.timeline ? cpuschedExercise.written(state.timeline.timeline) : null;
    return answers;
  }

  // The answers typed, each marked once checked, with the true ones beside
  // them once shown; the score; and where a schedule leaves the true one,
  // why the policy runs what it does there, as the core tells that moment.
  function drawMarks(state) {
    if (!state.exercise) return;
    const figures = state.table?.figures;
    const shown = state.revealed && Array.isArray(figures) && state.results !== null ? trueAnswers(state) : {};
    for (const input of doc.querySelectorAll('#exercise [data-answer]')) {
      const name = input.dataset.answer;
      const text = state.answers[name] ?? '';
      if (input.value !== text) input.value = text;
      const right = state.marks?.fields[name];
      if (right === false) input.setAttribute('aria-invalid', 'true');
      else input.removeAttribute('aria-invalid');
      if (name === 'steps') continue;
      const mark = $(name + '-mark');
      mark.className = 'mark' + (right === true ? ' right' : right === false ? ' wrong' : '');
      mark.textContent = [right === true ? 'right' : right === false ? 'wrong' : '',
        shown[name] !== undefined ? 'answer: ' + shown[name] : ''].filter((part) => part !== '').join('; ');
    }
    const m = state.marks;
    $('score').textContent = m === null ? '' : m.right + ' of ' + m.of + ' right.';
    const steps = m?.steps ?? null;
    let said = '';
    if (steps?.right === true) said = 'The schedule is right.';
    else if (steps?.error !== undefined) said = 'The schedule: ' + steps.error + '.';
    else if (steps?.unchecked) said = 'This schedule is too long to check here.';
    else if (steps !== null) {
      const who = (name) => (name === 0 ? 'no process' : 'P' + name);
      said = 'The schedule leaves the true one at ' + steps.at + ': yours runs ' + who(steps.got) + ' there, ' +
        'the policy ' + who(steps.want) + '.';
      const moment = state.moment;
      if (moment !== null && moment.time === steps.at) {
        said += ' ' + [momentRunning(moment), cpuschedMomentEvent(moment), momentWaiting(moment)]
          .filter((part) => part !== '').join(' ');
      }
    }
    if (shown.steps) said += (said === '' ? '' : ' ') + 'The schedule: ' + shown.steps.split('\n').join(', ') + '.';
    $('steps-mark').textContent = said;
    $('steps-mark').className = 'mark' + (steps === null || steps.unchecked ? '' : steps.right ? ' right' : ' wrong');
  }

  // What prints: the exercise's sheet (the set, the settings, the rule
  // and its ties, an empty table and an empty time axis that runs past
  // the schedule's end without marking it) and, apart, its answer key.
  function drawSheets(state) {
    const sheet = $('sheet');
    const key = $('answer-key');
    sheet.replaceChildren();
    key.replaceChildren();
    const figures = state.table?.figures;
    if (!state.exercise || !Array.isArray(figures) || state.results === null) return;
    const chosen = state.policies.find((policy) => policy.name === state.results.policy.split(':')[0]);
    const paragraph = (into, text) => into.appendChild(doc.createElement('p')).append(text);
    const table = (into, headings, rows) => {
      const t = into.appendChild(doc.createElement('table'));
      const head = t.createTHead().insertRow();
      for (const heading of headings) head.appendChild(doc.createElement('th')).textContent = heading;
      const body = t.createTBody();
      for (const row of rows) {
        const line = body.insertRow();
        for (const text of row) line.insertCell().textContent = text;
      }
    };
    const given = givenColumns(state, figures);
    const headings = ['Process', ...given.map(([heading]) => heading), 'Finish', 'Waiting', 'Turnaround'];
    const setOf = (row, i) => ['P' + row.name, ...given.map(([, value]) => value(row, i))];
    sheet.appendChild(doc.createElement('h2')).textContent = 'Exercise';
    paragraph(sheet, runSettings(state) + ' ' + (chosen?.rule ?? ''));
    paragraph(sheet, exerciseTies(state, chosen));
    table(sheet, headings, figures.map((row, i) => [...setOf(row, i), '', '', '']));
    paragraph(sheet, 'Mean waiting: ______');
    paragraph(sheet, 'Mean turnaround: ______');
    sheet.append(timeAxis(state.results.makespan));
    const answers = trueAnswers(state);
    key.appendChild(doc.createElement('h2')).textContent = 'Answer key';
    paragraph(key, runSettings(state));
    table(key, headings, figures.map((row, i) => [...setOf(row, i), String(row.finish), String(row.waiting),
      String(row.turnaround)]));
    paragraph(key, 'Mean waiting: ' + answers['mean-waiting']);
    paragraph(key, 'Mean turnaround: ' + answers['mean-turnaround']);
    if (answers.steps) paragraph(key, 'Schedule: ' + answers.steps.split('\n').join(', ') + '.');
  }

  // An empty time axis from 0 to past `end`, in whole steps, for a
  // schedule to be drawn on by hand.
  function timeAxis(end) {
    const svgNs = 'http://www.w3.org/2000/svg';
    let step = 1;
    for (const next of [2, 5, 10, 20, 50, 100, 200, 500, 1000]) if ((end + 1) / step > 40) step = next;
    if ((end + 1) / step > 40) step = 10 ** Math.ceil(Math.log10((end + 1) / 40));
    const last = (Math.floor(end / step) + 2) * step;
    const width = 700;
    const x = (t) => 10 + (t / last) * (width - 20);
    const svg = doc.createElementNS(svgNs, 'svg');
    svg.setAttribute('viewBox', '0 0 ' + width + ' 130');
    svg.setAttribute('width', '100%');
    svg.setAttribute('role', 'img');
    svg.setAttribute('aria-label', 'An empty time axis from 0 to ' + last);
    const line = (x1, y1, x2, y2) => {
      const l = svg.appendChild(doc.createElementNS(svgNs, 'line'));
      Object.entries({ x1, y1, x2, y2, stroke: '#000' }).forEach(([name, value]) => l.setAttribute(name, value));
    };
    line(x(0), 100, x(last), 100);
    for (let t = 0; t <= last; t += step) {
      line(x(t), 20, x(t), 105);
      const label = svg.appendChild(doc.createElementNS(svgNs, 'text'));
      label.setAttribute('x', x(t));
      label.setAttribute('y', 122);
      label.setAttribute('text-anchor', 'middle');
      label.setAttribute('font-size', '11');
      label.textContent = String(t);
    }
    return svg;
  }

  // While it plays, the moment is not read out at every step.
  function drawPlaying(state) {
    $('play').textContent = state.playing ? 'Pause' : 'Play';
    $('moment-running').setAttribute('aria-live', state.playing ? 'off' : 'polite');
  }

  // Each view with the fields it draws from, in the order they draw.
  const views = [
    [drawReady, ['coreReady', 'workerReady']],
    [drawWork, ['busy', 'progress']],
    [drawMessage, ['message']],
    [drawNotice, ['notice']],
    [drawFields, ['priorities', 'bursts']],
    [drawPolicies, ['policies', 'priorities', 'bursts']],
    [drawPolicy, ['policies', 'priorities', 'bursts', 'policy']],
    [drawSettings, ['policies', 'policy', 'settingRefusals', 'settingTakers', 'boostRefusal']],
    [drawRandom, ['randomRefusal', 'priorities', 'bursts']],
    [drawCost, ['policies', 'policy', 'costRefusal']],
    [drawOpened, ['opened']],
    [drawExample, ['example', 'asked', 'exercise']],
    [drawRows, ['rows', 'priorities', 'bursts']],
    [drawResults, ['results', 'exercise']],
    [drawStale, ['results', 'timeline', 'job', 'busy', 'cancelled']],
    [drawTable, ['results', 'table']],
    [drawTimeline, ['results', 'timeline']],
    [drawChartFrame, ['results', 'timeline']],
    [drawFigures, ['results', 'table', 'sort']],
    [drawLines, ['lines']],
    [drawComparison, ['results', 'comparison', 'job', 'busy']],
    [drawStacked, ['results', 'charts', 'job']],
    [drawTime, ['time', 'results']],
    [drawChart, ['chart', 'view', 'time', 'results', 'selected', 'highlighted']],
    [drawHighlight, ['highlighted', 'table', 'sort']],
    [drawMoment, ['moment']],
    [drawPlaying, ['playing']],
    [drawExercise, ['exercise', 'results', 'table', 'rows', 'policies', 'busy', 'job']],
    [drawMarks, ['answers', 'marks', 'revealed', 'moment', 'timeline']],
    [drawSheets, ['exercise', 'results', 'table', 'timeline', 'rows']],
  ];
  return (state, before) => {
    for (const [draw, names] of views) {
      if (changed(state, before, ...names)) draw(state);
    }
  };
}
