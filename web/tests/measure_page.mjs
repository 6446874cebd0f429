// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the page, printed (never asserted):
// - what a first visit transfers: every file of the site, raw and as gzip -9 would send it;
// - the time from navigation to a page that answers (the mark page.js sets when it is ready);
// - the CPU time (every thread of every Chromium process) of converting LINES selected lines with
//   選択部を変換, against kedrow-cli converting the same lines, interleaved, ROUNDS times, medians;
//   and, in the same rounds, the module's own call on those lines under Node and what any
//   conversion costs besides the module's work: the click that converts nothing, and the
//   text's way through the editor without the module.
//
//   node measure_page.mjs SITE_DIR KEDROW_CLI [LINES] [ROUNDS]
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { launchBrowser, startServer } from './browser.mjs';

const [site, cli] = process.argv.slice(2, 4);
const lineCount = Number(process.argv[4] ?? 100000);
const rounds = Number(process.argv[5] ?? 5);
const work = mkdtempSync(join(tmpdir(), 'kedrow-measure-'));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// 1. The first visit: every file once (the worker's own list is the whole site).
let raw = 0;
let gzipped = 0;
for (const name of readdirSync(site)) {
  const bytes = readFileSync(join(site, name));
  raw += bytes.length;
  gzipped += gzipSync(bytes, { level: 9 }).length;
}
console.log(`first visit: ${(raw / 1024).toFixed(1)} KB, ${(gzipped / 1024).toFixed(1)} KB with gzip -9`);

// 2. and 3. in the browser.
const served = await startServer(site);
const browser = await launchBrowser(join(work, 'profile'));

// CPU seconds of a process and all its descendants: the time every thread of theirs has run,
// in nanoseconds (/proc/PID/task/TID/schedstat), where the ticks of /proc/PID/stat count
// only in hundredths of a second.
function cpuSeconds(root) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'latin1');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // ended meanwhile
    }
  }
  let total = 0;
  for (const pid of parents.keys()) {
    let p = pid;
    while (p > 1 && p !== root) p = parents.get(p) ?? 0;
    if (p !== root) continue;
    try {
      for (const task of readdirSync(`/proc/${pid}/task`)) {
        total += Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'latin1').split(' ')[0]);
      }
    } catch {
      // ended meanwhile
    }
  }
  return total / 1e9;
}

const page = await browser.newPage();
const readyTimes = [];
for (let i = 0; i < rounds; i++) {
  await page.goto(`${served.origin}/`);
  await page.waitForSelector('body[data-ready="true"]');
  readyTimes.push(await page.evaluate(() => performance.getEntriesByName('kedrow-ready')[0].startTime));
}
console.log(`navigation to a page that answers: ${median(readyTimes).toFixed(0)} ms (median of ${rounds}, ` +
  'the worker serving from its cache after the first)');

// The lines: millimetre values like a cutting list's, in one text.
const lines = Array.from({ length: lineCount }, (_, i) => `${(i * 7919) % 100000}.${i % 10}`).join('\n') + '\n';
const linesPath = join(work, 'lines.txt');
writeFileSync(linesPath, lines);
await page.evaluate(() => {
  const pick = (id, i) => { document.getElementById(id).selectedIndex = i; };
  pick('ComboBox1', 1);  // cm
  pick('ComboBox2', 2);
  pick('ComboBox3', 2);
});
await page.click('#TabSheet2');
await page.waitForSelector('body[data-editor="ready"]');

// The page's share that is the module: the same call on the same lines under Node, the site's
// engine.js (imported as .mjs, as compare_with_cli does) over its kedrow.wasm.
copyFileSync(join(site, 'engine.js'), join(work, 'engine.mjs'));
copyFileSync(join(site, 'kedrow.mjs'), join(work, 'kedrow.mjs'));
const { Engine, kFromMm } = await import(pathToFileURL(join(work, 'engine.mjs')).href);
const engine = await Engine.load({ wasmBinary: readFileSync(join(site, 'kedrow.wasm')) });

const browserPid = browser.process().pid;
// Resolves after the next two frames, so what a change lays out and paints has been done.
const drawn = () => page.evaluate(() => new Promise((resolve) => {
  requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 0)));
}));
// The text in place, selected from `start` in the focused editor and drawn, before a clock
// starts.
const selected = async (start) => {
  await page.$eval('#RichEdit1', (e, text, from) => {
    e.value = text;
    e.focus();
    e.setSelectionRange(from, e.textLength);
  }, lines, start);
  await drawn();
  // Past the draft the last edit writes (400 ms after it), so no clock counts it.
  await new Promise((r) => setTimeout(r, 800));
};
const pageTimes = [];
const clickTimes = [];
const editorTimes = [];
const cliTimes = [];
const moduleTimes = [];
for (let i = 0; i < rounds; i++) {
  const moduleBefore = process.cpuUsage();
  engine.convertSelection({ direction: kFromMm, target: 1, digits: 2, rule: 2 }, lines);
  const moduleUsed = process.cpuUsage(moduleBefore);
  moduleTimes.push((moduleUsed.user + moduleUsed.system) / 1e6);

  // The conversion: from the click until the converted text is drawn.
  await selected(0);
  let before = cpuSeconds(browserPid);
  await page.click('#Button3');
  await page.waitForFunction(() => document.getElementById('StatusBar1').textContent.startsWith('行数'));
  await drawn();
  pageTimes.push(cpuSeconds(browserPid) - before);
  await page.$eval('#StatusBar1', (e) => { e.textContent = ''; });

  // What no conversion can do without: the same click with nothing selected, which converts
  // nothing, and the text's way through the editor and the byte crossing without the module
  // (the selection read, encoded to UTF-8 and back, put in its place, drawn).
  await selected(lines.length);
  before = cpuSeconds(browserPid);
  await page.click('#Button3');
  await drawn();
  clickTimes.push(cpuSeconds(browserPid) - before);
  await selected(0);
  before = cpuSeconds(browserPid);
  await page.$eval('#RichEdit1', (e) => {
    const bytes = new TextEncoder().encode(e.textBetween(0, e.textLength));
    e.setRangeText(new TextDecoder().decode(bytes), 0, e.textLength, 'end');
  });
  await drawn();
  editorTimes.push(cpuSeconds(browserPid) - before);

  // kedrow-cli on the same lines, its user + sys time as the kernel counts a child's.
  const cliSeconds = execFileSync('python3', ['-c', `
import resource, subprocess, sys
def children():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime
# The difference: what the interpreter's own start may have counted stays out.
before = children()
with open(sys.argv[2], 'rb') as lines:
    subprocess.run([sys.argv[1], 'from-mm', '-t', 'cm', '-d', '2', '-r', 'halfup'], stdin=lines, stdout=subprocess.DEVNULL, check=True)
print(children() - before)`, cli, linesPath]);
  cliTimes.push(Number(String(cliSeconds)));
}
const pageCpu = median(pageTimes);
const cliCpu = median(cliTimes);
console.log(`${lineCount} selected lines: page ${pageCpu.toFixed(3)} s CPU, kedrow-cli ${cliCpu.toFixed(3)} s CPU ` +
  `(medians of ${rounds} interleaved rounds): ${(pageCpu / cliCpu).toFixed(2)}x`);
const share = (times) => `${median(times).toFixed(3)} s (${(median(times) / cliCpu).toFixed(2)}x kedrow-cli)`;
console.log(`  of which no conversion does without: the click alone ${share(clickTimes)}, ` +
  `the text through the editor and UTF-8 without the module ${share(editorTimes)}`);

console.log(`the module alone under Node, the same lines: ${share(moduleTimes)}`);

await browser.close();
await served.stop();
rmSync(work, { recursive: true, force: true });
