// Writes the page as one self-contained HTML file, for a course site or a
// disk: its style sheet and every script it loads are put inline.
//
//   node onefile.js PAGE_DIR OUTPUT
//
// reads PAGE_DIR/index.html and the files it names beside it.  In a
// script's text, "</script" (before a space, "/" or ">") would end it
// early, and "<!--" would change how the browser reads what follows; the
// "<" of each is written as the escape \x3C, which means "<" wherever such
// text can stand in a script: a string, a template, a regular expression
// or a comment.  Each script is compiled before and after, so that text
// in code itself (an HTML-like comment) is refused rather than broken.
// A tagged template (String.raw) would keep the escape as written.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const [dir, output] = process.argv.slice(2);

function fail(why) {
  process.stderr.write('onefile.js: ' + why + '\n');
  process.exit(1);
}

function read(name) {
  try {
    return fs.readFileSync(path.join(dir, name), 'utf8');
  } catch (error) {
    fail(name + ': ' + error.message);
  }
}

// The text of a file, without a byte order mark, which inline would be
// text of the page's.
function text(name) {
  return read(name).replace(/^\uFEFF/, '');
}

function compiles(name, source) {
  try {
    new vm.Script(source, { filename: name });
    return true;
  } catch {
    return false;
  }
}

function script(name) {
  const source = text(name);
  const ending = /<(\/script(?=[\s/>])|!--)/gi;
  // After a lone backslash the escape would be read as other text.
  if (/\\<(\/script[\s/>]|!--)/i.test(source)) fail(name + ': a "<" after a backslash starts a tag');
  const escaped = source.replace(ending, '\\x3C$1');
  if (compiles(name, source) && !compiles(name, escaped)) {
    fail(name + ': "</script" or "<!--" stands in code, where it cannot be escaped');
  }
  return escaped;
}

function style(name) {
  const sheet = text(name);
  if (/<\/style/i.test(sheet)) fail(name + ': "</style" would end the style sheet early');
  return sheet;
}

let page = read('index.html');
page = page.replace(/<link rel="stylesheet" href="([^"]+)">/g, (_, name) => '<style>\n' + style(name) + '</style>');
page = page.replace(/<script src="([^"]+)"><\/script>/g, (_, name) => '<script>\n' + script(name) + '</script>');
const left = page.match(/<(script|link|img)\b[^>]*\b(src|href)=/i);
if (left) fail('index.html: still loads a file: ' + left[0]);
fs.writeFileSync(output, page);
