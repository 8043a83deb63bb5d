// The page's state in its address's fragment, so that a link shows what
// the page showed: "#v1&policy=rr&quantum=4&priorities&input=3_0+5_1+3_2+1_".
// The version comes first, then fields in any order:
//   policy=NAME; each policy parameter's setting by its name, as
//   quantum=TEXT or quanta=TEXT (absent: its box's own); switch=TEXT
//   (absent: no switching cost); boost=TEXT (absent: none),
//   priorities (present: each process carries one), bursts (present:
//   each process is its CPU and I/O bursts), exercise (present: the page
//   practises, its figures hidden), time=T (the time cursor; absent: 0),
//   and the input: input=TEXT while it encodes to at most 2000
//   characters; random=COUNT,ARRIVAL_LOW,ARRIVAL_HIGH,EXECUTION_LOW,
//   EXECUTION_HIGH[,BURSTS_LOW,BURSTS_HIGH,IO_LOW,IO_HIGH][,PRIORITY_LOW,
//   PRIORITY_HIGH],KEY for a random set (the bursts' ranges with bursts);
//   or input-too-long where it did not fit.
// Text is percent-encoded, with a space as "+" and a newline as "_".
'use strict';

const cpuschedAddress = Object.freeze({
  version: 'v1',
  mostInput: 2000,

  text(value) {
    return encodeURIComponent(value).replace(/_/g, '%5F').replace(/%20/g, '+').replace(/%0A/g, '_');
  },

  untext(value) {
    return decodeURIComponent(value.replace(/\+/g, '%20').replace(/_/g, '%0A'));
  },

  // The fragment for `settings`: {policy, settings (text by parameter
  // name), switchCost (or null), boost (or null), priorities, bursts,
  // exercise, time (the time cursor, or null for 0),
  // input (text, or null when it is not text), random (the numbers asked
  // of the generator, or null)}.
  encode(settings) {
    const fields = [this.version, 'policy=' + this.text(settings.policy)];
    for (const [name, text] of Object.entries(settings.settings)) fields.push(name + '=' + this.text(text));
    if (settings.switchCost !== null) fields.push('switch=' + this.text(settings.switchCost));
    if (settings.boost !== null) fields.push('boost=' + this.text(settings.boost));
    if (settings.priorities) fields.push('priorities');
    if (settings.bursts) fields.push('bursts');
    if (settings.exercise) fields.push('exercise');
    if (settings.time !== null && settings.time !== undefined) fields.push('time=' + settings.time);
    if (settings.random !== null) {
      const r = settings.random;
      const numbers = [r.count, r.arrivalLow, r.arrivalHigh, r.executionLow, r.executionHigh,
        ...(r.burstsLow === null ? [] : [r.burstsLow, r.burstsHigh, r.ioLow, r.ioHigh]),
        ...(r.priorityLow === null ? [] : [r.priorityLow, r.priorityHigh]), r.key];
      fields.push('random=' + numbers.map((number) => this.text(number)).join(','));
    } else if (settings.input !== null && this.text(settings.input).length <= this.mostInput) {
      fields.push('input=' + this.text(settings.input));
    } else {
      fields.push('input-too-long');
    }
    return '#' + fields.join('&');
  },

  // The settings in `fragment` (with its "#"), as encode() takes them, with
  // inputTooLong when the input did not fit; null for no fragment of this
  // page, or {error} for one it cannot read.
  decode(fragment) {
    if (!fragment.startsWith('#v')) return null;
    const [version, ...fields] = fragment.slice(1).split('&');
    if (version !== this.version) return { error: 'this link is from a later version of the page (' + version + ')' };
    const settings = { policy: null, settings: {}, switchCost: null, boost: null, priorities: false, bursts: false,
      exercise: false, time: null, input: null, random: null, inputTooLong: false };
    let random = null; // its numbers, read once it is known whether the set has bursts
    try {
      for (const field of fields) {
        const at = field.indexOf('=');
        const name = at < 0 ? field : field.slice(0, at);
        const value = at < 0 ? null : field.slice(at + 1);
        if (name === 'policy' && value !== null) settings.policy = this.untext(value);
        else if (name === 'switch' && value !== null) settings.switchCost = this.untext(value);
        else if (name === 'boost' && value !== null) settings.boost = this.untext(value);
        else if (name === 'priorities') settings.priorities = true;
        else if (name === 'bursts') settings.bursts = true;
        else if (name === 'exercise') settings.exercise = true;
        else if (name === 'time' && /^\d+$/.test(value ?? '')) settings.time = Number(value);
        else if (name === 'input' && value !== null) settings.input = this.untext(value);
        else if (name === 'input-too-long') settings.inputTooLong = true;
        else if (name === 'random' && value !== null) random = value.split(',').map((number) => this.untext(number));
        else if (/^[a-z]+$/.test(name) && value !== null) settings.settings[name] = this.untext(value); // a parameter
      }
    } catch {
      return { error: 'its text is not percent-encoded' };
    }
    if (random !== null) {
      const bursts = settings.bursts ? 4 : 0;
      if (random.length !== 6 + bursts && random.length !== 8 + bursts) return { error: 'its random set is not one' };
      const [count, arrivalLow, arrivalHigh, executionLow, executionHigh] = random;
      const ranges = settings.bursts ? random.slice(5, 9) : [null, null, null, null];
      const priority = random.length === 8 + bursts ? random.slice(5 + bursts, 7 + bursts) : [null, null];
      settings.random = { count, arrivalLow, arrivalHigh, executionLow, executionHigh,
        burstsLow: ranges[0], burstsHigh: ranges[1], ioLow: ranges[2], ioHigh: ranges[3],
        priorityLow: priority[0], priorityHigh: priority[1], key: random.at(-1) };
    }
    return settings;
  },
});
