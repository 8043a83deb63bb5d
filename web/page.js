// The page's wiring: what a person does becomes a change of the page's
// state (state.js) or a message to the worker (protocol.js), each reply
// from the worker a change of state, and the views (views.js) draw the
// state.  Nothing here computes a figure: the core does, in the worker
// (worker.js) for the results and in the page's own copy for what must
// answer at once (the process table's rows, a quantum's or a switching
// cost's refusal, a random set, the policies).  Both start from the core's one text (sources.js).
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const processes = $('processes');
  const state = cpuschedState(cpuschedViews(document,
    { lines: askLines, editRows, rowsLeft, sort, choose, zoom, pan, seek, highlight }));
  let core = null; // the page's copy of the core, once started
  let player = null; // the step-through's timer while it plays
  let rerun = 0; // the run asked for again after a worker failed answering no message

  // The windows of long texts but that of `name`, which is written anew.
  const without = (lines, name) => Object.fromEntries(Object.entries(lines).filter(([key]) => key !== name));

  // Replies about the run asked for last; others are dropped.
  const current = (handle) => (reply) => {
    if (reply.id === state.get().job) handle(reply);
  };
  const say = (text, error) => ({ message: { text, error } });
  const link = cpuschedLink(cpuschedSources, {
    ready() {
      state.change({ workerReady: true });
    },
    progress: current((reply) => state.change({ progress: { stage: reply.stage, fraction: reply.fraction } })),
    results: current((reply) => {
      // The settings the results were computed under, as asked.
      state.change({
        results: { ...reply, asked: state.get().asked },
        time: Math.min(state.get().time, reply.makespan),
        chart: null,
        view: null,
        selected: '',
        // Numbers left over are most often a set typed without its count.
        ...say(reply.unread === 0 ? '' : reply.unread + (reply.unread === 1 ? ' word' : ' words') +
          ' after the last number needed ' + (reply.unread === 1 ? 'is' : 'are') + ' not read, as cpusched ' +
          'leaves them: the first number is the count of processes, here ' + reply.processes + '.', false),
      });
      if (reply.svg !== '') askMoment();
    }),
    view: current((reply) => {
      viewing = null;
      state.change({ view: reply });
      const { chart } = state.get();
      if (chart !== null && (chart.t0 !== reply.t0 || chart.t1 !== reply.t1 || reply.pixels !== pixels())) askView();
    }),
    table: current((reply) => state.change({ table: reply, lines: without(state.get().lines, 'table') })),
    timeline: current((reply) => {
      const { results, lines } = state.get();
      state.change({
        timeline: reply, lines: without(lines, 'timeline'),
        chart: reply.charted ? { t0: 0, t1: Math.max(1, results.makespan) } : null,
      });
      askView();
    }),
    comparison: current((reply) => state.change({ comparison: reply, busy: false, progress: null })),
    charts: current((reply) => state.change({ charts: reply })),
    lines: current((reply) => state.change({ lines: { ...state.get().lines, [reply.name]: reply } })),
    download: current((reply) => save(reply.name, reply.blob)),
    event: current((reply) => {
      if (reply.time !== null) setTime(reply.time);
    }),
    moment: current((reply) => {
      const asked = momentFor;
      momentFor = null;
      state.change({ moment: reply });
      if (asked !== null && state.get().time !== asked.time) askMoment();
    }),
    // A run refused leaves the results of an earlier input on screen, out
    // of date, while the input is mended.
    error: current((reply) => state.change({
      ...(reply.answers === 'run' ? { busy: false, progress: null } : {}),
      ...say(reply.message, true),
    })),
    // The worker is gone, and the session its results were read from
    // with it.  A failure answering an earlier run says nothing of the
    // input on screen: a fresh worker runs that again.
    failed(reply) {
      stopPlaying();
      link.restart();
      // Nor does one that fails answering no message (warming up, between
      // runs): the input on screen is computed again by a fresh worker,
      // which does not warm up, once; failing again, it is the input's.
      const job = state.get().job;
      const unasked = reply.id === undefined && rerun !== job;
      if (unasked || (reply.id !== undefined && reply.id !== job)) {
        state.change({ busy: false });
        compute('none');
        if (unasked) rerun = state.get().job;
        return;
      }
      state.change({
        ...cpuschedNoRun(),
        ...say('The page could not finish (' + reply.message + '); cpusched-trace on the command line ' +
          'takes any input.', true),
      });
    },
  }, unable);

  // The core cannot start in this browser, in the page or in a worker:
  // nothing is computed, and the page says where to compute instead.
  function unable(why) {
    stopPlaying();
    const cause = typeof WebAssembly === 'undefined' ? 'it does not run WebAssembly' : 'the core did not start: ' + why;
    state.change({
      ...cpuschedNoRun(),
      unable: true,
      ...say('The page cannot compute in this browser (' + cause + '); cpusched and cpusched-trace on the command ' +
        'line compute the same.', true),
    });
  }

  function chosenPolicy() {
    return state.get().policies.find((policy) => policy.name === state.get().policy);
  }

  // The boxes of the policies' parameters, one a parameter by its name
  // ("Quantum", "Quanta"), each with its declared setting, and a Boost box
  // where a policy boosts: made from what the core declares, beside the
  // policy, each with its note for a refusal.
  let parameters = []; // [{name, form, range, compareText}], one a name, in the table's order
  function makeSettingBoxes(policies) {
    parameters = [];
    for (const { parameter } of policies) {
      if (parameter !== null && !parameters.some((known) => known.name === parameter.name)) parameters.push(parameter);
    }
    const boxes = [];
    const notes = [];
    const box = (name, label, value, size) => {
      const title = document.createElement('label');
      title.htmlFor = name;
      title.textContent = label;
      const input = document.createElement('input');
      Object.assign(input, { id: name, type: 'text', value, size });
      input.setAttribute('inputmode', 'numeric');
      input.setAttribute('aria-describedby', name + '-note');
      input.addEventListener('input', () => compute());
      const note = document.createElement('span');
      note.id = name + '-note';
      note.setAttribute('aria-live', 'polite');
      const pair = document.createElement('span');
      pair.className = 'setting';
      pair.append(title, input);
      boxes.push(pair);
      notes.push(note);
    };
    for (const parameter of parameters) {
      box(parameter.name, parameter.name.charAt(0).toUpperCase() + parameter.name.slice(1), parameter.compareText,
        Math.max(6, parameter.compareText.length + 4));
    }
    if (policies.some((policy) => policy.boosts)) box('boost', 'Boost', '', 6);
    $('settings').replaceChildren(...boxes);
    $('setting-notes').replaceChildren(...notes.flatMap((note, i) => (i === 0 ? [note] : [document.createTextNode('; '), note])));
  }

  // Each parameter's setting in its box, by its name.
  function settings() {
    return Object.fromEntries(parameters.map(({ name }) => [name, $(name).value.trim()]));
  }

  // The boost in its box, if there is one: null when it is empty.
  function boost() {
    const box = $('boost');
    return box === null || box.value.trim() === '' ? null : box.value.trim();
  }

  // The switching cost in its box, for a policy that takes one: null when
  // the box is empty.
  function switchCost() {
    const text = $('switch-cost').value.trim();
    return chosenPolicy().switchesAtACost && text !== '' ? text : null;
  }

  // Runs the input under the chosen policy, dropping the run under way
  // (and its worker) if there is one; the last results stay on screen,
  // out of date, until the new ones replace them.  A quantum or a
  // switching cost that is none is said beside its box, by the page's copy
  // of the core, and nothing runs: the last results stay, out of date,
  // while the box is mended, so that a value typed through does not wipe
  // them; once that copy has failed, the worker's core says it instead.
  // An empty input is said to be one, and a refusal of the process table's
  // cells (state.cellsRefusal, kept until the table or the text box is
  // mended) is said as it is, the text box left as it was.
  //
  // The settings and the input go into the address (address.js): a
  // change a person commits to (`how` 'push': a policy, an example, a
  // file, a random set) adds an entry to the history, typing ('replace')
  // replaces the current one, and one read from the address ('none')
  // leaves it.
  function compute(how = 'replace') {
    const before = state.get();
    // Before the policies are known, the input is computed once they are;
    // where the core cannot run, never.
    if (!before.coreReady || before.unable) return;
    if (before.busy) link.restart();
    viewing = null;
    stopPlaying();
    const job = before.job + 1;
    const asked = {
      policy: before.policy,
      settings: settings(),
      switchCost: switchCost(),
      boost: boost(),
      priorities: before.priorities,
      bursts: before.bursts,
    };
    const refusal = (check, text) => {
      if (core === null) return '';
      try {
        return check(text);
      } catch {
        core = null; // an abort leaves it in no state to go on
        return '';
      }
    };
    const costRefusal = asked.switchCost !== null ? refusal((text) => core.costRefusal(text), asked.switchCost) : '';
    const settingRefusals = Object.fromEntries(Object.entries(asked.settings)
      .map(([name, text]) => [name, refusal((checked) => core.settingRefusal(name, checked, asked.policy), text)]));
    const boostRefusal = asked.boost !== null ? refusal((text) => core.boostRefusal(text), asked.boost) : '';
    // A parameter's text may suit only some of the policies that take it
    // ("2^i": feedback's); the others are compared under their own.
    const settingTakers = Object.fromEntries(Object.entries(asked.settings).map(([name, text]) => [name,
      before.policies.filter((policy) => policy.parameter?.name === name &&
        refusal((checked) => core.settingRefusal(name, checked, policy.name), text) === '').map(({ name }) => name)]));
    const { cellsRefusal } = before;
    const empty = before.opened === null && processes.value.trim() === '';
    const runs = !empty && cellsRefusal === '' && costRefusal === '' && boostRefusal === '' &&
      Object.values(settingRefusals).every((why) => why === '');
    const message = cellsRefusal !== '' ? say(cellsRefusal + '.', true)
      : empty ? say('The input is empty: type the processes, or choose an example, a random set or ' +
      'a file.', true) : say(runs ? 'Computing…' : '', false);
    state.change({
      ...cpuschedNewRun(before), job, asked, costRefusal, settingRefusals, settingTakers, boostRefusal, busy: runs,
      cancelled: false,
      ...message,
      // An exercise's answers are those typed for these settings and input,
      // once they can be computed; till then, those on screen stay.
      ...(before.exercise && runs ? { answers: storedAnswers(asked), marks: null, revealed: false } : {}),
    });
    if (how !== 'none') {
      remember(how === 'push', asked);
      if (before.notice !== '') state.change({ notice: '' });
    }
    if (!runs) return;
    // An opened file goes as it is, a handle the worker reads itself.
    const input = before.opened !== null ? before.opened.file : new TextEncoder().encode(processes.value).buffer;
    link.send('run', job, { input, ...asked }, before.opened !== null ? [] : [input]);
  }

  // The address of the settings and input asked for; practising or not.
  function address(asked, exercise, time = null) {
    return cpuschedAddress.encode({
      ...asked, switchCost: $('switch-cost').value.trim() === '' ? null : $('switch-cost').value.trim(), boost: boost(),
      input: state.get().opened === null ? processes.value : null, random: state.get().random, exercise, time,
    });
  }

  function remember(push, asked) {
    const { time, exercise } = state.get();
    const fragment = address(asked, exercise, time === 0 ? null : time);
    if (fragment === location.hash) return;
    try {
      history[push ? 'pushState' : 'replaceState'](null, '', fragment);
    } catch {
      // A page opened from disk in a browser that keeps no history for it.
    }
  }

  // The settings and input of an address (see address.js), as if a
  // person had made them, without a new entry in the history.
  function follow(settings) {
    const before = state.get();
    const known = (name) => before.policies.find((policy) => policy.name === name);
    let policy = known(settings.policy) !== undefined ? settings.policy : before.policies[0].name;
    if (!settings.priorities && known(policy).needsPriorities) policy = before.policies[0].name;
    if (settings.bursts && !known(policy).takesBursts) policy = firstTakingBursts(settings.priorities);
    for (const [name, text] of Object.entries(settings.settings)) {
      if ($(name) !== null && parameters.some((parameter) => parameter.name === name)) $(name).value = text;
    }
    $('switch-cost').value = settings.switchCost ?? '';
    if ($('boost') !== null) $('boost').value = settings.boost ?? '';
    state.change({ priorities: settings.priorities, bursts: settings.bursts, policy, example: null, random: null,
      opened: null, exercise: settings.exercise, time: settings.time ?? 0 });
    if (settings.random !== null) {
      const r = settings.random;
      for (const [id, value] of [['count', r.count], ['arrival-low', r.arrivalLow], ['arrival-high', r.arrivalHigh],
        ['execution-low', r.executionLow], ['execution-high', r.executionHigh], ['bursts-low', r.burstsLow],
        ['bursts-high', r.burstsHigh], ['io-low', r.ioLow], ['io-high', r.ioHigh], ['priority-low', r.priorityLow],
        ['priority-high', r.priorityHigh], ['key', r.key]]) {
        if (value !== null) $('random-' + id).value = value;
      }
      randomSet('none');
      return;
    }
    processes.value = settings.input ?? '';
    // An example's text is that example again.
    const example = examples.find((known) => cpuschedExamples[known.file] === processes.value &&
      (known.priorities === true) === settings.priorities && (known.bursts === true) === settings.bursts);
    if (example !== undefined) state.change({ example: exampleState(example) });
    showRows();
    compute('none');
    if (settings.inputTooLong) {
      state.change({ notice: 'The link holds the settings but not the input, which was too long for it: open the ' +
        'file or paste the input again.' });
    }
  }

  // What the run had answered, and the results before it, stay, out of
  // date (the fresh worker holds none of them), and the page offers to
  // compute the settings asked for again.
  function cancel() {
    if (!state.get().busy) return;
    stopPlaying();
    link.restart();
    state.change({ busy: false, progress: null, cancelled: true, job: state.get().job + 1, ...say('Cancelled.', false) });
    $('compute-again').focus();
  }

  // Results from a run before the one asked for, while nothing runs (a
  // setting or the input refused, or the run cancelled): the worker's
  // session is not theirs, so nothing more is asked about them.
  function held() {
    const { results, job, busy } = state.get();
    return results !== null && results.id !== job && !busy;
  }

  // The table of each process's figures sorted by `column`: again by the
  // same column, the other way.
  function sort(column) {
    const { sort: before } = state.get();
    state.change({ sort: { column, descending: before.column === column ? !before.descending : false } });
  }

  // A process's rows in the chart and the table of figures stand out.
  function highlight(name) {
    if (state.get().highlighted !== name) state.change({ highlighted: name });
  }
  const figureRow = (target) => target.closest?.('#figures tbody tr');
  $('figures').addEventListener('pointerover', (event) => highlight(Number(figureRow(event.target)?.dataset.name ?? 0)));
  $('figures').addEventListener('pointerleave', () => highlight(0));
  $('figures').addEventListener('focusin', (event) => highlight(Number(figureRow(event.target)?.dataset.name ?? 0)));
  $('figures').addEventListener('focusout', (event) => {
    if (!$('figures').contains(event.relatedTarget)) highlight(0);
  });
  // The arrows move the focus between the rows, which take it one at a time.
  $('figures').addEventListener('keydown', (event) => {
    const from = figureRow(event.target);
    const to = { ArrowDown: from?.nextElementSibling, ArrowUp: from?.previousElementSibling,
      Home: from?.parentElement.firstElementChild, End: from?.parentElement.lastElementChild }[event.key];
    if (!to) return;
    event.preventDefault();
    from.tabIndex = -1;
    to.tabIndex = 0;
    to.focus();
  });

  // A policy chosen in the comparison is chosen above.
  function choose(policy) {
    const at = policy.indexOf(':');
    const name = at < 0 ? policy : policy.slice(0, at);
    const chosen = state.get().policies.find((known) => known.name === name);
    if (chosen === undefined) return;
    if (at >= 0 && chosen.parameter !== null) $(chosen.parameter.name).value = policy.slice(at + 1);
    state.change({ policy: name });
    compute('push');
  }

  // The chart: the time in view changes at once, and the core is asked
  // what happened in it, one question at a time (the latest range once
  // the last answer is in), so that zooming never queues up answers.
  let viewing = null; // the range asked for, while the core answers
  const pixels = () => Math.max(1, Math.round($('chart').clientWidth - 68));
  function askView() {
    // Only the chart of the run asked for last: the worker's session is
    // that run's.
    const { chart, job, timeline } = state.get();
    if (chart === null || viewing !== null || timeline?.id !== job) return;
    viewing = chart;
    link.send('view', job, { t0: chart.t0, t1: chart.t1, pixels: pixels() });
  }

  // The range in view, `t0` to `t0 + span`, kept within the schedule and
  // no narrower than a few units.
  function showRange(t0, span) {
    if (held()) return;
    const { results } = state.get();
    const end = Math.max(1, results.makespan);
    const width = Math.min(end, Math.max(span, Math.min(end, 8)));
    const from = Math.min(Math.max(0, t0), end - width);
    state.change({ chart: { t0: from, t1: from + width } });
    askView();
  }

  // Zooms by `factor` around the time `around` (the middle when not
  // given); a factor of 0 shows the whole schedule.
  function zoom(factor, around) {
    const { chart, results } = state.get();
    if (chart === null) return;
    if (factor === 0) {
      showRange(0, results.makespan);
      return;
    }
    const at = around ?? (chart.t0 + chart.t1) / 2;
    showRange(at - (at - chart.t0) / factor, (chart.t1 - chart.t0) / factor);
  }

  function pan(by) {
    const { chart } = state.get();
    if (chart !== null) showRange(chart.t0 + by, chart.t1 - chart.t0);
  }

  // A click on the chart: the time cursor goes there, and what was under
  // the pointer is said.
  function seek(time, what) {
    const { results } = state.get();
    if (results === null) return;
    state.change({ selected: what === '' ? '' : 'Chosen: ' + what + '.' });
    if (results.svg !== '') setTime(Math.min(Math.max(0, time), results.makespan));
  }

  function askLines(name, from, to) {
    if (held()) return;
    link.send('lines', state.get().job, { name, from, to });
  }

  // The moment at the cursor, one question at a time (the latest time
  // once the last answer is in), so that playing never queues up answers.
  let momentFor = null; // {job, time} asked, while the core answers
  function askMoment() {
    if (held()) return;
    const { job, time } = state.get();
    if (momentFor?.job === job) return;
    momentFor = { job, time };
    link.send('moment', job, { time });
  }

  // The time cursor moves; the address keeps it (but while it plays).
  function setTime(time) {
    state.change({ time });
    askMoment();
    if (player === null && state.get().asked !== null) remember(false, state.get().asked);
  }

  // The cursor to the event before or after it (see Session.event).
  function stepEvent(forward) {
    if (held() || state.get().results === null) return;
    stopPlaying();
    link.send('event', state.get().job, { time: state.get().time, forward });
  }

  function stopPlaying() {
    const stopped = player !== null;
    if (stopped) clearInterval(player);
    player = null;
    if (state.get().playing) state.change({ playing: false });
    if (stopped && state.get().asked !== null) remember(false, state.get().asked);
  }

  // Moves the time cursor on at the chosen speed, to the schedule's end.
  function play() {
    if (player !== null) {
      stopPlaying();
      return;
    }
    if (held()) return;
    const end = state.get().results.makespan;
    if (state.get().time >= end) setTime(0);
    let last = performance.now();
    let carried = 0;
    player = setInterval(() => {
      const now = performance.now();
      carried += ((now - last) / 1000) * Number($('speed').value);
      last = now;
      const whole = Math.floor(carried);
      if (whole === 0) return;
      carried -= whole;
      setTime(Math.min(state.get().time + whole, end));
      if (state.get().time >= end) stopPlaying();
    }, 50);
    state.change({ playing: true });
  }

  // A download the worker has written.
  function save(name, blob) {
    if (name === 'table') {
      blob.text()
        .then((text) => navigator.clipboard.writeText(text))
        .then(() => state.change(say('The table is copied.', false)))
        .catch(() => download('table.txt', blob));
      return;
    }
    download({ csv: 'processes.csv', 'csv-bursts': 'bursts.csv', timeline: 'timeline.txt' }[name], blob);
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

  // The process table from the text, as the core reads it; while the core
  // refuses the text, the table shows no set but says that it waits, so
  // that it never shows one the text box does not hold.  The page's copy of the core reads
  // no more text than the largest set the table edits can take, so that
  // typing in a large one does not wait on it; a larger one is edited as
  // text, as is any once that copy has failed.
  const mostText = 64 * 1024;
  function showRows() {
    // The text box is the input again: nothing waits for the table.
    if (state.get().cellsRefusal !== '') state.change({ cellsRefusal: '' });
    if (state.get().opened !== null || processes.value.length > mostText) {
      state.change({ rows: 'large' });
      return;
    }
    if (processes.value.trim() === '') {
      state.change({ rows: [] });
      return;
    }
    // Before the core has started, the rows wait for it; once the page's
    // copy of it has failed, the set is edited as text.
    if (core === null) {
      if (state.get().coreReady) state.change({ rows: 'large' });
      return;
    }
    let rows = null;
    try {
      rows = core.processRows(processes.value, state.get().priorities, state.get().bursts);
    } catch {
      core = null; // an abort leaves it in no state to go on
      rows = 'large';
    }
    state.change({ rows: rows === null ? 'refused' : rows });
  }

  // The text of a set of processes as the process table holds them, as
  // the core writes it: {text}, or {error, rows} for rows whose bursts
  // would be misread (see processText in core_bindings.cpp); null once the
  // page's copy of the core has failed.
  function textOf(rows) {
    if (core === null) return null;
    try {
      return core.processText(rows.map((row) => row.map(String)), state.get().bursts);
    } catch {
      core = null; // an abort leaves it in no state to go on
      return null;
    }
  }

  // The first policy that follows bursts, among those the input allows
  // (before the policies are known, the one chosen).
  function firstTakingBursts(priorities) {
    const { policies, policy } = state.get();
    return policies.find((known) => known.takesBursts && (priorities || !known.needsPriorities))?.name ?? policy;
  }

  // The text box read anew as another kind of set: text the core reads as
  // it was is rewritten by the core for the new reading (see reshapedText
  // in core_bindings.cpp), and is no longer the example or random set it
  // was.  Then the process table is made from it, and it is computed.
  function readAs(priorities, bursts, policy) {
    const before = state.get();
    if (core !== null && before.opened === null && processes.value.length <= mostText && processes.value.trim() !== '') {
      try {
        const text = core.reshapedText(processes.value, before.priorities, before.bursts, priorities, bursts);
        if (text !== null) processes.value = text;
      } catch {
        core = null; // an abort leaves it in no state to go on
      }
    }
    state.change({ priorities, bursts, policy, example: null, random: null });
    showRows();
    compute('push');
  }

  // Bursts turned on or off: each process's execution becomes its one CPU
  // burst, or its CPU time becomes its execution, its I/O dropped.
  // cpusched's rule, which has none for I/O, gives way to the first policy
  // that has.
  function setBursts(bursts) {
    const before = state.get();
    readAs(before.priorities, bursts,
      !bursts || chosenPolicy()?.takesBursts ? before.policy : firstTakingBursts(before.priorities));
  }

  // Priorities turned on or off: the input is read anew, as triples or as
  // pairs (each process's priority 0 when they are turned on, dropped when
  // off); a policy that needs priorities gives way when they are turned
  // off.
  function setPriorities(priorities) {
    const before = state.get();
    readAs(priorities, before.bursts, priorities || !chosenPolicy()?.needsPriorities ? before.policy
      : before.bursts ? firstTakingBursts(false) : before.policies[0].name);
  }

  // The process table edited: the text box is written from the rows it
  // holds, whatever the core makes of them.  A row added or removed
  // redraws the table from those rows; a value typed in it is on screen
  // already.
  //
  // A cell the core refuses (empty, no number, bursts that do not
  // alternate from a CPU burst to a CPU burst) would shift the numbers
  // after it into other fields: the text waits for the cells to be mended,
  // the results before stay out of date, and the page says which the first
  // is.  Returns the cells refused, [row, column] from 0.  Once the page's
  // copy of the core has failed, the set is edited as text.
  function editRows(rows, redraw) {
    const written = textOf(rows);
    if (written === null) {
      state.change({ rows: 'large' });
      return [];
    }
    if (redraw) {
      state.change({ rows });
      $('add-row').focus();
    }
    if (written.error !== undefined) {
      state.change({ cellsRefusal: written.error });
      compute();
      return written.cells;
    }
    processes.value = written.text;
    state.change({ opened: null, cellsRefusal: '' });
    compute();
    return [];
  }

  // A cell of the process table left: where the text it wrote reads as
  // another set (two numbers typed in one cell), the table shows that set.
  // Text the core refuses stays as the table holds it, for the person to
  // mend.
  function rowsLeft() {
    if (core === null || state.get().opened !== null) return;
    let rows = null;
    try {
      rows = core.processRows(processes.value, state.get().priorities, state.get().bursts);
    } catch {
      core = null; // an abort leaves it in no state to go on
    }
    if (rows !== null && textOf(rows)?.text !== processes.value) state.change({ rows });
  }

  function typed() {
    state.change({ opened: null, example: null, random: null });
    showRows();
    compute();
  }

  // A file is read as if typed; one of more than a megabyte is not put in
  // the text box, which would hold up the page, but is the input until the
  // box is typed in.
  async function load(file) {
    if (!file) return;
    state.change(say('Reading ' + file.name + '…', false));
    if (file.size > (1 << 20)) {
      processes.value = '';
      state.change({ opened: { name: file.name, size: file.size, file }, example: null, random: null });
    } else {
      const text = await file.text();
      processes.value = text;
      state.change({ opened: null, example: null, random: null });
    }
    showRows();
    compute('push');
    if (file.size === 0 || (state.get().opened === null && processes.value.trim() === '')) {
      state.change(say(file.name + ' is empty: it holds no processes.', true));
    }
  }

  // The page's copy of the core, from the same text as the worker's: a
  // script from a Blob, which a page opened from disk may load.
  function startCore(text) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = URL.createObjectURL(new Blob([text], { type: 'text/javascript' }));
      script.onload = () => {
        URL.revokeObjectURL(script.src);
        try {
          resolve(createCpusched());
        } catch (error) {
          reject(error);
        }
      };
      script.onerror = () => reject(new Error('the core did not load'));
      document.head.append(script);
    });
  }

  // The worked examples, each with the policy it shows best; those that
  // carry priorities turn them on.  Bundled files not listed here follow.
  const examples = [
    { file: 'three.txt', title: 'Three processes (cpusched\'s rule)', policy: 'cpusched', figures: false,
      note: 'Three processes that arrive a unit apart, under cpusched\'s own rule.' },
    { file: 'convoy.txt', title: 'A long job first (fcfs, sjf, rr)', policy: 'fcfs', quantum: '4',
      note: 'A long process arrives with two short ones behind it: under fcfs the short ones wait for it (mean ' +
        'waiting 17); sjf runs them first (3); round robin with a quantum of 4 shares the time (5.67).' },
    { file: 'srtf.txt', title: 'Arrivals that preempt (srtf)', policy: 'srtf',
      note: 'Four processes arriving a unit apart: under srtf a newcomer with less time left takes the processor ' +
        '(mean waiting 6.5).' },
    { file: 'priority.txt', title: 'Priorities (priority)', policy: 'priority', priorities: true,
      note: 'Five processes at time 0, each with a priority (lower is more urgent): mean waiting 8.2.' },
    { file: 'bursts.txt', title: 'Waiting for I/O (mlfq, fcfs, rr)', policy: 'mlfq', quanta: '2,4,8', bursts: true,
      note: 'An interactive process (P1: short CPU bursts, with I/O between them) beside a CPU-bound one (P2). ' +
        'Under fcfs P1 waits behind P2\'s 12 units and finishes at 22; mlfq with quanta 2,4,8 drops P2 a level ' +
        'as it uses its allotment, and P1, back from each I/O at the top level, preempts it: it finishes at 13. ' +
        'Under rr with a quantum of 4 it finishes at 16.' },
  ].filter(({ file }) => Object.hasOwn(cpuschedExamples, file));
  for (const file of Object.keys(cpuschedExamples)) {
    if (!examples.some((example) => example.file === file)) examples.push({ file, title: file, note: '' });
  }
  cpuschedListExamples($('example'), examples);

  // An example as the page's state holds it while the input is its text:
  // its note, and the settings the figures it gives are for (none for a
  // note that gives none).
  function exampleState({ file, note, quantum = null, quanta = null, figures = note !== '' }) {
    return { file, note, quantum, quanta, figures };
  }

  // Puts an example in the text box, with its policy (and priorities, if
  // it carries them).
  function showExample(file, how = 'push') {
    const example = examples.find((known) => known.file === file);
    if (example === undefined) return;
    $('example').value = file;
    const priorities = example.priorities === true;
    const bursts = example.bursts === true;
    processes.value = cpuschedExamples[file];
    const before = state.get();
    const known = (name) => before.policies.find((policy) => policy.name === name);
    let policy = example.policy !== undefined && known(example.policy) !== undefined ? example.policy : before.policy;
    if (!priorities && known(policy)?.needsPriorities) policy = before.policies[0].name;
    if (bursts && !known(policy)?.takesBursts) policy = firstTakingBursts(priorities);
    if (example.quantum !== undefined) $('quantum').value = example.quantum;
    if (example.quanta !== undefined) $('quanta').value = example.quanta;
    state.change({ opened: null, priorities, bursts, policy, example: exampleState(example), random: null });
    showRows();
    compute(how);
  }
  // A random set from the core's generator, the same for the same
  // numbers: put in the text box, or, when longer than the box is for,
  // made the input as an opened file is.
  function randomSet(how = 'push') {
    if (core === null) return;
    const value = (id) => $(id).value.trim();
    const { priorities, bursts } = state.get();
    const asked = {
      count: value('random-count'), arrivalLow: value('random-arrival-low'), arrivalHigh: value('random-arrival-high'),
      executionLow: value('random-execution-low'), executionHigh: value('random-execution-high'),
      burstsLow: bursts ? value('random-bursts-low') : null, burstsHigh: bursts ? value('random-bursts-high') : null,
      ioLow: bursts ? value('random-io-low') : null, ioHigh: bursts ? value('random-io-high') : null,
      priorityLow: priorities ? value('random-priority-low') : null,
      priorityHigh: priorities ? value('random-priority-high') : null,
      key: value('random-key'),
    };
    let made;
    try {
      made = core.randomSet(asked);
    } catch {
      core = null; // an abort leaves it in no state to go on
      made = { error: 'the page ran out of memory making it' };
    }
    if (made.error !== undefined) {
      state.change({ randomRefusal: made.error });
      return;
    }
    if (made.text.length > mostText) {
      const file = new Blob([made.text]);
      processes.value = '';
      state.change({ randomRefusal: '', example: null, random: asked,
        opened: { name: 'a random set of ' + asked.count + ' processes', size: file.size, file } });
    } else {
      processes.value = made.text;
      state.change({ randomRefusal: '', example: null, random: asked, opened: null });
    }
    showRows();
    compute(how);
  }
  $('random-set').addEventListener('click', () => randomSet());

  // The exercise.  Answers typed are kept in the browser's storage by the
  // address of their settings and input, so that they survive a reload.
  // The key of the exercise of `asked`: the settings its policy uses and
  // the input.  A set too long for the address is told apart by a hash of
  // its text, or, opened from a file, by the file's name, size and date.
  const storageKey = (asked) => {
    const { opened, random, policies } = state.get();
    const policy = policies.find((known) => known.name === asked.policy);
    const used = Object.fromEntries(Object.entries(asked.settings)
      .filter(([name]) => policy?.parameter?.name === name));
    let fingerprint = '';
    if (opened !== null) fingerprint = opened.name + ' ' + opened.size + ' ' + (opened.file.lastModified ?? '');
    else if (processes.value.length > cpuschedAddress.mostInput) {
      let hash = 0x811c9dc5; // FNV-1a, 32 bits
      for (let i = 0; i < processes.value.length; ++i) hash = Math.imul(hash ^ processes.value.charCodeAt(i), 0x01000193);
      fingerprint = processes.value.length + ' ' + (hash >>> 0).toString(16);
    }
    return 'cpusched exercise ' + cpuschedAddress.encode({ ...asked, settings: used,
      boost: policy?.boosts ? asked.boost : null, input: opened === null ? processes.value : null, random,
      exercise: false, time: null }) + (fingerprint === '' ? '' : ' ' + fingerprint);
  };
  // The answers on screen belong to the exercise whose figures they are
  // typed against: the key is taken as they are loaded, not as settings
  // are typed.  Where the browser keeps nothing, they are kept for as long
  // as the page is open.
  let answersKey = null;
  const keptHere = new Map();
  function storedAnswers(asked) {
    answersKey = storageKey(asked);
    try {
      const kept = JSON.parse(localStorage.getItem(answersKey) ?? 'null');
      if (typeof kept === 'object' && kept !== null) return kept;
    } catch {
      // Nowhere to look.
    }
    return keptHere.get(answersKey) ?? {};
  }
  function storeAnswers(answers) {
    if (answersKey === null) return;
    const none = Object.values(answers).every((text) => text === '');
    if (none) keptHere.delete(answersKey);
    else keptHere.set(answersKey, answers);
    try {
      if (none) localStorage.removeItem(answersKey);
      else localStorage.setItem(answersKey, JSON.stringify(answers));
    } catch {
      // Kept here only.
    }
  }
  function practise(exercise) {
    const { asked } = state.get();
    state.change({ exercise, answers: exercise && asked !== null ? storedAnswers(asked) : {}, marks: null,
      revealed: false });
    if (asked !== null) remember(true, asked);
  }
  function answer(name, text) {
    const answers = { ...state.get().answers, [name]: text };
    state.change({ answers, marks: null });
    storeAnswers(answers);
  }
  function check() {
    const { table, results, timeline, answers, busy } = state.get();
    // Only the figures of the run asked for, whole: not while it runs.
    if (!Array.isArray(table?.figures) || results === null || held() || busy) return;
    const marks = cpuschedExercise.check({ figures: table.figures, summary: results.summary,
      timeline: timeline?.timeline ?? null, answers });
    state.change({ marks });
    // Why the policy runs what it does where the schedule leaves it.
    if (marks.steps?.at !== undefined && results.svg !== '') setTime(marks.steps.at);
  }
  // Prints the sheet or the answer key (see page.css).  print() returns
  // once the dialog is closed, or at once where it may not open (a frame
  // sandboxed without allow-modals): either way, what prints next is the
  // sheet again.
  function printed(what) {
    document.body.dataset.print = what;
    print();
    delete document.body.dataset.print;
  }
  $('practise').addEventListener('change', () => practise($('practise').checked));
  $('exercise').addEventListener('input', (event) => {
    const name = event.target.dataset?.answer;
    if (name !== undefined) answer(name, event.target.value);
  });
  $('check').addEventListener('click', check);
  $('show-answers').addEventListener('click', () => state.change({ revealed: true }));
  $('clear-answers').addEventListener('click', () => {
    state.change({ answers: {}, marks: null, revealed: false });
    storeAnswers({});
  });
  $('print-sheet').addEventListener('click', () => printed('sheet'));
  $('print-key').addEventListener('click', () => printed('key'));
  // A set of the student's own: the random set of the same size and
  // ranges from the key typed.
  $('own-set').addEventListener('click', () => {
    const { random, table } = state.get();
    if (random === null && Array.isArray(table?.figures)) $('random-count').value = String(table.figures.length);
    $('random-key').value = $('exercise-key').value.trim();
    randomSet();
  });

  // Back and forward step through the changes committed.
  addEventListener('popstate', () => {
    const settings = cpuschedAddress.decode(location.hash);
    if (state.get().coreReady && settings !== null && settings.error === undefined) follow(settings);
  });

  $('example').addEventListener('change', () => {
    if ($('example').value === '') return;
    showExample($('example').value);
  });
  $('file').addEventListener('change', () => load($('file').files[0]));
  processes.addEventListener('dragover', (e) => e.preventDefault());
  processes.addEventListener('drop', (e) => {
    e.preventDefault();
    load(e.dataTransfer.files[0]);
  });
  processes.addEventListener('input', typed);
  $('policy').addEventListener('change', () => {
    state.change({ policy: $('policy').value });
    compute('push');
  });
  $('switch-cost').addEventListener('input', compute);
  $('priorities').addEventListener('change', () => setPriorities($('priorities').checked));
  $('bursts').addEventListener('change', () => setBursts($('bursts').checked));
  $('cancel').addEventListener('click', cancel);
  // The button hides as the run starts: the focus goes to Cancel, which
  // shows meanwhile.
  $('compute-again').addEventListener('click', () => {
    compute('none');
    if (state.get().busy) $('cancel').focus();
  });
  const ask = (name) => {
    if (state.get().results !== null && !held()) link.send('download', state.get().job, { name });
  };
  $('copy-table').addEventListener('click', () => ask('table'));
  $('download-csv').addEventListener('click', () => ask('csv'));
  $('download-csv-bursts').addEventListener('click', () => ask('csv-bursts'));
  $('download-timeline').addEventListener('click', () => ask('timeline'));
  $('download-svg').addEventListener('click', () => {
    const results = state.get().results;
    if (results !== null && !held()) download('chart.svg', new Blob([results.svg], { type: 'image/svg+xml' }));
  });
  $('time').addEventListener('input', () => setTime(Number($('time').value)));
  $('play').addEventListener('click', play);
  $('previous-event').addEventListener('click', () => stepEvent(false));
  $('next-event').addEventListener('click', () => stepEvent(true));
  $('zoom-in').addEventListener('click', () => zoom(2));
  $('zoom-out').addEventListener('click', () => zoom(0.5));
  $('zoom-whole').addEventListener('click', () => zoom(0));
  new ResizeObserver(() => askView()).observe($('chart-frame'));

  // The page opens on its first example, computed; unless a person has
  // typed or chosen a file before the core started.
  startCore(cpuschedSources.core).then((started) => {
    core = started;
    const policies = core.policies();
    makeSettingBoxes(policies);
    state.change({ coreReady: true, policies, vocabulary: core.vocabulary(), policy: policies[0].name });
    if (state.get().bursts) state.change({ policy: firstTakingBursts(state.get().priorities) });
    if (processes.value === '' && state.get().opened === null) {
      const settings = cpuschedAddress.decode(location.hash);
      if (settings !== null && settings.error === undefined) {
        follow(settings);
        return;
      }
      if (examples.length > 0) showExample(examples[0].file, 'replace');
      if (settings?.error !== undefined) {
        state.change({ notice: 'The address is no link to this page\'s results: ' + settings.error + '; here is an ' +
          'example instead.' });
      }
      return;
    }
    showRows();
    compute();
  }).catch((error) => unable(error instanceof Error ? error.message : String(error)));
})();
