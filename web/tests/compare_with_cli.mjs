// SPDX-License-Identifier: GPL-3.0-or-later
// The site's own WebAssembly module and engine.js, under Node, against kedrow-cli on the random
// texts of scripts/compare-cli: every target, number of decimals and rule of from-mm and of
// convert, and to-mm, in UTF-8 (through the module's crossing into CP932 and back) and in CP932;
// then calc on random expressions of those texts in every target, and calc --all on them
// through the call 一覧 makes.
// Each line goes through the call the page makes for a box; the lines are cut and put together
// again as kedrow-cli does (LF, CR LF or a lone CR, each kept; an empty line stays empty; a line
// that overflows is empty and makes the exit status 1). Standard output and that status must be
// the same byte for byte.
//
//   node compare_with_cli.mjs KEDROW_CLI SITE_DIR CORPUS_DIR
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [cli, site, corpus] = process.argv.slice(2);
// The site's engine.js is an ES module by its import, which Node before 20.19 does not look
// for in a .js file: the same bytes are imported as engine.mjs, beside the module it imports.
const modules = mkdtempSync(join(tmpdir(), 'kedrow-engine-'));
copyFileSync(join(site, 'engine.js'), join(modules, 'engine.mjs'));
copyFileSync(join(site, 'kedrow.mjs'), join(modules, 'kedrow.mjs'));
const { Engine, kCalc, kFromMm, kToMm, kToTarget } = await import(pathToFileURL(join(modules, 'engine.mjs')).href);
rmSync(modules, { recursive: true, force: true });
const engine = await Engine.load({ wasmBinary: readFileSync(join(site, 'kedrow.wasm')) });

const kRules = ['truncate', 'roundup', 'halfup'];
const inputs = {
  'utf-8': readFileSync(join(corpus, 'in.txt')),
  cp932: readFileSync(join(corpus, 'in-cp932.txt')),
};

// The lines of `bytes`, each with the line break that ended it (empty for the last, unended).
function* Lines(bytes) {
  let start = 0;
  for (let i = 0; i < bytes.length; i++) {
    if (bytes[i] !== 0x0a && bytes[i] !== 0x0d) continue;
    const end = bytes[i] === 0x0d && bytes[i + 1] === 0x0a ? i + 2 : i + 1;
    yield [bytes.subarray(start, i), bytes.subarray(i, end)];
    start = end;
    i = end - 1;
  }
  if (start < bytes.length) yield [bytes.subarray(start), bytes.subarray(0, 0)];
}

function ThroughModule(request, input, utf8) {
  const parts = [];
  let failed = false;
  for (const [line, lineBreak] of Lines(input)) {
    if (line.length > 0) {
      const result = engine.convertBytes(request, line, utf8);
      if (result === null) {
        failed = true;
      } else {
        parts.push(result);
      }
    }
    parts.push(lineBreak);
  }
  return { out: Buffer.concat(parts), status: failed ? 1 : 0 };
}

let runs = 0;
let differences = 0;
// One comparison: kedrow-cli's output and status against the module's; the first line that
// differs is shown, with what was converted there when `texts` holds it.
function Judge(what, ref, out, status, encoding = 'latin1', texts = null) {
  runs++;
  if (Buffer.compare(ref.stdout, out) === 0 && ref.status === status) return;
  differences++;
  const refLines = ref.stdout.toString(encoding).split('\n');
  const gotLines = out.toString(encoding).split('\n');
  const at = refLines.findIndex((line, i) => line !== gotLines[i]);
  console.log(`DIFFERS: ${what} (status ${ref.status} / ${status}), line ${at + 1}` +
    `${texts === null ? '' : ` ${JSON.stringify(texts[at])}`}: ` +
    `${JSON.stringify(refLines[at])} / ${JSON.stringify(gotLines[at])}`);
}

function Compare(command, request, encoding) {
  const args = [command, '-d', String(request.digits), '-r', kRules[request.rule], '--encoding', encoding, '-q'];
  if (command !== 'to-mm') args.push('-t', String(request.target));
  const ref = spawnSync(cli, args, { input: inputs[encoding], maxBuffer: 1 << 30 });
  const got = ThroughModule(request, inputs[encoding], encoding === 'utf-8');
  Judge(args.join(' '), ref, got.out, got.status);
}

for (let target = 0; target < 44; target++) {
  for (let digits = 0; digits <= 9; digits++) {
    for (let rule = 0; rule < 3; rule++) {
      Compare('from-mm', { direction: kFromMm, target, digits, rule }, 'utf-8');
      Compare('convert', { direction: kToTarget, target, digits, rule }, 'utf-8');
    }
  }
  Compare('from-mm', { direction: kFromMm, target, digits: 3, rule: 2 }, 'cp932');
  Compare('convert', { direction: kToTarget, target, digits: target % 10, rule: target % 3 }, 'cp932');
}
for (let digits = 0; digits <= 9; digits++) {
  for (let rule = 0; rule < 3; rule++) {
    Compare('to-mm', { direction: kToMm, target: 0, digits, rule }, 'utf-8');
    Compare('to-mm', { direction: kToMm, target: 0, digits, rule }, 'cp932');
  }
}
const lines = [...Lines(inputs['utf-8'])].length;

// Random expressions, the same on every run: sums, differences, products and quotients of unit
// texts, plain numbers and the corpus's own lines, in parentheses, with every spelling of the
// operators, and some that have no value (÷ 0, a length times a length, a parenthesis left open).
let seed = 39;
const random = () => {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
};
const pickOne = (list) => list[Math.floor(random() * list.length)];
const corpusLines = inputs['utf-8'].toString('utf8').split('\n').filter((l) => l !== '' && !l.includes('\r'));
const kOperands = ['1尺', '3間', '2尺', '5′ 3 1/2″', '2′ 7/8″', '5′-3 1/2″', '1/2in', '6尺', '1m50cm', '12.5mm',
  '1丈2尺3寸', '三尺五寸', '2間半', '一間半', '半間', '1京間', '5′3½″', '¾in', '0', '4', '2.5', '10', '0.001',
  '5ft-3in', '99999999999999999999', '1寸五分', '2ft', '3yd', '1mi', '7', '1鯨尺', '鯨4尺2寸', '4鯨尺2寸',
  '鯨尺1尺5分'];
const kOperators = ['+', '-', '×', '÷', '*', '/', '＋', '－', '−', 'ー', '＊', '／'];
function expression(depth) {
  const r = random();
  if (depth > 2 || r < 0.35) return random() < 0.2 ? pickOne(corpusLines) : pickOne(kOperands);
  const inner = `${expression(depth + 1)} ${pickOne(kOperators)} ${expression(depth + 1)}`;
  if (r < 0.55) return `(${inner})`;
  if (r < 0.6) return `（${inner}）`;
  return inner;
}
const expressions = [];
for (let i = 0; i < 3000; i++) expressions.push(expression(0));
const calcInput = Buffer.from(`${expressions.join('\n')}\n`);

function CompareCalc(request) {
  const args = ['calc', '-t', String(request.target), '-d', String(request.digits), '-r', kRules[request.rule], '-q'];
  const ref = spawnSync(cli, args, { input: calcInput, maxBuffer: 1 << 30 });
  const got = ThroughModule(request, calcInput, true);
  Judge(args.join(' '), ref, got.out, got.status, 'utf8', expressions);
}
const everyTarget = engine.everyTargetLabels().length;  // the 44 and the 鯨尺 ones
for (let target = 0; target < everyTarget; target++) {
  CompareCalc({ direction: kCalc, target, digits: target % 10, rule: target % 3 });
}
for (let digits = 0; digits <= 9; digits++) {
  for (let rule = 0; rule < 3; rule++) CompareCalc({ direction: kCalc, target: 40, digits, rule });
}

// --all: one block per line, a target a line, blocks separated by an empty line, as 一覧 gets it.
const labels = engine.everyTargetLabels().map((l) => l.replace(/^\u3000/, ''));
let withoutValue = 0;
for (const [digits, rule] of [[0, 0], [2, 2], [9, 1]]) {
  const ref = spawnSync(cli, ['calc', '--all', '-d', String(digits), '-r', kRules[rule], '-q'],
    { input: calcInput, maxBuffer: 1 << 30 });
  let failed = false;
  withoutValue = 0;
  const blocks = expressions.map((text) => {
    const all = engine.everyNotation({ direction: kCalc, digits, rule }, text);
    if (all.error !== undefined) {
      failed = true;
      withoutValue++;
    }
    return labels.map((label, i) => {
      const r = all.results?.[i];
      if (r?.overflow) failed = true;
      return `${label}\t${r === undefined || r.overflow ? '' : r.text}`;
    }).join('\n');
  });
  const got = Buffer.from(`${blocks.join('\n\n')}\n`);
  Judge(`calc --all -d ${digits} -r ${kRules[rule]}`, ref, got, failed ? 1 : 0, 'utf8');
}

console.log(`compare-with-cli: ${runs} runs of ${lines} lines or ${expressions.length} expressions ` +
  `(${withoutValue} without a value) each, ${differences} differing`);
process.exit(differences === 0 ? 0 : 1);
