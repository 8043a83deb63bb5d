// The page's state: one object, never changed in place.  change() is the
// only way to a new one; it hands the new state and the one before to
// `draw`, which redraws what differs.  Each field is replaced whole, so a
// view compares a field with the one before to know whether to redraw.
'use strict';

const cpuschedInitialState = Object.freeze({
  coreReady: false, // the page's own copy of the core has started
  workerReady: false, // the first worker's has
  unable: false, // the core cannot start in this browser: nothing is computed
  policies: [], // [{name, parameter, boosts, switchesAtACost, summary, rule, needsPriorities, takesBursts}], from the core
  // What the page draws and lays out by, from the core (see vocabulary in
  // core_bindings.cpp): {kinds, palette, figuresLimit, chartRows}.
  vocabulary: null,
  policy: null, // the name chosen, once the policies are known
  opened: null, // {name, size, file}: a file (a Blob) too large for the text box, while it is the input
  priorities: false, // each process is read with its priority
  bursts: false, // each process is read as its CPU and I/O bursts
  // The process table's rows: [[arrival, execution], ...] ([..., priority]
  // with priorities; with bursts, the bursts as text, "5 2 3", for the
  // execution), or 'large' for a set edited as text, 'refused' while the
  // text is no set, or null before any.
  rows: null,
  // The example chosen, {file, note, quantum, quanta (the settings its
  // note's figures are for, or null), figures (its note gives some)},
  // while the input is its text.
  example: null,
  random: null, // the numbers the random set was made of, while the input is that set (see address.js)
  job: 0, // the id of the last run asked for; replies to others are dropped
  // What it asked for: {policy, settings (each parameter's setting as
  // text, by its name: {quantum, quanta}), switchCost (text, or null for
  // none), boost (text, or null for none), priorities, bursts}.
  asked: null,
  costRefusal: '', // why the switching cost asked for is none, when it is not
  settingRefusals: {}, // why each setting asked for is none, by its parameter's name, when it is not
  boostRefusal: '', // why the boost asked for is none, when it is not
  randomRefusal: '', // why no random set was made of the numbers asked for
  cellsRefusal: '', // why the process table's cells are no set, while the text box waits for them to be mended
  // The policies each setting asked for sets, by its parameter's name:
  // those that take the parameter and the text in its box.
  settingTakers: {},
  busy: false, // that run is under way
  cancelled: false, // the last run asked for was cancelled, and nothing has been asked for since
  progress: null, // its fraction done, while it tells one
  message: { text: '', error: false },
  notice: '', // what the page says of the address it was opened at, until a person changes something
  // The last run's figures and chart, once they are in, and its texts;
  // each reply keeps its run's id, so that a part from a run before the
  // one asked for shows as out of date until it is replaced.
  results: null,
  table: null, // cpusched's table: {table, lines, head, names, figures}
  timeline: null, // {timeline, lines, head, charted, cut, most}
  lines: {}, // windows of the long texts, by name: {name, from, text, names}
  // Every policy's figures, as the core wrote them: {settings, boost,
  // switchCost, columns, rows: [{policy, cells, whyNone (for a row without
  // figures)}]}.
  comparison: null,
  charts: null, // every compared policy's chart, {id, charts}, when the set is small enough
  sort: { column: 'name', descending: false }, // the order of the table of each process's figures
  chart: null, // the time in view on the chart, {t0, t1}, while the run's steps are kept
  view: null, // what the core says happened in it (see Session.view in core_bindings.cpp), for the last range asked
  selected: '', // the part of the chart last clicked, in words
  highlighted: 0, // the process (its input line) hovered or focused in the chart or the table of figures, or 0
  time: 0, // the time cursor
  moment: null, // the schedule at the time cursor, as the core tells it
  playing: false, // the time cursor moves by itself
  exercise: false, // practising: every figure is hidden, and answers are typed and checked
  answers: {}, // what was typed in the exercise's boxes, by name (see cpuschedExercise.fields)
  marks: null, // the last check of the answers (see cpuschedExercise.check), until one is changed
  revealed: false, // the exercise shows the true answers beside the typed ones
});

function cpuschedState(draw) {
  let state = cpuschedInitialState;
  return {
    get: () => state,
    change(fields) {
      for (const name of Object.keys(fields)) {
        if (!Object.hasOwn(cpuschedInitialState, name)) throw new Error('no state named ' + name);
      }
      const before = state;
      state = Object.freeze({ ...state, ...fields });
      draw(state, before);
    },
  };
}

// What a page with no run shows: nothing of the last run stays on screen.
function cpuschedNoRun() {
  return {
    busy: false, progress: null, results: null, table: null, timeline: null, lines: {}, comparison: null, charts: null, moment: null,
    playing: false, chart: null, view: null, selected: '',
  };
}

// What a new run starts from, and what a run refused or cancelled leaves:
// the last run's results stay, out of date, until new ones replace them;
// but a long text read through a window goes, since the worker's next
// session holds another.
function cpuschedNewRun(state) {
  const windowed = state.table?.table === null || state.timeline?.timeline === null;
  return {
    moment: null, playing: false, progress: null, ...(windowed ? { table: null, timeline: null, lines: {} } : {}),
  };
}
