// An exercise's answers held against a run's figures: what a student
// typed, marked right or wrong.  The figures are the core's (the table's
// figures, the summary's means, the timeline's steps); this only reads
// them and compares.
'use strict';

const cpuschedExercise = Object.freeze({
  // Past this many units of alternation the timeline is not unrolled a unit
  // at a time, and the schedule is not checked.
  mostUnits: 100000,

  // A whole number typed, as a BigInt, or null for none.
  whole(text) {
    const trimmed = text.trim();
    return /^[-+]?\d+$/.test(trimmed) ? BigInt(trimmed) : null;
  },

  // The summary's figure on the line starting with `label`, as written.
  figure(summary, label) {
    const line = summary.split('\n').find((text) => text.startsWith(label + ': '));
    return line === undefined ? null : line.slice(label.length + 2);
  },

  // A mean typed is right where, rounded half up to two decimals, it is
  // the summary's figure: 6.333 or 6.33 for 6.33 (not 6.335), 2 or 2.0
  // for 2.00.  In hundredths, exact: past the third decimal no digit
  // changes that rounding.
  meanRight(text, written) {
    const typed = /^\+?(\d*)(?:[.,](\d*))?$/.exec(text.trim());
    if (typed === null || typed[1] + (typed[2] ?? '') === '') return false;
    const thousandths = BigInt((typed[1] || '0') + (typed[2] ?? '').padEnd(3, '0').slice(0, 3));
    const [whole, decimals = ''] = written.split('.');
    return (thousandths + 5n) / 10n === BigInt(whole + decimals.padEnd(2, '0').slice(0, 2));
  },

  // The processor's runs in `timeline` (cpusched-trace's, names by input
  // line): [{start, end, name}] in time order, a process's runs that meet
  // joined; idle stretches and switches run nobody.  Null when an
  // alternation is too long to unroll.
  runs(timeline) {
    const runs = [];
    const add = (start, end, name) => {
      const last = runs.at(-1);
      if (last !== undefined && last.name === name && last.end === start) last.end = end;
      else runs.push({ start, end, name });
    };
    let units = 0;
    for (const line of timeline.split('\n').slice(1)) {
      if (line === '') break;
      const [start, end, what] = line.split('\t');
      const s = Number(start);
      const e = Number(end);
      const words = what.split(' ');
      if (words[0] === 'run') add(s, e, Number(words[1].slice(1)));
      else if (words[0] === 'alternate') {
        units += e - s;
        if (units > this.mostUnits) return null;
        const pair = [Number(words[1].slice(1)), Number(words[2].slice(1))];
        for (let t = s; t < e; ++t) add(t, t + 1, pair[(t - s) % 2]);
      }
    }
    return runs;
  },

  // The student's schedule, a step a line ("P1 0 5": process, start, end;
  // commas may part them): {runs} as runs() gives them, or {error}.
  steps(text, count) {
    const steps = [];
    const lines = text.split('\n');
    for (let i = 0; i < lines.length; ++i) {
      if (lines[i].trim() === '') continue;
      const match = /^\s*[Pp]?(\d+)\s*[,;\s]\s*([-+]?\d+)\s*[,;\s]\s*([-+]?\d+)\s*$/.exec(lines[i]);
      if (match === null) return { error: 'line ' + (i + 1) + ' is no step: write the process, its start and its end, as "P1 0 5"' };
      const [name, start, end] = match.slice(1).map(Number);
      if (name < 1 || name > count) return { error: 'line ' + (i + 1) + ': there is no P' + name };
      if (end <= start) return { error: 'line ' + (i + 1) + ': a step ends after it starts' };
      steps.push({ start, end, name, line: i + 1 });
    }
    steps.sort((a, b) => a.start - b.start);
    const runs = [];
    for (const step of steps) {
      const last = runs.at(-1);
      if (last !== undefined && step.start < last.end) {
        return { error: 'lines ' + Math.min(last.line, step.line) + ' and ' + Math.max(last.line, step.line) +
          ' overlap: the processor runs one process at a time' };
      }
      if (last !== undefined && last.name === step.name && last.end === step.start) last.end = step.end;
      else runs.push({ ...step });
    }
    return { runs };
  },

  // Who runs at time t in `runs`, or 0 for nobody.
  at(runs, t) {
    let low = 0;
    let high = runs.length; // the first run that starts after t is at `high`
    while (low < high) {
      const middle = (low + high) >> 1;
      if (runs[middle].start <= t) low = middle + 1;
      else high = middle;
    }
    const run = runs[low - 1];
    return run !== undefined && t < run.end ? run.name : 0;
  },

  // The first time the two schedules differ, or null where they agree.
  firstDifference(want, got) {
    const times = [...new Set([...want, ...got].flatMap((r) => [r.start, r.end]))].sort((a, b) => a - b);
    return times.find((t) => this.at(want, t) !== this.at(got, t)) ?? null;
  },

  // The marks of `answers` (text by field name) against the run: `figures`
  // (the table's, in input order), the summary and the timeline (null
  // when not whole).  {fields: {name: right}, right, of, steps} where steps
  // is null for no schedule typed, or {right}, {error}, {unchecked} or
  // {at, want, got} (the first time the schedule leaves the true one, with
  // who runs then in each: a name or 0).  Each finish counts, typed or
  // not; the other answers count where typed.
  check({ figures, summary, timeline, answers }) {
    const fields = {};
    const typed = (name) => (answers[name] ?? '').trim() !== '';
    figures.forEach((row, i) => {
      for (const figure of ['finish', 'waiting', 'turnaround']) {
        const name = figure + '-' + (i + 1);
        if (figure !== 'finish' && !typed(name)) continue;
        const value = this.whole(answers[name] ?? '');
        fields[name] = value !== null && value === BigInt(row[figure]);
      }
    });
    for (const [name, label] of [['mean-waiting', 'mean waiting'], ['mean-turnaround', 'mean turnaround']]) {
      if (typed(name)) fields[name] = this.meanRight(answers[name], this.figure(summary, label));
    }
    let steps = null;
    if (typed('steps')) {
      const want = timeline === null ? null : this.runs(timeline);
      const got = this.steps(answers.steps, figures.length);
      if (want === null) steps = { unchecked: true };
      else if (got.error !== undefined) steps = { error: got.error };
      else {
        const at = this.firstDifference(want, got.runs);
        steps = at === null ? { right: true } : { at, want: this.at(want, at), got: this.at(got.runs, at) };
      }
      if (steps.unchecked === undefined) fields.steps = steps.right === true;
    }
    const marks = Object.values(fields);
    return { fields, right: marks.filter((right) => right).length, of: marks.length, steps };
  },

  // The true steps, as a student writes them: "P1 0 5" a line.
  written(timeline) {
    const runs = this.runs(timeline);
    return runs === null ? null : runs.map((r) => 'P' + r.name + ' ' + r.start + ' ' + r.end).join('\n');
  },
});
