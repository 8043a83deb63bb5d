// Process sets for the page's tests and benchmark, from a fixed linear
// congruential generator, so that every run sees the same sets.
'use strict';

// Whole numbers from 0 below n, from the generator's state `start` on.
function numbers(start) {
  let state = start;
  return (n) => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return Math.floor((state / 2147483648) * n);
  };
}

// `count` processes of the random shape, as cpusched reads them: arrivals
// over ten times the count, execution times up to `longest`.
function randomShape(count, longest, start) {
  const next = numbers(start);
  const lines = [String(count)];
  for (let i = 0; i < count; ++i) lines.push(`${next(10 * count)} ${next(longest + 1)}`);
  return lines.join('\n') + '\n';
}

module.exports = { numbers, randomShape };
