// Writes the page as one self-contained HTML file, for a course site or a
// disk: its style sheet and every script it loads are put inline.
//
//   node onefile.js PAGE_DIR OUTPUT
//
// reads PAGE_DIR/index.html and the files it names beside it.  A script's
// text may not hold "</script", "<script" or "<!--", which would end it
// early or change how the browser reads it; each "<" that starts one is
// written as the escape \x3C, which means "<" wherever such text can stand
// in a script: a string, a template, a regular expression or a comment.
'use strict';

const fs = require('node:fs');
const path = require('node:path');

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

function script(name) {
  const text = read(name);
  // After a lone backslash the escape would be read as other text.
  if (/\\<(\/?script|!--)/i.test(text)) fail(name + ': a "<" after a backslash starts a tag');
  return text.replace(/<(\/?script|!--)/gi, '\\x3C$1');
}

function style(name) {
  const text = read(name);
  if (/<\/style/i.test(text)) fail(name + ': "</style" would end the style sheet early');
  return text;
}

let page = read('index.html');
page = page.replace(/<link rel="stylesheet" href="([^"]+)">/g, (_, name) => '<style>\n' + style(name) + '</style>');
page = page.replace(/<script src="([^"]+)"><\/script>/g, (_, name) => '<script>\n' + script(name) + '</script>');
const left = page.match(/<(script|link|img)\b[^>]*\b(src|href)=/i);
if (left) fail('index.html: still loads a file: ' + left[0]);
fs.writeFileSync(output, page);
