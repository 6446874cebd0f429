// SPDX-License-Identifier: GPL-3.0-or-later
// The site's own WebAssembly module and engine.js, under Node, against kedrow-cli on the random
// texts of scripts/compare-cli: every target, number of decimals and rule of from-mm and of
// convert, and to-mm, in UTF-8 (through the module's crossing into CP932 and back) and in CP932.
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
const { Engine, kFromMm, kToMm, kToTarget } = await import(pathToFileURL(join(modules, 'engine.mjs')).href);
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
function Compare(command, request, encoding) {
  const args = [command, '-d', String(request.digits), '-r', kRules[request.rule], '--encoding', encoding, '-q'];
  if (command !== 'to-mm') args.push('-t', String(request.target));
  const ref = spawnSync(cli, args, { input: inputs[encoding], maxBuffer: 1 << 30 });
  const got = ThroughModule(request, inputs[encoding], encoding === 'utf-8');
  runs++;
  if (Buffer.compare(ref.stdout, got.out) !== 0 || ref.status !== got.status) {
    differences++;
    const refLines = ref.stdout.toString('latin1').split('\n');
    const gotLines = got.out.toString('latin1').split('\n');
    const at = refLines.findIndex((line, i) => line !== gotLines[i]);
    console.log(`DIFFERS: ${args.join(' ')} (status ${ref.status} / ${got.status}), line ${at + 1}: ` +
      `${JSON.stringify(refLines[at])} / ${JSON.stringify(gotLines[at])}`);
  }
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
console.log(`compare-with-cli: ${runs} runs of ${lines} lines each, ${differences} differing`);
process.exit(differences === 0 ? 0 : 1);
