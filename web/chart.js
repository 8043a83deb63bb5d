// The Gantt chart the page draws on a canvas from what the core says
// happened in the time in view (a view: see Session.view in core_bindings.cpp), so
// that a schedule of any size is drawn whole and zoomed down to single
// units, drawing only what is in view.  With few processes each has a row,
// named by its input line, and its stretches in I/O drawn apart, in the
// lower half of its row; with more, one lane shows the processor, each
// stretch in its process's colour.  What a person does on it goes to
// `actions`: zoom(factor, around), pan(by), as times, and seek(time, what),
// a click at a time on what it names.  The chart's own arithmetic is only
// where to draw and what a tooltip says.
'use strict';

// The ticks from t0 to t1 at round times, 1, 2 or 5 times a power of ten
// units apart, far enough apart to leave `room` pixels between labels at
// `perUnit` pixels a unit; a step is at least as wide as a time's own
// precision (2 units past 2^53), so that every tick is a time apart.
function cpuschedTicks(t0, t1, perUnit, room) {
  const least = Math.max(1, t1 * Number.EPSILON * 2);
  let step = 1;
  search: for (let power = 1; ; power *= 10) {
    for (const factor of [1, 2, 5]) {
      step = factor * power;
      if ((step * perUnit >= room && step >= least) || step >= 1e19) break search;
    }
  }
  const ticks = [];
  for (let k = Math.ceil(t0 / step); k * step <= t1 && ticks.length < 1000; ++k) ticks.push(k * step);
  return ticks;
}

// The canvas made `width` by `height` CSS pixels, at the screen's own
// resolution, cleared: its context, in CSS pixels, in the charts' font.
function sized(canvas, width, height) {
  const ratio = window.devicePixelRatio || 1;
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  canvas.style.width = width + 'px';
  canvas.style.height = height + 'px';
  const c = canvas.getContext('2d');
  c.setTransform(ratio, 0, 0, ratio, 0, 0);
  c.clearRect(0, 0, width, height);
  c.font = '12px system-ui, sans-serif';
  return c;
}

// A tooltip beside the pointer, within its frame.
function place(tooltip, frame, px, py) {
  tooltip.style.left = Math.max(0, Math.min(px + 12, frame.clientWidth - tooltip.offsetWidth)) + 'px';
  tooltip.style.top = py + 16 + 'px';
}

function cpuschedChartView(doc, frame, actions) {
  const canvas = frame.querySelector('canvas');
  const tooltip = frame.querySelector('.tooltip');
  const left = 56; // the names' column
  const top = 28; // the axis
  const row = 22;
  const lane = 44;
  // What is drawn: {view, processes, time, highlighted (a process's row, or 0), vocabulary, plot: {width,
  // height}}, where the core's vocabulary
  // names the items' kinds and gives each input line's colour, the SVG chart's.
  let shown = null;

  const colour = (name) => shown.vocabulary.palette[(name - 1) % shown.vocabulary.palette.length];
  const style = (name) => getComputedStyle(frame).getPropertyValue(name).trim();

  // The time at x pixels from the canvas's left edge, within the view.
  function timeAt(x) {
    const { view, plot } = shown;
    const fraction = Math.min(1, Math.max(0, (x - left) / plot.width));
    return view.t0 + fraction * (view.t1 - view.t0);
  }

  const inPlot = (x) => x >= left && x < left + shown.plot.width;

  // The item drawn at x, and the row it is in at y (rows), or null.
  function itemAt(x, y) {
    if (shown === null || shown.view.items === null || !inPlot(x)) return null;
    const { starts, ends, kinds, names } = shown.view.items;
    const t = timeAt(x);
    let low = 0;
    let high = starts.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (ends[middle] <= t) low = middle + 1;
      else high = middle;
    }
    if (low >= starts.length || starts[low] > t) return null;
    if (shown.rows && kinds[low] !== shown.vocabulary.kinds.idle) {
      const wanted = Math.floor((y - top) / row) + 1;
      if (names[low] !== wanted) return null;
    }
    return low;
  }

  // The I/O stretch drawn at x in the row at y, or null.
  function ioAt(x, y) {
    const items = shown?.view.items;
    if (!shown?.rows || !items?.ioStarts || !inPlot(x)) return null;
    const t = timeAt(x);
    const wanted = Math.floor((y - top) / row) + 1;
    for (let i = 0; i < items.ioStarts.length; ++i) {
      if (items.ioNames[i] === wanted && items.ioStarts[i] <= t && t < items.ioEnds[i]) return i;
    }
    return null;
  }

  // What is drawn at a point, in words, or '': a process's I/O before the
  // idle stretch that spans every row.
  function whatAt(x, y) {
    const io = ioAt(x, y);
    if (io !== null) {
      const { ioStarts, ioEnds, ioNames, ioCounts } = shown.view.items;
      // Stretches less than a column apart are drawn, and named, as one.
      return 'P' + ioNames[io] + ' in I/O ' + (ioCounts[io] > 1 ? ioCounts[io] + ' times ' : '') + 'from ' +
        ioStarts[io] + ' to ' + ioEnds[io];
    }
    const i = itemAt(x, y);
    return i === null ? '' : describe(i);
  }

  // What an item is, in words: "P3 runs from 12 to 15".
  function describe(i) {
    const { starts, ends, kinds, names, busy } = shown.view.items;
    const kind = shown.vocabulary.kinds;
    const span = ' from ' + starts[i] + ' to ' + ends[i];
    switch (kinds[i]) {
      case kind.run: return 'P' + names[i] + ' runs' + span;
      case kind.idle: return 'idle' + span;
      case kind.switching: return 'switch to P' + names[i] + span;
      default: return 'busy ' + Math.round((100 * busy[i]) / (ends[i] - starts[i])) + '%' + span + ', P' + names[i] +
        ' the longest';
    }
  }

  // Drawn again as it was, when the colours change with the system's scheme.
  matchMedia('(prefers-color-scheme: dark)').addEventListener('change', () => {
    if (shown !== null) draw(shown);
  });

  function draw(chart) {
    shown = chart;
    const rows = chart.processes <= chart.vocabulary.chartRows;
    const width = Math.max(frame.clientWidth, 320);
    const height = top + (rows ? Math.max(1, chart.processes) * row : lane) + 8;
    shown.rows = rows;
    shown.plot = { width: width - left - 12, height: height - top - 8 };
    const c = sized(canvas, width, height);
    const text = style('--text') || '#000';
    const line = style('--line') || '#ccc';
    const { view } = chart;
    const span = view.t1 - view.t0;
    const x = (t) => left + ((t - view.t0) / span) * shown.plot.width;
    // Ticks at round times, far enough apart for their labels.
    const widest = c.measureText(String(Math.ceil(view.t1))).width + 16;
    c.fillStyle = text;
    c.strokeStyle = line;
    c.textAlign = 'center';
    for (const tick of cpuschedTicks(view.t0, view.t1, shown.plot.width / span, widest)) {
      c.beginPath();
      c.moveTo(Math.round(x(tick)) + 0.5, top - 6);
      c.lineTo(Math.round(x(tick)) + 0.5, height - 8);
      c.stroke();
      c.fillText(String(tick), x(tick), top - 10);
    }
    // The names.
    c.textAlign = 'left';
    if (rows) {
      for (let p = 1; p <= chart.processes; ++p) c.fillText('P' + p, 8, top + (p - 1) * row + 15);
    } else {
      c.fillText('CPU', 8, top + lane / 2 + 4);
    }
    // The row of the process highlighted (hovered here or in the table of
    // each process's figures), behind what it holds.
    if (rows && chart.highlighted > 0 && chart.highlighted <= chart.processes) {
      c.fillStyle = style('--highlight') || 'rgba(26, 95, 180, 0.15)';
      c.fillRect(0, top + (chart.highlighted - 1) * row, width, row);
      c.fillStyle = text;
    }
    // Stretches reach as far as their steps: only the plot shows them.
    c.save();
    c.beginPath();
    c.rect(left, 0, shown.plot.width, height);
    c.clip();
    const items = view.items;
    // A row shaded from its process's arrival to its finish where it is
    // ready: not where it is switched to or in I/O (nor where it runs,
    // drawn over the shading).  Over idle stretches, which under
    // cpusched's rule may leave processes waiting.
    const shadeReady = () => {
      if (!rows || items?.finishes?.length !== chart.processes) return;
      const apart = Array.from({ length: chart.processes }, () => []);
      const kind = chart.vocabulary.kinds;
      for (let i = 0; i < items.starts.length; ++i) {
        if (items.kinds[i] === kind.switching) apart[items.names[i] - 1].push([items.starts[i], items.ends[i]]);
      }
      for (let i = 0; i < (items.ioStarts?.length ?? 0); ++i) {
        apart[items.ioNames[i] - 1].push([items.ioStarts[i], items.ioEnds[i]]);
      }
      c.fillStyle = style('--ready') || 'rgba(0, 0, 0, 0.22)';
      items.arrivals.forEach((arrival, p) => {
        let from = Math.max(arrival, view.t0);
        const end = Math.min(items.finishes[p], view.t1);
        const shade = (to) => {
          if (to > from) c.fillRect(x(from), top + p * row + 3, x(to) - x(from), row - 6);
        };
        for (const [s0, s1] of apart[p].sort((a, b) => a[0] - b[0])) {
          shade(Math.min(s0, end));
          from = Math.max(from, s1);
        }
        shade(end);
      });
    };
    if (items !== null && rows) {
      c.fillStyle = style('--idle') || '#e4e4e4';
      for (let i = 0; i < items.starts.length; ++i) {
        if (items.kinds[i] !== chart.vocabulary.kinds.idle) continue;
        const from = x(items.starts[i]);
        c.fillRect(from, top + 2, Math.max(x(items.ends[i]), from + 1) - from, chart.processes * row - 4);
      }
    }
    shadeReady();
    if (items !== null) {
      const { starts, ends, kinds, names, busy } = items;
      const kind = chart.vocabulary.kinds;
      for (let i = 0; i < starts.length; ++i) {
        const from = x(starts[i]);
        const to = Math.max(x(ends[i]), from + 1);
        const y = rows && kinds[i] !== kind.idle ? top + (names[i] - 1) * row + 3 : top + 2;
        const h = rows ? (kinds[i] === kind.idle ? chart.processes * row - 4 : row - 6) : lane - 4;
        if (kinds[i] === kind.run) {
          c.fillStyle = colour(names[i]);
          c.fillRect(from, y, to - from, h);
        } else if (kinds[i] === kind.idle) {
          if (rows) continue; // drawn under the shading
          c.fillStyle = style('--idle') || '#e4e4e4';
          c.fillRect(from, y, to - from, h);
        } else if (kinds[i] === kind.switching) {
          c.fillStyle = '#666';
          c.fillRect(from, y + h / 3, to - from, h / 3);
        } else {
          // Many stretches in one column: the busy share, in the colour
          // of the process that ran longest there.
          const share = busy[i] / (ends[i] - starts[i]);
          c.fillStyle = colour(names[i]);
          c.fillRect(from, y + h * (1 - share), to - from, h * share);
        }
      }
      // I/O: the lower half of the row, dotted in the process's colour.
      if (rows && items.ioStarts) {
        const { ioStarts, ioEnds, ioNames } = items;
        for (let i = 0; i < ioStarts.length; ++i) {
          const from = x(ioStarts[i]);
          const to = Math.max(x(ioEnds[i]), from + 1);
          const y = top + (ioNames[i] - 1) * row + row / 2;
          const h = row / 2 - 3;
          c.fillStyle = colour(ioNames[i]);
          for (let dx = 1; dx < to - from; dx += 4) {
            for (let dy = 1; dy < h; dy += 4) c.fillRect(from + dx, y + dy, 2, 2);
          }
          c.strokeStyle = colour(ioNames[i]);
          c.strokeRect(from + 0.5, y + 0.5, to - from - 1, h - 1);
        }
      }
    }
    // Arrivals: a mark at the top of the process's row, pointing down.
    if (rows && items?.arrivals) {
      c.fillStyle = text;
      items.arrivals.forEach((arrival, p) => {
        const when = Math.max(0, arrival); // one before 0 is admitted at 0
        if (when < view.t0 || when > view.t1) return;
        const at = x(when);
        const y = top + p * row + 1;
        c.beginPath();
        c.moveTo(at - 4, y);
        c.lineTo(at + 4, y);
        c.lineTo(at, y + 6);
        c.closePath();
        c.fill();
      });
    }
    c.restore();
    // The time cursor, below the axis's labels.
    if (chart.time !== null && chart.time >= view.t0 && chart.time <= view.t1) {
      c.fillStyle = style('--accent') || '#1a5fb4';
      c.fillRect(Math.round(x(chart.time)) - 1, top - 4, 2, height - top - 4);
    }
    // Whether the items drawn are those of the range in view, for a test
    // that waits for them.
    canvas.dataset.drawnFor = items !== null && items.t0 === view.t0 && items.t1 === view.t1 ? String(view.t0) : '';
    canvas.dataset.t0 = String(view.t0);
    canvas.dataset.t1 = String(view.t1);
    canvas.dataset.left = String(left);
    canvas.dataset.plotWidth = String(shown.plot.width);
    frame.dispatchEvent(new CustomEvent('drawn'));
  }

  // Pointer: a drag pans, a click without a drag moves the time cursor
  // there, the wheel zooms around the pointer, two pointers pinch.
  const pointers = new Map();
  let dragged = false;
  const local = (event) => {
    const box = canvas.getBoundingClientRect();
    return [event.clientX - box.left, event.clientY - box.top];
  };
  canvas.addEventListener('pointerdown', (event) => {
    canvas.setPointerCapture(event.pointerId);
    pointers.set(event.pointerId, local(event));
    dragged = false;
  });
  // The process whose row is under the pointer, or 0.
  const rowAt = (y) => {
    const p = Math.floor((y - top) / row) + 1;
    return shown?.rows && y >= top && p <= shown.processes ? p : 0;
  };
  canvas.addEventListener('pointermove', (event) => {
    const [px, py] = local(event);
    if (shown !== null && !pointers.has(event.pointerId)) {
      if (rowAt(py) !== shown.highlighted) actions.highlight(rowAt(py));
      const what = whatAt(px, py);
      tooltip.hidden = what === '';
      if (what !== '') {
        tooltip.textContent = what;
        place(tooltip, frame, px, py);
      }
      return;
    }
    if (shown === null) return;
    const [ox, oy] = pointers.get(event.pointerId);
    if (pointers.size === 2) {
      const [other] = [...pointers.entries()].filter(([id]) => id !== event.pointerId).map(([, at]) => at);
      const before = Math.hypot(ox - other[0], oy - other[1]);
      const after = Math.hypot(px - other[0], py - other[1]);
      if (before > 0 && after > 0) actions.zoom(after / before, timeAt((px + other[0]) / 2));
    } else if (Math.abs(px - ox) >= 1) {
      dragged = dragged || Math.abs(px - ox) > 3;
      if (dragged) actions.pan(((ox - px) / shown.plot.width) * (shown.view.t1 - shown.view.t0));
    }
    if (dragged || pointers.size === 2) pointers.set(event.pointerId, [px, py]);
  });
  const release = (event) => {
    if (pointers.has(event.pointerId) && !dragged && pointers.size === 1 && shown !== null &&
      inPlot(local(event)[0])) {
      const [px, py] = local(event);
      actions.seek(Math.floor(timeAt(px)), whatAt(px, py));
    }
    pointers.delete(event.pointerId);
  };
  canvas.addEventListener('pointerup', release);
  canvas.addEventListener('pointercancel', (event) => pointers.delete(event.pointerId));
  canvas.addEventListener('pointerleave', () => {
    tooltip.hidden = true;
    if (shown?.highlighted) actions.highlight(0);
  });
  canvas.addEventListener('wheel', (event) => {
    if (shown === null) return;
    event.preventDefault();
    actions.zoom(Math.exp(-event.deltaY / 300), timeAt(local(event)[0]));
  }, { passive: false });
  // Keys: + and - zoom, the arrows pan, Home shows the whole schedule and
  // End its end, at the same zoom; none of them scrolls the page.
  canvas.addEventListener('keydown', (event) => {
    if (shown === null) return;
    const middle = (shown.view.t0 + shown.view.t1) / 2;
    const span = shown.view.t1 - shown.view.t0;
    const keys = {
      '+': () => actions.zoom(2, middle), '=': () => actions.zoom(2, middle), '-': () => actions.zoom(0.5, middle),
      ArrowLeft: () => actions.pan(-span / 8), ArrowRight: () => actions.pan(span / 8),
      Home: () => actions.zoom(0, middle), End: () => actions.pan(Infinity),
    };
    if (!Object.hasOwn(keys, event.key)) return;
    event.preventDefault();
    keys[event.key]();
  });

  return { draw };
}

// Every compared policy's chart in a lane of its own, stacked on one time
// axis from 0 to the latest finish, for a set small enough (see
// Session.charts in core_bindings.cpp): a click on a lane chooses its policy, given
// to actions.choose(policy).
function cpuschedStackedCharts(doc, frame, actions) {
  const canvas = frame.querySelector('canvas');
  const tooltip = frame.querySelector('.tooltip');
  const left = 150;
  const top = 28;
  const lane = 26;
  let shown = null; // {charts, vocabulary, end, plot}: the core's vocabulary as the chart view's

  const colour = (name) => shown.vocabulary.palette[(name - 1) % shown.vocabulary.palette.length];
  const style = (name) => getComputedStyle(frame).getPropertyValue(name).trim();

  let last = null; // the charts drawn and their vocabulary, to draw again when the scheme changes
  matchMedia('(prefers-color-scheme: dark)').addEventListener('change', () => {
    if (last !== null) draw(...last);
  });

  function draw(charts, vocabulary) {
    last = [charts, vocabulary];
    shown = null;
    if (charts === null || charts.length === 0) {
      canvas.width = 0;
      canvas.height = 0;
      return;
    }
    const width = Math.max(frame.clientWidth, 320);
    const height = top + charts.length * lane + 8;
    const end = Math.max(1, ...charts.map((chart) => chart.makespan));
    shown = { charts, vocabulary, end, plot: width - left - 12 };
    const c = sized(canvas, width, height);
    const x = (t) => left + (t / end) * shown.plot;
    c.strokeStyle = style('--line') || '#ccc';
    c.fillStyle = style('--text') || '#000';
    c.textAlign = 'center';
    for (const tick of cpuschedTicks(0, end, shown.plot / end, c.measureText(String(end)).width + 16)) {
      c.beginPath();
      c.moveTo(Math.round(x(tick)) + 0.5, top - 6);
      c.lineTo(Math.round(x(tick)) + 0.5, height - 8);
      c.stroke();
      c.fillText(String(tick), x(tick), top - 10);
    }
    charts.forEach((chart, k) => {
      const y = top + k * lane + 3;
      const h = lane - 6;
      c.fillStyle = style('--text') || '#000';
      c.textAlign = 'left';
      c.fillText(chart.policy, 8, y + h / 2 + 4);
      for (let i = 0; i < chart.kinds.length; ++i) {
        const from = x(chart.starts[i]);
        const w = Math.max(x(chart.ends[i]) - from, 1);
        const kind = chart.kinds[i];
        const kinds = vocabulary.kinds;
        if (kind === kinds.run) {
          c.fillStyle = colour(chart.names[i]);
          c.fillRect(from, y, w, h);
        } else if (kind === kinds.idle) {
          c.fillStyle = style('--idle') || '#e4e4e4';
          c.fillRect(from, y, w, h);
        } else if (kind === kinds.switching) {
          c.fillStyle = '#666';
          c.fillRect(from, y + h / 3, w, h / 3);
        } else if (shown.plot / end >= 3) {
          // An alternation whose units are wide enough to see: unit by
          // unit, as the chart above draws it, its first process first.
          for (let t = chart.starts[i]; t < chart.ends[i]; ++t) {
            c.fillStyle = colour((t - chart.starts[i]) % 2 === 0 ? chart.names[i] : chart.others[i]);
            c.fillRect(x(t), y, Math.max(x(t + 1) - x(t), 1), h);
          }
        } else {
          // An alternation too fine to draw unit by unit: its two
          // processes, one above the other.
          c.fillStyle = colour(chart.names[i]);
          c.fillRect(from, y, w, h / 2);
          c.fillStyle = colour(chart.others[i]);
          c.fillRect(from, y + h / 2, w, h / 2);
        }
      }
    });
  }

  // The lane and the step at a point, or null.
  function at(px, py) {
    if (shown === null) return null;
    const k = Math.floor((py - top) / lane);
    if (k < 0 || k >= shown.charts.length) return null;
    const chart = shown.charts[k];
    const t = ((px - left) / shown.plot) * shown.end;
    let i = 0;
    while (i < chart.kinds.length && chart.ends[i] <= t) ++i;
    return { chart, i: i < chart.kinds.length && chart.starts[i] <= t ? i : -1, t };
  }

  function describe({ chart, i, t }) {
    if (i < 0) return chart.policy;
    const span = ' from ' + chart.starts[i] + ' to ' + chart.ends[i];
    const kind = chart.kinds[i];
    const kinds = shown.vocabulary.kinds;
    // An alternation drawn unit by unit names the unit hovered.
    const unit = Math.floor(t);
    const runner = (unit - chart.starts[i]) % 2 === 0 ? chart.names[i] : chart.others[i];
    return chart.policy + ': ' + (kind === kinds.run ? 'P' + chart.names[i] + ' runs' + span
      : kind === kinds.idle ? 'idle' + span
      : kind === kinds.switching ? 'switch to P' + chart.names[i] + span
      : shown.plot / shown.end >= 3 ? 'P' + runner + ' runs from ' + unit + ' to ' + (unit + 1) + ', in turn with P' +
        (runner === chart.names[i] ? chart.others[i] : chart.names[i])
      : 'P' + chart.names[i] + ' and P' + chart.others[i] + ' alternate' + span);
  }

  const local = (event) => {
    const box = canvas.getBoundingClientRect();
    return [event.clientX - box.left, event.clientY - box.top];
  };
  canvas.addEventListener('pointermove', (event) => {
    const found = at(...local(event));
    tooltip.hidden = found === null;
    if (found === null) return;
    const [px, py] = local(event);
    tooltip.textContent = describe(found);
    place(tooltip, frame, px, py);
  });
  canvas.addEventListener('pointerleave', () => { tooltip.hidden = true; });
  canvas.addEventListener('click', (event) => {
    const found = at(...local(event));
    if (found !== null) actions.choose(found.chart.policy);
  });
  return { draw };
}
