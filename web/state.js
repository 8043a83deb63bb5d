// The page's state: one object, never changed in place.  change() is the
// only way to a new one; it hands the new state and the one before to
// `draw`, which redraws what differs.  Each field is replaced whole, so a
// view compares a field with the one before to know whether to redraw.
'use strict';

const cpuschedInitialState = Object.freeze({
  coreReady: false, // the page's own copy of the core has started
  workerReady: false, // the first worker's has
  unable: false, // the core cannot start in this browser: nothing is computed
  policies: [], // [{name, takesQuantum, summary, needsPriorities}], from the core
  policy: null, // the name chosen, once the policies are known
  opened: null, // {name, size, bytes}: a file too large for the text box, while it is the input
  priorities: false, // each process is read with its priority
  rows: null, // [[arrival, execution], ...] ([..., priority] with priorities) for the process table, or 'large', or null before any
  job: 0, // the id of the last run asked for; replies to others are dropped
  // What it asked for: {policy, quantum (text, or null for a policy that
  // takes none), switchCost (text, or null for none), priorities}.
  asked: null,
  costRefusal: '', // why the switching cost asked for is none, when it is not
  busy: false, // that run is under way
  progress: null, // its fraction done, while it tells one
  message: { text: '', error: false },
  results: null, // the run's figures and chart, once they are in
  texts: null, // its table and timeline: {table, tableLines, timeline, timelineLines}
  lines: {}, // windows of the long texts, by name: {from, text}
  comparison: null, // every policy's figures: {quantum, switchCost, rows}
  time: 0, // the time cursor
  moment: null, // the schedule at the time cursor, as the core tells it
  playing: false, // the time cursor moves by itself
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

// What a new run starts from: nothing of the last run stays on screen.
function cpuschedNoRun() {
  return {
    busy: false, progress: null, results: null, texts: null, lines: {}, comparison: null, moment: null,
    playing: false,
  };
}
