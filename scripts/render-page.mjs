// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the site's index.html from its template (web/site/index.html), filling in the words the
// window shares with the page (words/control_words.def) and the lists' entries: the targets as
// the module labels them, the decimals and the rules. The lists are then whole before the module
// loads, so nothing moves when it does.
//
//   node scripts/render-page.mjs TEMPLATE WORDS_DEF SITE_DIR OUTPUT
//
// {{kName}} is the word kName; {{options:targets}}, {{options:all_targets}} (the calculator's
// and the table's: every target), {{options:digits}} and {{options:rules}} are a list's
// <option>s, {{list:notations}} 一覧's items. A placeholder without a word, or a word line it cannot read, fails.
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [template, wordsFile, site, output] = process.argv.slice(2);

const words = new Map();
for (const [i, line] of readFileSync(wordsFile, 'utf8').split('\n').entries()) {
  if (line === '' || line.startsWith('//')) continue;
  const word = /^KEDROW_WORD\((k\w+), "([^"\\]*)"\)$/.exec(line);
  if (word === null) throw new Error(`${wordsFile}:${i + 1}: not a word: ${line}`);
  words.set(word[1], word[2]);
}

// The module's engine, imported as the comparison with kedrow-cli imports it.
const modules = mkdtempSync(join(tmpdir(), 'kedrow-render-'));
copyFileSync(join(site, 'engine.js'), join(modules, 'engine.mjs'));
copyFileSync(join(site, 'kedrow.mjs'), join(modules, 'kedrow.mjs'));
const { Engine } = await import(pathToFileURL(join(modules, 'engine.mjs')).href);
rmSync(modules, { recursive: true, force: true });
const engine = await Engine.load({ wasmBinary: readFileSync(join(site, 'kedrow.wasm')) });

const html = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
const word = (name) => {
  if (!words.has(name)) throw new Error(`${template}: no word ${name} in ${wordsFile}`);
  return words.get(name);
};
// The decimals the module's one request check takes (TConversion::Refusal): 0 up to the first
// it refuses.
const decimals = [];
for (let d = 0; ; d++) {
  try {
    engine.convertText({ direction: 0, target: 0, digits: d, rule: 0 }, '1');
  } catch (error) {
    if (!(error instanceof RangeError)) throw error;
    break;
  }
  decimals.push(`${d}${word('kDigitsSuffix')}`);
}
const allTargets = engine.everyTargetLabels();
const lists = {
  targets: engine.targetLabels(),
  all_targets: allTargets,
  digits: decimals,
  rules: ['kRuleTruncate', 'kRuleRoundUp', 'kRuleHalfUp'].map(word),
};
// 一覧's items, one per target, its result filled in when the calculator answers; each line
// holds its place already, so nothing moves then.
const items = {
  notations: allTargets.map((label, i) => {
    const name = label.replace(/^\u3000/, '');
    return `<li><span class="label" id="AllLabel${i}">${html(name)}</span>` +
      `<span class="value" id="AllValue${i}"></span>` +
      `<button type="button" class="copy" aria-label="${html(word('kCalcLineCopyPrefix') + name)}" disabled>コピー</button></li>`;
  }),
};
const page = readFileSync(template, 'utf8').replace(/\{\{(?:(options|list):)?(\w+)\}\}/g, (_, kind, name) => {
  if (kind === undefined) return html(word(name));
  const from = kind === 'options' ? lists : items;
  if (!(name in from)) throw new Error(`${template}: no ${kind} ${name}`);
  if (kind === 'list') return from[name].join('');
  return from[name].map((entry) => `<option>${html(entry)}</option>`).join('');
});
if (page.includes('{{')) throw new Error(`${template}: a placeholder left unfilled`);
writeFileSync(output, page);
