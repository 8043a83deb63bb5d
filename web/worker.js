// The worker's program, run from text after the core (cpusched.js) and
// the protocol (protocol.js): it starts the core, keeps a session of it for
// the run on screen, and answers every message of the protocol.  A refusal
// from the core goes back as an `error` reply; an exception or abort in it
// as `failed`, after which the page drops this worker.
'use strict';

// `scope` is the worker's global scope; `warm` has the core warm up after
// its first run (see warmUp in core_bindings.cpp).
function cpuschedWorker(scope, warm) {
  let session = null; // the last run's

  function post(type, id, fields, transfer) {
    scope.postMessage(cpuschedMessage(cpuschedProtocol.replies, type, id, fields), transfer || []);
  }

  // Sends the core's answer to `message` as a reply of `type` (shaped by
  // `shape`), or its refusal as an error; true when it was no refusal.
  function answer(message, type, value, shape) {
    if (value.error !== undefined) {
      refuse(message, value.error);
      return false;
    }
    post(type, message.id, shape ? shape(value) : value);
    return true;
  }

  function refuse(message, why) {
    post('error', message?.id, { message: why, answers: String(message?.type) });
  }

  // The session a message about the last run reads, or null after telling
  // that there is none.
  function ran(message) {
    if (session === null) refuse(message, 'nothing has run yet');
    return session;
  }

  const handlers = {
    async run(message, core) {
      if (session !== null) session.delete();
      session = new core.Session();
      // Bytes, or a file read here, off the page's thread.
      const input = new Uint8Array(message.input instanceof Blob ? new FileReaderSync().readAsArrayBuffer(message.input)
        : message.input instanceof ArrayBuffer ? message.input : new ArrayBuffer(0));
      session.room(input.byteLength).set(input);
      const progress = (stage, fraction) => post('progress', message.id, { stage, fraction });
      const text = (field) => (typeof field === 'string' ? field : null);
      // Each parameter's setting by its name, as text.
      const settings = {};
      for (const [name, value] of Object.entries(message.settings ?? {})) {
        if (typeof value === 'string') settings[name] = value;
      }
      const results = session.run(String(message.policy), settings, text(message.switchCost), text(message.boost),
        message.priorities === true, message.bursts === true, progress);
      if (!answer(message, 'results', results)) return;
      const table = session.writeTable();
      if (table.error === undefined) table.figures = session.figures();
      if (!answer(message, 'table', table)) return;
      progress('writing', 0);
      if (!answer(message, 'timeline', session.writeTimeline(progress))) return;
      progress('writing', 1);
      // The chart and the step-through are asked about as soon as the
      // timeline is in: what is asked while the comparison, which takes
      // longest, goes on is answered between its policies.
      const ran = session;
      let compared;
      do {
        await new Promise((resolve) => setTimeout(resolve, 0));
        if (session !== ran) return;
        compared = session.compare(progress);
      } while (compared.pending === true);
      if (!answer(message, 'comparison', compared)) return;
      const charts = session.charts();
      const arrays = (charts.charts ?? []).flatMap((chart) =>
        [chart.kinds, chart.starts, chart.ends, chart.names, chart.others].map((array) => array.buffer));
      if (charts.error !== undefined) refuse(message, charts.error);
      else post('charts', message.id, charts, arrays);
    },
    lines(message) {
      if (ran(message) === null) return;
      const name = String(message.name);
      const from = Number(message.from);
      answer(message, 'lines', session.lines(name, from, Number(message.to)),
        (got) => ({ name, from, text: got.text, names: got.names }));
    },
    download(message) {
      if (ran(message) === null) return;
      const name = String(message.name);
      answer(message, 'download', session.bytes(name), (got) => ({ name, blob: new Blob([got.bytes]) }));
    },
    moment(message) {
      if (ran(message) === null) return;
      answer(message, 'moment', session.moment(Number(message.time)));
    },
    event(message) {
      if (ran(message) === null) return;
      const got = session.event(Number(message.time), message.forward === true);
      if (got !== null && got.error !== undefined) refuse(message, got.error);
      else post('event', message.id, { time: got });
    },
    view(message) {
      if (ran(message) === null) return;
      const [t0, t1, pixels] = [Number(message.t0), Number(message.t1), Number(message.pixels)];
      const got = session.view(t0, t1, pixels);
      if (got.error !== undefined) {
        refuse(message, got.error);
        return;
      }
      const arrays = [got.kinds, got.starts, got.ends, got.names, got.busy, got.ioStarts, got.ioEnds, got.ioNames,
        got.ioCounts, got.arrivals, got.finishes];
      post('view', message.id, { t0, t1, pixels, kinds: got.kinds, starts: got.starts, ends: got.ends,
        names: got.names, busy: got.busy, ioStarts: got.ioStarts, ioEnds: got.ioEnds, ioNames: got.ioNames,
        ioCounts: got.ioCounts, arrivals: got.arrivals, finishes: got.finishes },
      arrays.map((array) => array.buffer));
    },
  };
  const route = cpuschedRouter(cpuschedProtocol.messages, handlers, (message) =>
    refuse(message, typeof message?.type === 'string' ? 'no message of type ' + JSON.stringify(message.type)
      : 'a message without a type'));

  // The first worker warms up once it has answered its first run, which
  // is the page's example: that shows at once, and a person's large set
  // comes later.  Every policy is warmed in turn.
  let cold = warm;
  const started = createCpusched().then((core) => {
    post('ready', undefined, {});
    return core;
  });
  // A core that cannot start (no WebAssembly in this browser, most
  // likely) is told at once: the page has nothing to ask of this worker.
  started.catch((error) => post('failed', undefined, { message: describeFailure(error) }));
  // A part at a time, so that a message waits for one part at most.
  function warmUp(core, part) {
    setTimeout(() => {
      try {
        if (core.warmUp(part)) warmUp(core, part + 1);
      } catch (error) {
        post('failed', undefined, { message: describeFailure(error) });
      }
    }, 0);
  }
  scope.onmessage = async (event) => {
    try {
      const core = await started;
      await route(event.data, core);
      if (cold && event.data?.type === 'run') {
        cold = false;
        warmUp(core, 0);
      }
    } catch (error) {
      post('failed', event.data?.id, { message: describeFailure(error) });
    }
  };
}

// What went wrong in the core, in a few words: an abort names its cause
// ("OOM" when memory ran out, see web/CMakeLists.txt); a C++ exception,
// which this build cannot catch, reaches here as a number.
function describeFailure(error) {
  if (typeof error === 'number') return 'the core threw an exception';
  if (!(error instanceof Error)) return String(error);
  if (/^Aborted\(OOM\)/.test(error.message)) return 'out of memory';
  return error.message;
}
