// How the page and its worker talk: every message and every reply is an
// object with a `type` from this table and the `id` of the run it belongs
// to (a run's own messages carry the id the page gave it), with the fields
// the table names.  Loaded by the page, and by the worker as text.
'use strict';

const cpuschedProtocol = Object.freeze({
  // From the page to the worker, each with the replies it may get besides
  // `error` and `failed`.
  messages: Object.freeze({
    // Reads `input` (bytes, or a Blob), each process with its priority when
    // `priorities`, as its CPU and I/O bursts when `bursts`, and shares the processor by the policy named `policy`,
    // with its parameter's setting from `settings` (text by the parameter's
    // name, {quantum, quanta}: the comparison takes every one in any case),
    // `switchCost` (text) as the cost of each switch, or null for none, and
    // `boost` (text) as the period of a boost, or null for none.
    run: {
      fields: ['input', 'policy', 'settings', 'switchCost', 'boost', 'priorities', 'bursts'],
      replies: ['progress', 'results', 'table', 'timeline', 'comparison', 'charts'],
    },
    // Lines [from, to) of the run's "table" or "timeline".
    lines: { fields: ['name', 'from', 'to'], replies: ['lines'] },
    // The whole of "table", "timeline", "csv", "csv-bursts" or "svg".
    download: { fields: ['name'], replies: ['download'] },
    // The run's schedule at `time`, for a run that has a chart.
    moment: { fields: ['time'], replies: ['moment'] },
    // The time of the event nearest `time`, after it when `forward`, else
    // before it (see Session.event).
    event: { fields: ['time', 'forward'], replies: ['event'] },
    // What happened from `t0` to `t1`, drawn `pixels` columns wide.
    view: { fields: ['t0', 't1', 'pixels'], replies: ['view'] },
  }),
  // From the worker to the page.
  replies: Object.freeze({
    ready: { fields: [] }, // the core has started: no id
    progress: { fields: ['stage', 'fraction'] },
    results: {
      fields: ['policy', 'unread', 'processes', 'bursts', 'summary', 'makespan', 'svg', 'chartRefusal'],
    },
    // cpusched's table, whole when short, else its first lines in `head`,
    // with each line's process in `names`; and each process's figures for
    // a set small enough (see core_bindings.cpp).
    table: { fields: ['table', 'lines', 'head', 'names', 'figures'] },
    // The timeline, as the table; `charted`: views of the chart can be
    // asked for (from the steps kept, or, for round robin, counted afresh);
    // `cut`: the steps were more than `most`, too many to keep, and there
    // is no timeline.
    timeline: { fields: ['timeline', 'lines', 'head', 'charted', 'cut', 'most'] },
    // The comparison as cpusched-trace --compare writes it: `columns`, the
    // header's cells, and each row's {policy, cells} (see Session.compare).
    comparison: { fields: ['settings', 'boost', 'switchCost', 'columns', 'rows'] },
    // Every compared policy's chart, for a set small enough (see
    // Session.charts), or null.
    charts: { fields: ['charts'] },
    lines: { fields: ['name', 'from', 'text', 'names'] },
    // Items in time order, each a stretch [starts, ends) of a kind (named
    // by the core's vocabulary: run, idle, switching, many), with its process's
    // name (its input line) and the units busy in it, and the stretches
    // processes spend in I/O, each with its process's name and how many
    // stretches it draws as one, and, with a row a process, each one's
    // arrival and finish by its input line (see Session.view).
    view: { fields: ['t0', 't1', 'pixels', 'kinds', 'starts', 'ends', 'names', 'busy', 'ioStarts', 'ioEnds',
      'ioNames', 'ioCounts', 'arrivals', 'finishes'] },
    download: { fields: ['name', 'blob'] },
    event: { fields: ['time'] }, // null for none
    // Why the moment's unit began is the core's (why, see why_name in
    // core/schedule/steps.hpp); the page only words it.
    moment: {
      fields: ['time', 'running', 'left', 'idle', 'switching', 'waiting', 'arriving', 'finished', 'away', 'arrived',
        'returned', 'leaving', 'ended', 'before', 'beforeLeft', 'priority', 'beforePriority', 'why', 'turnsWith', 'switchingTo', 'first', 'firstLeft', 'key', 'quantumUsed', 'quantum'],
    },
    // A refusal, for a person to read: bad input, a setting or a switching
    // cost that is not one, or a message, type or name the worker does not know; `answers`
    // is the type of the message refused.  The worker goes on.
    error: { fields: ['message', 'answers'] },
    // The core threw or aborted (out of memory, most likely): the worker
    // is done for, and the page starts a fresh one.
    failed: { fields: ['message'] },
  }),
});

// A message or reply of `type` from `table` for run `id`, with `fields`:
// those the table names for it, no more, no less.
function cpuschedMessage(table, type, id, fields) {
  if (!Object.hasOwn(table, type)) throw new Error('no message of type ' + JSON.stringify(type));
  const names = table[type].fields;
  const given = Object.keys(fields);
  if (given.length !== names.length || !names.every((name) => Object.hasOwn(fields, name))) {
    throw new Error(type + ' takes ' + (names.join(', ') || 'no field') + ', not ' + (given.join(', ') || 'none'));
  }
  return { type, id, ...fields };
}

// A function that hands each message or reply of `table` to the handler
// of its type, with `context`; one of a type the table does not have goes
// to `unknown`.  Every type in the table needs a handler.
function cpuschedRouter(table, handlers, unknown) {
  for (const type of Object.keys(table)) {
    if (typeof handlers[type] !== 'function') throw new Error('no handler for ' + type);
  }
  return (message, context) => {
    const type = message === null || typeof message !== 'object' ? undefined : message.type;
    if (typeof type === 'string' && Object.hasOwn(table, type)) return handlers[type](message, context);
    return unknown(message, context);
  };
}

// The page's end: one worker at a time, started from the texts of the
// core, the protocol and the worker's program (a worker may start from
// text where it may not load a file from disk), its replies routed to
// `handlers`, one for each reply type, and to `unable` when a worker
// stops before its core has started: this browser cannot run the core,
// and no fresh worker would either.  Messages sent before the core has
// started wait in the link, where a new run drops those before it.  Only
// the first worker warms up (see warmUp in core_bindings.cpp): one started anew has
// a person's input waiting.
function cpuschedLink(sources, handlers, unable) {
  let worker = null; // {thread, url, ready, waiting: messages held until ready}
  function start(warm) {
    const text = [sources.core, sources.protocol, sources.worker, 'cpuschedWorker(self, ' + warm + ');\n'].join('\n');
    const url = URL.createObjectURL(new Blob([text], { type: 'text/javascript' }));
    const me = { thread: new Worker(url), url, ready: false, waiting: [] };
    worker = me;
    const route = cpuschedRouter(cpuschedProtocol.replies, handlers, (reply) =>
      stopped(reply?.id, 'the worker sent ' + JSON.stringify(reply?.type)));
    // A worker dropped for another says no more.
    const stopped = (id, message) => {
      if (worker !== me) return;
      if (me.ready) handlers.failed({ type: 'failed', id, message });
      else {
        drop();
        unable(message);
      }
    };
    me.thread.onmessage = (event) => {
      if (worker !== me) return;
      if (event.data?.type === 'failed') {
        stopped(event.data.id, event.data.message);
        return;
      }
      if (event.data?.type === 'ready') {
        me.ready = true;
        URL.revokeObjectURL(url);
        for (const [message, transfer] of me.waiting) me.thread.postMessage(message, transfer);
        me.waiting = [];
      }
      route(event.data);
    };
    // An error the worker's program did not catch leaves it in no state
    // to go on.
    me.thread.onerror = (event) => {
      event.preventDefault();
      stopped(undefined, event.message || 'the worker stopped');
    };
  }
  function drop() {
    if (worker === null) return;
    worker.thread.terminate();
    URL.revokeObjectURL(worker.url);
    worker = null;
  }
  start(true);
  return {
    send(type, id, fields, transfer) {
      const message = cpuschedMessage(cpuschedProtocol.messages, type, id, fields);
      if (worker === null) return;
      if (worker.ready) worker.thread.postMessage(message, transfer || []);
      else {
        if (type === 'run') worker.waiting = [];
        worker.waiting.push([message, transfer || []]);
      }
    },
    // Drops whatever the worker was doing: a worker still starting drops
    // what waits for it; a started one is dropped for a fresh one.
    restart() {
      if (worker === null) return;
      if (!worker.ready) {
        worker.waiting = [];
        return;
      }
      drop();
      start(false);
    },
  };
}
