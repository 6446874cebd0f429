// SPDX-License-Identifier: GPL-3.0-or-later
// The page in the system's headless Chromium, served from a sub-path by the project's static
// server: the converters by typing, picking, Enter and the keyboard alone, the overflow message,
// copy and shared links, choices over a reload and across tabs, the selected lines converted and
// undone, files opened and saved byte for byte (by download, and over real files of the origin
// private file system, changed behind the page's back), drafts over a reload and in two tabs,
// a phone's width and its layout shift, an update from one build to the next, and the page
// working offline after its first visit (the server stopped, then a reload).
//
//   node page_test.mjs SITE_DIR [--screenshots DIR]
import assert from 'node:assert/strict';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { createHash } from 'node:crypto';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { writeWorker } from '../worker_files.mjs';
import { cases, launchBrowser, startServer } from './browser.mjs';

const site = process.argv[2];
const screenshotsAt = process.argv.indexOf('--screenshots');
const screenshots = screenshotsAt > 0 ? process.argv[screenshotsAt + 1] : null;

const work = mkdtempSync(join(tmpdir(), 'kedrow-page-'));
const kSubPath = 'tools/kedrow/';
cpSync(site, join(work, 'root', kSubPath), { recursive: true });

const served = await startServer(join(work, 'root'));
const url = `${served.origin}/${kSubPath}`;
const browser = await launchBrowser(join(work, 'profile'));
await browser.defaultBrowserContext().overridePermissions(served.origin,
  ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);

const { check, finish } = cases();

async function openPage(viewport = { width: 1024, height: 768 }, prepare = null, address = url) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  if (prepare !== null) await prepare(page);
  await page.goto(address);
  await page.waitForSelector('body[data-ready="true"]');
  return page;
}

// The editor page, its code loaded.
async function showEditor(page) {
  await page.click('#TabSheet2');
  await page.waitForSelector('body[data-editor="ready"]');
}

// A value put in as a script does, with no input event (nothing answers it as typing).
const setValue = (page, id, text) => page.$eval(`#${id}`, (e, t) => { e.value = t; }, text);
const status = (page) => page.$eval('#StatusBar1', (e) => e.textContent);
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits for `condition` to hold in the page, over the page's own reloads; at most 30 s.
async function eventually(page, condition, ...args) {
  for (const until = Date.now() + 30000; Date.now() < until; await pause(100)) {
    try {
      if (await page.evaluate(condition, ...args)) return;
    } catch {
      // the page was loading again
    }
  }
  throw new Error(`not within 30 s: ${condition}`);
}

const value = (page, id) => page.$eval(`#${id}`, (e) => e.value);
const byName = (page, name) => page.$(`aria/${name}`);

async function typeInto(page, id, text) {
  await page.click(`#${id}`, { count: 3 });
  await page.evaluate((i) => { document.getElementById(i).select(); }, id);
  await page.keyboard.press('Backspace');
  await page.type(`#${id}`, text);
}

async function pick(page, id, text) {
  await page.evaluate((i, t) => {
    const list = document.getElementById(i);
    list.selectedIndex = [...list.options].findIndex((o) => o.text === t);
    list.dispatchEvent(new Event('change'));
  }, id, text);
}

// CP932 with CR LF: "寸法\r\n100\r\n1尺\r\n" and a byte that is no character (0x80), which must
// come back as it was.
const kCp932Document = Buffer.from([
  0x90, 0xa1, 0x96, 0x40, 0x0d, 0x0a, 0x31, 0x30, 0x30, 0x0d, 0x0a, 0x31, 0x8e, 0xda, 0x0d, 0x0a,
  0x80, 0x0d, 0x0a]);

// --- The first page ------------------------------------------------------------------------

const page = await openPage();

await check('each control is named as in the window', async () => {
  for (const name of ['長さ（mm）', '換算先の単位', '換算結果', '単位付きの長さ', 'mmに換算', '換算結果（mm）',
    '丸め　小数点以下桁数（mm→各種単位）', 'すぐ下の桁を（mm→各種単位）',
    '丸め　小数点以下桁数（各種単位→mm）', 'すぐ下の桁を（各種単位→mm）',
    '計算式', '計算結果の単位', '計算する', '計算結果', '丸め　小数点以下桁数（計算）', 'すぐ下の桁を（計算）',
    '一覧（すべての単位での計算結果）', '表の開始', '表の終了', '表の刻み', '表の左の列の単位', '表の右の列の単位',
    '丸め　小数点以下桁数（範囲の表）', 'すぐ下の桁を（範囲の表）', '表を作る', 'CSV で保存', '印刷']) {
    assert.notEqual(await byName(page, name), null, name);
  }
});

await check('the defaults of the window: 1.0 and 1.0m, results not yet converted', async () => {
  assert.equal(await value(page, 'Edit1'), '1.0');
  assert.equal(await value(page, 'Edit2'), '（結果）');
  assert.equal(await value(page, 'Edit3'), '1.0m');
  assert.equal(await value(page, 'Edit4'), '（結果）');
  const first = await page.$eval('#ComboBox1', (l) => [l.length, l.options[0].text, l.options[43].text]);
  assert.deepEqual(first, [44, '　mm', '　里町間尺寸分厘毛']);
  assert.deepEqual(await page.$eval('#ComboBox3', (l) => [...l.options].map((o) => o.text)),
    ['切り捨て', '切り上げ', '四捨五入']);
});

await check('mm→各種単位: picking a unit, decimals or a rule converts at once', async () => {
  await typeInto(page, 'Edit1', '15');
  await pick(page, 'ComboBox1', '　cm');
  assert.equal(await value(page, 'Edit2'), '1cm');
  await pick(page, 'ComboBox2', '2桁');
  assert.equal(await value(page, 'Edit2'), '1.50cm');
  await typeInto(page, 'Edit1', '25.4');
  await pick(page, 'ComboBox1', '　in');
  await pick(page, 'ComboBox3', '四捨五入');
  assert.equal(await value(page, 'Edit2'), '1.00in');
  assert.match(await page.$eval('#Announcer', (e) => e.textContent), /1\.00in|^$/);
});

await check('by keyboard alone: Tab to the list, arrow keys step and convert', async () => {
  await page.focus('#Edit1');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'ComboBox1');
  const before = await value(page, 'Edit2');
  await page.keyboard.press('ArrowDown');
  const after = await value(page, 'Edit2');
  assert.notEqual(after, before);
  assert.notEqual(after, '');
});

await check('a number beyond the double range: the overflow message, the result empty', async () => {
  await typeInto(page, 'Edit1', '1' + '0'.repeat(310));
  await pick(page, 'ComboBox1', '　mm');
  await page.waitForSelector('#ErrorBox[open]');
  assert.equal(await page.$eval('#ErrorText', (e) => e.textContent), '浮動小数点数のオーバーフロー.');
  assert.equal(await page.$eval('#ErrorCaption', (e) => e.textContent), 'Kedrow');
  assert.equal(await value(page, 'Edit2'), '');
  await page.keyboard.press('Enter');  // OK has the focus
  await page.waitForSelector('#ErrorBox:not([open])');
});

await check('各種単位→mm: → converts, and so does picking its decimals or rule', async () => {
  await typeInto(page, 'Edit3', '5′-3 1/2″');
  await pick(page, 'ComboBox4', '1桁');
  await pick(page, 'ComboBox5', '四捨五入');
  assert.equal(await value(page, 'Edit4'), '1612.9');
  await typeInto(page, 'Edit3', '1m50cm');
  await (await byName(page, 'mmに換算')).click();
  assert.equal(await value(page, 'Edit4'), '1500.0');
  await setValue(page, 'Edit3', '9'.repeat(320) + 'km');
  await page.click('#Button1');
  await page.waitForSelector('#ErrorBox[open]');
  assert.equal(await value(page, 'Edit4'), '1500.0');  // left as it was
  await page.click('#ErrorOk');
  await page.waitForSelector('#ErrorBox:not([open])');
});

await check('計算: a unit text without an operator to any target, as kedrow-cli convert', async () => {
  await typeInto(page, 'Edit5', '1丈2尺3寸');
  await pick(page, 'ComboBox6', '　′-″1/16');
  assert.equal(await value(page, 'Edit6'), '12′-2 3/4″');
});

// kedrow-cli calc's worked examples: target, decimals, expression, result.
const kCalcCases = [
  ['　mm', '2桁', '3間 - 2尺', '4848.48mm'],
  ['　′-″1/16', '0桁', '5′ 3 1/2″ + 2′ 7/8″', '7′-4 3/8″'],
  ['　尺', '0桁', '(1間 + 3尺) × 2', '18尺'],
  ['　尺寸分厘毛', '0桁', '6尺 ÷ 4', '1尺 5寸 '],
  ['　mm', '0桁', '3間 ÷ 2尺', '9'],
  ['　mm', '2桁', '5′3½″', '1612.90mm'],
  ['　mm', '1桁', '2間半', '4545.4mm'],
  ['　mm', '1桁', '三尺五寸', '1060.6mm'],
  ['　mm', '1桁', '1寸五分', '45.4mm'],
  ['　mm', '1桁', '一間半', '2727.2mm'],
  ['　尺', '1桁', '1京間', '6.5尺'],
  ['　mm', '2桁', '3間 - 2尺 + 1/2in', '4861.18mm'],
  ['　mm', '1桁', '半間', '909.0mm'],
  ['　mm', '1桁', '1鯨尺', '378.7mm'],
  ['　mm', '1桁', '鯨4尺2寸', '1590.9mm'],
  ['　鯨寸', '0桁', '1尺', '8鯨寸'],
  ['　鯨尺寸分厘', '0桁', '4鯨尺2寸', '鯨4尺 2寸 '],
];

// The calculator by its accessible names alone, as a screen reader user reaches it.
async function calculate(p, target, digits, expression, how = 'Enter') {
  const box = await byName(p, '計算式');
  await box.click({ count: 3 });
  await p.evaluate(() => document.activeElement.select());
  await p.keyboard.press('Backspace');
  await p.keyboard.sendCharacter(expression);  // as a paste or an input method gives it
  const choose = async (name, text) => {
    const list = await byName(p, name);
    await list.evaluate((l, t) => {
      l.selectedIndex = [...l.options].findIndex((o) => o.text === t);
      l.dispatchEvent(new Event('change'));
    }, text);
  };
  await choose('計算結果の単位', target);
  await choose('丸め　小数点以下桁数（計算）', digits);
  await choose('すぐ下の桁を（計算）', '切り捨て');
  if (how === 'Enter') {
    await box.focus();
    await p.keyboard.press('Enter');
  } else {
    await (await byName(p, '計算する')).click();
  }
  return (await byName(p, '計算結果')).evaluate((e) => e.value);
}

await check('計算: kedrow-cli calc\'s cases, by accessible names, on Enter and on ＝', async () => {
  for (const [i, [target, digits, expression, result]] of kCalcCases.entries()) {
    assert.equal(await calculate(page, target, digits, expression, i % 2 === 0 ? 'Enter' : 'button'), result, expression);
  }
});

await check('計算: an expression without a value empties the result and says why in the status line and the live region', async () => {
  for (const [expression, why] of [
    ['1尺 × 2尺', '計算式：「×」で長さどうしを掛けています（面積は長さではありません）'],
    ['1尺 ÷ 0', '計算式：「÷」の割る数が 0 です'],
    ['(1間 + 3尺', '計算式：「(」が閉じられていません'],
  ]) {
    assert.equal(await calculate(page, '　mm', '0桁', expression), '', expression);
    assert.equal(await status(page), why);
    await page.waitForFunction((w) => document.getElementById('Announcer').textContent === w, {}, why);
    assert.ok(await page.$$eval('#AllList .value', (v) => v.every((e) => e.textContent === '')), expression);
    assert.ok(!(await page.$eval('#ErrorBox', (e) => e.open)), expression);
  }
  // A text read only in part gets the window's note, and a clean answer takes the message away.
  await calculate(page, '　mm', '1桁', '5furlongs');
  assert.match(await status(page), /^計算式：/);
  assert.equal(await calculate(page, '　mm', '1桁', '1尺 + 1寸'), '333.3mm');
  assert.equal(await status(page), '');
});

await check('一覧: every target\'s result with its label, a list a screen reader walks, each line copied', async () => {
  const labels = await page.$eval('#ComboBox6', (l) => [...l.options].map((o) => o.text.replace(/^\u3000/, '')));
  assert.deepEqual(labels.slice(44), ['鯨尺', '鯨寸', '鯨尺寸分厘']);  // the 44, then the 鯨尺 targets
  await calculate(page, '　mm', '2桁', '3間 - 2尺 + 1/2in');
  const lines = await page.$$eval('#AllList > li', (items) => items.map((li) => [
    li.querySelector('.label').textContent, li.querySelector('.value').textContent]));
  assert.deepEqual(lines.map(([label]) => label), labels);
  // Each line holds what the calculator gives in that target.
  for (const [i, [label, shown]] of lines.entries()) {
    assert.equal(await calculate(page, `\u3000${label}`, '2桁', '3間 - 2尺 + 1/2in'), shown, label);
    assert.notEqual(shown, '', label);
    if (i === 31) assert.equal(shown, '16.04尺');
  }
  // The accessibility tree a screen reader walks: a named list of as many items.
  const tree = await page.accessibility.snapshot({ root: await page.$('#AllList'), interestingOnly: false });
  assert.equal(tree.role, 'list');
  assert.equal(tree.name, '一覧（すべての単位での計算結果）');
  assert.equal(tree.children.filter((c) => c.role === 'listitem').length, labels.length);
  const copy = await byName(page, 'コピー：尺');
  await copy.click();
  await page.waitForFunction(() => document.getElementById('StatusBar1').textContent.includes('コピーしました'));
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), '16.04尺');
  // A value beyond the double range in one target says so in that line only.
  await calculate(page, '　mm', '0桁', '17' + '0'.repeat(307));
  const big = await page.$$eval('#AllList .value', (v) => v.map((e) => e.textContent));
  assert.notEqual(big[0], '浮動小数点数のオーバーフロー.');
  assert.equal(big[8], '浮動小数点数のオーバーフロー.');  // μm
  await page.keyboard.press('Escape');
  if (await page.$eval('#ErrorBox', (e) => e.open)) {
    await page.click('#ErrorOk');
    await page.waitForSelector('#ErrorBox:not([open])');
  }
});

await check('計算: a million digits pasted answer at once, and the page goes on answering', async () => {
  const started = Date.now();
  await setValue(page, 'Edit5', '7'.repeat(1000000));
  await page.$eval('#Edit5', (e) => e.dispatchEvent(new InputEvent('input')));
  await page.waitForFunction(() => document.getElementById('Edit6').value === '浮動小数点数のオーバーフロー.', { timeout: 20000 });
  await setValue(page, 'Edit5', `1.${'7'.repeat(999998)}mm + 1尺`);
  await page.$eval('#Edit5', (e) => e.dispatchEvent(new InputEvent('input')));
  await page.waitForFunction(() => document.getElementById('StatusBar1').textContent.includes('桁が多くなりすぎました'), { timeout: 20000 });
  const took = Date.now() - started;
  assert.ok(took < 20000, `${took} ms`);
  assert.equal(await calculate(page, '　mm', '0桁', '1尺'), '303mm');
});

// The table of a range by its accessible names: its three texts and its lists.
async function makeTable(p, from, to, step, source, target, digits) {
  for (const [name, text] of [['表の開始', from], ['表の終了', to], ['表の刻み', step]]) {
    await (await byName(p, name)).evaluate((e, t) => { e.value = t; }, text);
  }
  for (const [name, text] of [['表の左の列の単位', source], ['表の右の列の単位', target],
    ['丸め　小数点以下桁数（範囲の表）', digits], ['すぐ下の桁を（範囲の表）', '切り捨て']]) {
    await (await byName(p, name)).evaluate((l, t) => {
      l.selectedIndex = [...l.options].findIndex((o) => o.text === t);
      l.dispatchEvent(new Event('change'));
    }, text);
  }
  await (await byName(p, '表を作る')).click();
}
const tableRows = (p) => p.$$eval('#RangeTable tbody tr', (rows) => rows.map((r) => [...r.cells].map((c) => c.textContent)));

await check('範囲の表: kedrow-cli table\'s rows under proper headers', async () => {
  await makeTable(page, '1尺', '1丈', '1尺', '　尺', '　mm', '1桁');
  const rows = await tableRows(page);
  assert.equal(rows.length, 10);
  assert.deepEqual(rows[0], ['1.0尺', '303.0mm']);
  assert.deepEqual(rows[9], ['10.0尺', '3030.3mm']);
  assert.equal(await status(page), '10 行の表を作りました');
  assert.deepEqual(await page.$$eval('#RangeTable thead th', (h) => h.map((e) => [e.scope, e.textContent])),
    [['col', '尺'], ['col', 'mm']]);
  assert.ok(await page.$$eval('#RangeTable tbody tr', (r) => r.every((e) => e.cells[0].tagName === 'TH' && e.cells[0].scope === 'row')));
  assert.match(await page.$eval('#RangeTable caption', (e) => e.textContent), /^1尺 から 1丈 まで 1尺 ごと/);
  // Expressions for the bounds and the step; by Enter in the step's box too.
  await makeTable(page, '3間 - 2尺', '1間 × 3', '(1尺 + 2尺) ÷ 3', '　尺寸分厘毛', '　mm', '2桁');
  assert.equal((await tableRows(page)).length, 3);
  await (await byName(page, '表の刻み')).evaluate((e) => { e.value = '1尺 ÷ 2'; });
  await page.focus('#TableStep');
  await page.keyboard.press('Enter');
  assert.deepEqual((await tableRows(page)).map((r) => r[0]), ['16尺 ', '16尺 5寸 ', '17尺 ', '17尺 5寸 ', '18尺 ']);
});

await check('範囲の表: kedrow-cli table\'s limits, each with its message and no table', async () => {
  for (const [from, to, step, why] of [
    ['0', '1', '0', '表の刻みには 0 より大きい値を指定します'],
    ['0', '1', '-1mm', '表の刻みには 0 より大きい値を指定します'],
    ['1丈', '1尺', '1尺', '表の終了には表の開始以上の値を指定します'],
    ['0', '100000', '1', '表の行数が 100000 を超えます（刻みを大きくするか、範囲を狭めてください）'],
    ['0', '1', '0.000000001mm', '表の行数が 100000 を超えます（刻みを大きくするか、範囲を狭めてください）'],
    ['0', '1' + '0'.repeat(300), '1', '表の行数が 100000 を超えます（刻みを大きくするか、範囲を狭めてください）'],
    ['abc', '1', '1', '表の開始：「abc」は、長さまたは式として最後まで読めません'],
    ['0', '1尺 × 2尺', '1', '表の終了：「1尺 × 2尺」は、長さまたは式として最後まで読めません'],
    ['0', '1', '1\0' + '2', '表の刻み：「1?2」は、長さまたは式として最後まで読めません'],  // a NUL from a script
  ]) {
    const started = Date.now();
    await makeTable(page, from, to, step, '　mm', '　mm', '0桁');
    assert.equal(await status(page), why, `${from} ${to} ${step}`);
    assert.ok(Date.now() - started < 5000, `${from} ${to} ${step}: ${Date.now() - started} ms`);
    assert.ok(await page.$eval('#TableArea', (e) => e.hidden));
    assert.ok(await page.$eval('#TableCsv', (e) => e.disabled));
  }
  // The largest table there may be: 100,000 rows, made in seconds, the page still answering.
  const started = Date.now();
  await makeTable(page, '0', '99999', '1', '　mm', '　尺', '0桁');
  const took = Date.now() - started;
  assert.equal(await status(page), '100000 行の表を作りました');
  assert.equal(await page.$eval('#RangeTable tbody', (b) => b.rows.length), 100000);
  assert.ok(took < 30000, `${took} ms`);
  console.log(`      a table of 100,000 rows: ${took} ms`);
  assert.equal(await calculate(page, '　mm', '0桁', '1尺'), '303mm');
});

await check('範囲の表: the CSV\'s exact bytes, quoted as RFC 4180 says, where the decimal separator is a comma', async () => {
  const german = await openPage(undefined, (p) => p.evaluateOnNewDocument(() => {
    Object.defineProperty(navigator, 'language', { get: () => 'de-DE' });
  }));
  const downloads = mkdtempSync(join(work, 'downloads-'));
  const session = await german.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await makeTable(german, '1尺', '3尺', '1尺', '　尺', '　′-″1/16', '1桁');
  await (await byName(german, 'CSV で保存')).click();
  const file = join(downloads, 'kedrow-table.csv');
  for (const until = Date.now() + 10000; !existsSync(file) && Date.now() < until;) await pause(100);
  const expected = Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from(
    '尺,′-″1/16\r\n"1,0尺",0′-11 15/16″\r\n"2,0尺",1′-11 7/8″\r\n"3,0尺",2′-11 13/16″\r\n')]);
  assert.deepEqual(readFileSync(file), expected);
  await german.close();
});

await check('範囲の表: printed on A4, the table alone', async () => {
  await makeTable(page, '1尺', '1丈', '1尺', '　尺', '　mm', '1桁');
  await page.emulateMediaType('print');
  const pdf = join(work, 'table.pdf');
  await page.pdf({ path: pdf, preferCSSPageSize: true });
  await page.emulateMediaType(null);
  const { execFileSync } = await import('node:child_process');
  const text = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' });
  const words = text.split(/\s+/).filter((w) => w !== '');
  assert.deepEqual(words.slice(0, 8), ['1尺', 'から', '1丈', 'まで', '1尺', 'ごと（1桁、切り捨て）', '尺', 'mm']);
  assert.deepEqual(words.slice(8, 10), ['1.0尺', '303.0mm']);
  assert.deepEqual(words.slice(-2), ['10.0尺', '3030.3mm']);
  assert.equal(words.length, 8 + 20);  // nothing else: no control, no heading, no status line
  const info = execFileSync('pdfinfo', [pdf], { encoding: 'utf8' });
  assert.match(info, /Page size:.*\(A4\)/);
});

await check('the lists keep their choices over a reload', async () => {
  await pick(page, 'ComboBox1', '　cm');
  await pick(page, 'ComboBox2', '2桁');
  await pick(page, 'ComboBox3', '切り捨て');
  const chosen = await page.$$eval('select', (lists) => lists.map((l) => l.selectedIndex));
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  assert.deepEqual(await page.$$eval('select', (lists) => lists.map((l) => l.selectedIndex)), chosen);
  assert.equal(await value(page, 'Edit2'), '（結果）');
});

const kOverflowing = { Edit1: '1' + '0'.repeat(310), Edit3: '9'.repeat(320) + 'km', Edit5: '9'.repeat(320) + 'km' };
const kBoxes = [['Edit1', 'Edit2'], ['Edit3', 'Edit4'], ['Edit5', 'Edit6']];

// The lists as the tests before left them, for the editor's tests after these.
const listsBefore = await page.$$eval('select', (lists) => lists.map((l) => [l.id, l.options[l.selectedIndex].text]));

await check('Enter in each entry: an overflow opens the error box, and the same Enter leaves it open', async () => {
  await pick(page, 'ComboBox1', '　mm');
  await pick(page, 'ComboBox6', '　mm');
  for (const [entry, result] of kBoxes) {
    await setValue(page, entry, entry === 'Edit1' ? '1000' : '1m');
    await page.focus(`#${entry}`);
    await page.keyboard.press('Enter');
    const before = await value(page, result);
    assert.match(before, /^1000/, entry);
    await setValue(page, entry, kOverflowing[entry]);
    await page.keyboard.press('Enter');
    assert.ok(await page.$eval('#ErrorBox', (e) => e.open), `${entry}: the box is open`);
    assert.equal(await page.$eval('#ErrorText', (e) => e.textContent), '浮動小数点数のオーバーフロー.');
    // 各種単位→mm leaves its old result, the others empty theirs, as the window does.
    assert.equal(await value(page, result), entry === 'Edit3' ? before : '', entry);
    await page.click('#ErrorOk');
    await page.waitForSelector('#ErrorBox:not([open])');
  }
});

await check('each entry answers about 300 ms after the last key; the live region speaks after about a second', async () => {
  // When each result was written and spoken, against the last key.
  await page.evaluate(() => {
    window.keyAt = 0;
    window.written = [];
    window.spoken = [];
    document.addEventListener('keydown', () => { window.keyAt = performance.now(); }, true);
    const plain = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value');
    for (const id of ['Edit2', 'Edit4', 'Edit6']) {
      Object.defineProperty(document.getElementById(id), 'value', {
        get() { return plain.get.call(this); },
        set(v) { if (v !== '') window.written.push({ id, v, after: performance.now() - window.keyAt }); plain.set.call(this, v); },
      });
    }
    const region = document.getElementById('Announcer');
    new MutationObserver(() => {
      if (region.textContent !== '') window.spoken.push({ text: region.textContent, after: performance.now() - window.keyAt });
    }).observe(region, { childList: true, characterData: true, subtree: true });
  });
  for (const [entry] of kBoxes) await setValue(page, entry, '1');
  for (const [list, entry] of [['ComboBox1', '　mm'], ['ComboBox2', '1桁'], ['ComboBox3', '四捨五入'],
    ['ComboBox4', '0桁'], ['ComboBox5', '四捨五入'], ['ComboBox6', '　mm'], ['ComboBox7', '1桁'], ['ComboBox8', '四捨五入']]) {
    await pick(page, list, entry);
  }
  const typed = [['Edit1', '25.4', 'Edit2', '25.4mm'], ['Edit3', '1尺', 'Edit4', '303'], ['Edit5', '1in', 'Edit6', '25.4mm']];
  for (const [entry, text, result, answer] of typed) {
    await page.evaluate(() => { window.written = []; window.spoken = []; });
    await typeInto(page, entry, text);
    await page.waitForFunction((id, a) => document.getElementById(id).value === a, {}, result, answer);
    await page.waitForFunction((a) => window.spoken.some((s) => s.text.includes(a)), {}, answer);
    const { written, spoken } = await page.evaluate(() => ({ written: window.written, spoken: window.spoken }));
    // Nothing is written sooner than the pause after a key, nor spoken sooner than a second.
    assert.equal(written.at(-1).v, answer, entry);
    for (const w of written) assert.ok(w.after >= 250, `${entry}: ${w.v} written ${w.after} ms after a key`);
    for (const w of spoken) assert.ok(w.after >= 900, `${entry}: ${w.text} spoken ${w.after} ms after a key`);
  }
  // An overflow while typing is shown in the result line, not as a box.
  for (const [entry, result] of kBoxes) {
    await typeInto(page, entry, kOverflowing[entry].slice(0, -1));
    await page.keyboard.type(kOverflowing[entry].slice(-1));
    await page.waitForFunction((id) => document.getElementById(id).value === '浮動小数点数のオーバーフロー.', {}, result);
    assert.ok(!(await page.$eval('#ErrorBox', (e) => e.open)), entry);
  }
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
});

await check('a text read only in part: the window\'s note in the status line, its details as the tooltip', async () => {
  await pick(page, 'ComboBox4', '1桁');
  for (const [entry, text, note] of [
    ['Edit3', '2間半', /^単位付きの長さ：「間半」は単位ではないため、mm とみなしました/],
    ['Edit1', 'abc', /^長さ（mm）：/],
  ]) {
    await setValue(page, entry, text);
    await page.focus(`#${entry}`);
    await page.keyboard.press('Enter');
    assert.match(await status(page), note, entry);
    assert.notEqual(await page.$eval('#StatusBar1', (e) => e.title), '');
  }
  // A text read whole takes the note away.
  await setValue(page, 'Edit3', '1m');
  await page.focus('#Edit3');
  await page.keyboard.press('Enter');
  assert.equal(await status(page), '');
});

await check('a copy button beside each result copies the result text only', async () => {
  for (const [entry, result, copy] of [['Edit1', 'Edit2', 'CopyButton1'], ['Edit3', 'Edit4', 'CopyButton2'], ['Edit5', 'Edit6', 'CopyButton3']]) {
    await setValue(page, entry, entry === 'Edit1' ? '303' : '1尺');
    await page.focus(`#${entry}`);
    await page.keyboard.press('Enter');
    await page.click(`#${copy}`);
    await page.waitForFunction(() => document.getElementById('StatusBar1').textContent.includes('コピーしました'));
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), await value(page, result), copy);
    await page.$eval('#StatusBar1', (e) => { e.textContent = ''; });
  }
});

await check('a shared link opens the page with its inputs converted, and the stored choices stay', async () => {
  const stored = await page.evaluate(() => localStorage.getItem('kedrow.settings'));
  const linked = await openPage(undefined, null,
    `${url}?mm=1612.9&t=ft-in-1%2F16&len=5%E2%80%B2-3%201%2F2%E2%80%B3&len-d=1&len-r=halfup&conv=1%E4%B8%88&conv-t=shaku&conv-d=2&conv-r=2`);
  assert.equal(await value(linked, 'Edit1'), '1612.9');
  assert.equal(await value(linked, 'Edit2'), '5′-3 1/2″');
  assert.equal(await value(linked, 'Edit4'), '1612.9');
  assert.equal(await value(linked, 'Edit6'), '10.00尺');
  assert.equal(await linked.evaluate(() => localStorage.getItem('kedrow.settings')), stored);
  // Each converter's リンク button gives the link to its own inputs.
  await linked.click('#ShareButton3');
  await linked.waitForFunction(() => document.getElementById('StatusBar1').textContent.includes('コピーしました'));
  const shared = new URL(await linked.evaluate(() => navigator.clipboard.readText()));
  assert.deepEqual([...shared.searchParams], [['conv', '1丈'], ['conv-t', 'shaku'], ['conv-d', '2'], ['conv-r', 'halfup']]);
  await linked.close();
  // What a link gets wrong is named, and the rest still works.
  const wrong = await openPage(undefined, null, `${url}?mm=25.4&t=furlong`);
  assert.match(await status(wrong), /t/);
  assert.notEqual(await value(wrong, 'Edit2'), '（結果）');
  await wrong.close();
  // The calculator's link takes the 鯨尺 targets after the 44; the first converter's list has none.
  const kujira = await openPage(undefined, null, `${url}?conv=1%E5%B0%BA&conv-t=kujira-sun&conv-d=0&mm=1&t=kujira-sun`);
  assert.equal(await value(kujira, 'Edit6'), '8鯨寸');
  assert.match(await status(kujira), /：t$/);
  await kujira.close();
});

await check('a choice made in one tab reaches the other, and closing either loses none', async () => {
  const other = await openPage();
  await pick(page, 'ComboBox2', '3桁');
  await other.waitForFunction(() => document.getElementById('ComboBox2').selectedIndex === 3);
  await pick(other, 'ComboBox5', '切り上げ');
  await page.waitForFunction(() => document.getElementById('ComboBox5').selectedIndex === 1);
  await other.close();
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  assert.deepEqual(await page.evaluate(() => [document.getElementById('ComboBox2').selectedIndex,
    document.getElementById('ComboBox5').selectedIndex]), [3, 1]);
});

for (const [id, text] of listsBefore) await pick(page, id, text);

// --- The editor page -----------------------------------------------------------------------

await check('選択部を変換 converts the selected lines in place; one undo brings the text back', async () => {
  await showEditor(page);
  for (const name of ['エディタ', '選択部を変換', 'mm→各単位', '各単位→mm']) {
    assert.notEqual(await byName(page, name), null, name);
  }
  // By keyboard alone: Tab from 下書きを破棄 reaches the text, and the next Tab leaves it (no trap).
  const inEditor = () => page.evaluate(() => document.activeElement.closest('#RichEdit1') !== null);
  await page.focus('#DiscardButton');
  await page.keyboard.press('Tab');
  assert.ok(await inEditor());
  await page.keyboard.press('Tab');
  assert.ok(!(await inEditor()));
  await page.type('#RichEdit1', 'x\n15\n\n250\ny');
  // Lines 2 to 4: "15\n\n250\n".
  await page.evaluate(() => document.getElementById('RichEdit1').setSelectionRange(2, 10));
  await page.click('#Button3');
  assert.equal(await value(page, 'RichEdit1'), 'x\n1.50cm\n25.00cm\ny');
  assert.equal(await page.$eval('#StatusBar1', (e) => e.textContent), '行数：4');
  assert.equal(await value(page, 'Edit1'), '250');  // the first page shows the last line
  assert.equal(await value(page, 'Edit2'), '25.00cm');
  // Typing after it is undone first, then the conversion, each by one Ctrl+Z.
  await page.keyboard.type('z');
  assert.equal(await value(page, 'RichEdit1'), 'x\n1.50cm\n25.00cm\nzy');
  for (let i = 0; i < 2; i++) {
    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
  }
  assert.equal(await value(page, 'RichEdit1'), 'x\n15\n\n250\ny');
});

await check('a long selection converts at once, one undo brings it back, one redo converts it again', async () => {
  const long = Array.from({ length: 30000 }, (_, i) => String(i)).join('\n') + '\n';
  await page.$eval('#RichEdit1', (e, text) => { e.value = text; e.setSelectionRange(0, e.value.length); }, long);
  await page.click('#Button3');
  assert.equal(await page.$eval('#StatusBar1', (e) => e.textContent), '行数：30001');
  const converted = await value(page, 'RichEdit1');
  assert.match(converted, /^0\.00cm\n0\.10cm\n/);
  // The editor keeps its own height and lays out only the lines it shows: drawing all of
  // them is what made a long conversion cost seconds.
  assert.ok(await page.$$eval('#RichEdit1 .cm-line', (lines) => lines.length) < 200);
  // The editor has the focus again after the click: Ctrl+Z needs no click into it first.
  assert.ok(await page.evaluate(() => document.activeElement.closest('#RichEdit1') !== null));
  await page.keyboard.down('Control');
  await page.keyboard.press('z');
  await page.keyboard.up('Control');
  assert.equal(await value(page, 'RichEdit1'), long);
  await page.keyboard.down('Control');
  await page.keyboard.press('y');
  await page.keyboard.up('Control');
  assert.equal(await value(page, 'RichEdit1'), converted);
});

await check('各単位→mm in the editor, and an overflowing line leaves the text as it was', async () => {
  await page.click('#RadioButton2');
  // 尺 typed as an input method types it: a composition of its reading, then the kanji
  // committed in its place.
  await page.$eval('#RichEdit1', (e) => { e.value = ''; });
  await page.focus('#RichEdit1');
  const ime = await page.createCDPSession();
  await page.keyboard.sendCharacter('1');
  for (const reading of ['し', 'しゃ', 'しゃく']) {
    await ime.send('Input.imeSetComposition', { text: reading, selectionStart: reading.length, selectionEnd: reading.length });
  }
  await ime.send('Input.insertText', { text: '尺' });
  await page.keyboard.press('Enter');
  await page.keyboard.sendCharacter('1' + '0'.repeat(400) + 'km');
  await page.keyboard.press('Enter');
  assert.equal(await value(page, 'RichEdit1'), '1尺\n1' + '0'.repeat(400) + 'km\n');
  await page.$eval('#RichEdit1', (e) => e.setSelectionRange(0, 3));
  await page.click('#Button3');
  assert.equal(await value(page, 'RichEdit1'), '303.0\n1' + '0'.repeat(400) + 'km\n');
  await page.$eval('#RichEdit1', (e) => e.setSelectionRange(0, e.value.length));
  await page.click('#Button3');
  await page.waitForSelector('#ErrorBox[open]');
  assert.equal(await value(page, 'RichEdit1'), '303.0\n1' + '0'.repeat(400) + 'km\n');
  assert.equal(await value(page, 'Edit3'), '1' + '0'.repeat(400) + 'km');
  // The line before the failing one stays in the result box, as the window leaves it.
  assert.equal(await value(page, 'Edit4'), '303.0');
  await page.click('#ErrorOk');
  // A line read only in part: the window's note in the status line, its details as the tooltip.
  await page.$eval('#RichEdit1', (e) => { e.value = '1m\n1 尺\n'; });
  await page.$eval('#RichEdit1', (e) => e.setSelectionRange(0, e.value.length));
  await page.click('#Button3');
  assert.equal(await page.$eval('#StatusBar1', (e) => e.textContent),
    '行数：3　読めない部分のある行：1（2 行目：空白の後の「尺」は単位にならないため、mm とみなしました）');
  assert.match(await page.$eval('#StatusBar1', (e) => e.title), /^行数：3\n読めない部分のある行が 1 行あります。/);
  assert.equal(await value(page, 'Edit3'), '1 尺');
  assert.equal(await value(page, 'Edit4'), '1.0');
  await page.click('#RadioButton1');
});

// The text of the tab's draft, or null.
const draftText = (p) => p.evaluate(() => new Promise((resolve, reject) => {
  const opening = indexedDB.open('kedrow');
  opening.onerror = () => reject(opening.error);
  opening.onsuccess = () => {
    const database = opening.result;
    const get = database.transaction('drafts').objectStore('drafts').get(sessionStorage.getItem('kedrow.draft'));
    get.onsuccess = () => {
      resolve(get.result?.text ?? null);
      database.close();
    };
  };
}));

async function withQuota(p, quotaSize, body) {
  const session = await p.createCDPSession();
  await session.send('Storage.overrideQuotaForOrigin', { origin: served.origin, quotaSize });
  try {
    await body();
  } finally {
    await session.send('Storage.overrideQuotaForOrigin', { origin: served.origin });
    await session.detach();
  }
}

await check('storage full: the page says so, editing goes on, and leaving gets the browser\'s warning', async () => {
  await page.waitForSelector('body[data-drafts="ready"]');
  await withQuota(page, 1, async () => {
    await page.type('#RichEdit1', 'z'.repeat(2000));
    await page.waitForFunction(() => document.getElementById('StatusBar1').textContent.includes('保存領域がいっぱい'));
    assert.match(await value(page, 'RichEdit1'), /z{2000}/);
    const asked = new Promise((resolveAsked) => {
      page.once('dialog', async (dialog) => {
        resolveAsked(dialog.type());
        await dialog.accept();
      });
    });
    await page.reload();
    assert.equal(await asked, 'beforeunload');
  });
  await page.waitForSelector('body[data-ready="true"]');
});

await check('the draft is kept as it is typed and comes back after a reload, with the unsaved mark', async () => {
  await showEditor(page);
  await page.waitForSelector('body[data-drafts="ready"]');
  await page.$eval('#RichEdit1', (e) => { e.value = ''; });
  await page.type('#RichEdit1', '1尺\n2寸\n');
  await eventually(page, () => new Promise((resolve) => {
    const opening = indexedDB.open('kedrow');
    opening.onsuccess = () => {
      const get = opening.result.transaction('drafts').objectStore('drafts').get(sessionStorage.getItem('kedrow.draft'));
      get.onsuccess = () => resolve(get.result?.text === '1尺\n2寸\n');
    };
  }));
  page.once('dialog', (dialog) => dialog.dismiss());  // none is expected: the draft holds the edits
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  await page.waitForFunction(() => document.getElementById('StatusBar1').textContent.includes('下書きを戻しました'));
  assert.equal(await value(page, 'RichEdit1'), '1尺\n2寸\n');
  assert.match(await page.$eval('#DocumentName', (e) => e.textContent), /^新しいテキスト（.*） \*$/);
  assert.equal(await draftText(page), '1尺\n2寸\n');
  // 下書きを破棄 asks first (いいえ by default); はい empties the text and drops the draft.
  await showEditor(page);
  await page.click('#DiscardButton');
  await page.waitForSelector('#AskBox[open]');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'AskNo');
  await page.click('#AskYes');
  await page.waitForFunction(() => document.getElementById('RichEdit1').value === '');
  assert.equal(await draftText(page), null);
  assert.doesNotMatch(await page.$eval('#DocumentName', (e) => e.textContent), /\*$/);
});

await check('元に戻す and やり直す step the editor\'s history by touch', async () => {
  for (const name of ['元に戻す', 'やり直す']) assert.notEqual(await byName(page, name), null, name);
  await page.type('#RichEdit1', '3間');
  await page.click('#UndoButton');
  assert.equal(await value(page, 'RichEdit1'), '');
  await page.click('#RedoButton');
  assert.equal(await value(page, 'RichEdit1'), '3間');
  // By keyboard: Enter on the focused button.
  await page.focus('#UndoButton');
  await page.keyboard.press('Enter');
  assert.equal(await value(page, 'RichEdit1'), '');
  await page.click('#DiscardButton');
  await page.click('#AskYes');
  await page.waitForFunction(() => !document.getElementById('DocumentName').textContent.endsWith('*'));
});

await page.close();

// --- Files -----------------------------------------------------------------------------------

const documentPath = join(work, '寸法.txt');
writeFileSync(documentPath, kCp932Document);

async function openDocument(filePage) {
  await filePage.click('#TabSheet2');
  const chooser = filePage.waitForFileChooser();
  await filePage.click('#OpenButton');
  await (await chooser).accept([documentPath]);
  await filePage.waitForFunction(() => document.getElementById('RichEdit1').value !== '');
}

await check('a CP932 file with CR LF: opened, saved unchanged and edited, by download', async () => {
  const downloads = join(work, 'downloads');
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
  // A browser without the File System Access API: the page offers a download.
  const filePage = await openPage(undefined, (p) => p.evaluateOnNewDocument(() => {
    delete window.showOpenFilePicker;
    delete window.showSaveFilePicker;
    delete Window.prototype.showOpenFilePicker;
    delete Window.prototype.showSaveFilePicker;
  }));
  await openDocument(filePage);
  assert.equal(await value(filePage, 'RichEdit1'), '寸法\n100\n1尺\n\u{F0080}\n');
  assert.match(await filePage.$eval('#DocumentName', (e) => e.textContent), /Shift_JIS \(CP932\)・CR LF/);

  const saved = async () => {
    await filePage.click('#SaveButton');
    const path = join(downloads, '寸法.txt');
    for (let i = 0; i < 100 && !existsSync(path); i++) await new Promise((r) => setTimeout(r, 100));
    const bytes = readFileSync(path);
    rmSync(downloads, { recursive: true });
    return bytes;
  };
  assert.deepEqual(await saved(), kCp932Document);

  // The line "100" to centimetres (the lists as the reload left them: cm, 2 decimals).
  await filePage.$eval('#RichEdit1', (e) => e.setSelectionRange(3, 7));
  await filePage.click('#Button3');
  assert.deepEqual(await saved(), Buffer.concat([kCp932Document.subarray(0, 6), Buffer.from('10.00cm'),
    kCp932Document.subarray(9)]));
  await filePage.close();
});

// Files of the origin private file system: real FileSystemFileHandles, which the browser's
// file picker would give, and which the test can change behind the page's back.
async function withFiles(prepare = null) {
  return openPage(undefined, async (p) => {
    await p.evaluateOnNewDocument(() => {
      window.showOpenFilePicker = async () => [await (await navigator.storage.getDirectory()).getFileHandle(window.fileToOpen)];
      window.showSaveFilePicker = async () => { throw new Error('no new file expected'); };
    });
    if (prepare !== null) await prepare(p);
  });
}

const writeFile = (p, name, bytes) => p.evaluate(async (n, b) => {
  const handle = await (await navigator.storage.getDirectory()).getFileHandle(n, { create: true });
  const writable = await handle.createWritable();
  await writable.write(new Uint8Array(b));
  await writable.close();
}, name, [...bytes]);
const readFile = async (p, name) => Buffer.from(await p.evaluate(async (n) => {
  const file = await (await (await navigator.storage.getDirectory()).getFileHandle(n)).getFile();
  return [...new Uint8Array(await file.arrayBuffer())];
}, name));

async function openFile(p, name) {
  await showEditor(p);
  await p.evaluate((n) => { window.fileToOpen = n; }, name);
  await p.click('#OpenButton');
  await p.waitForFunction((n) => document.getElementById('StatusBar1').textContent.startsWith(`${n} を開きました`), {}, name);
}

async function typeAtEnd(p, text) {
  await p.$eval('#RichEdit1', (e) => { e.focus(); e.setSelectionRange(e.textLength, e.textLength); });
  await p.keyboard.type(text);
}

async function saved(p, name) {
  await p.bringToFront();
  await showEditor(p);
  await p.$eval('#StatusBar1', (e) => { e.textContent = ''; });
  await p.click('#SaveButton');
  await eventually(p, (n) => document.getElementById('StatusBar1').textContent.startsWith(`${n} を保存しました`), name);
  return readFile(p, name);
}

await check('a CP932 file with CR LF saved over itself through a real file handle', async () => {
  const filePage = await withFiles();
  await writeFile(filePage, '寸法.txt', kCp932Document);
  await openFile(filePage, '寸法.txt');
  await filePage.$eval('#RichEdit1', (e) => e.setSelectionRange(7, 10));  // "1尺\n"
  await filePage.click('#RadioButton2');
  await filePage.click('#Button3');
  assert.deepEqual(await saved(filePage, '寸法.txt'), Buffer.concat([kCp932Document.subarray(0, 11), Buffer.from('303.0'),
    kCp932Document.subarray(14)]));
  await filePage.click('#RadioButton1');
  await filePage.close();
});

await check('a second byte order mark is text, and stays', async () => {
  const filePage = await withFiles();
  const bytes = Buffer.from([0xef, 0xbb, 0xbf, 0xef, 0xbb, 0xbf, 0x31, 0x6d, 0x0d, 0x0a]);
  await writeFile(filePage, 'bom.txt', bytes);
  await openFile(filePage, 'bom.txt');
  assert.equal(await value(filePage, 'RichEdit1'), '\uFEFF1m\n');
  await typeAtEnd(filePage, 'x');
  await filePage.keyboard.press('Backspace');
  assert.match(await filePage.$eval('#DocumentName', (e) => e.textContent), /\*$/);
  assert.deepEqual(await saved(filePage, 'bom.txt'), bytes);
  await filePage.close();
});

await check('a lone surrogate in a UTF-8 text is named before saving, and the file stays', async () => {
  const filePage = await withFiles();
  const bytes = Buffer.from([0xef, 0xbb, 0xbf, 0x31, 0x6d, 0x0a]);
  await writeFile(filePage, 'lone.txt', bytes);
  await openFile(filePage, 'lone.txt');
  await filePage.$eval('#RichEdit1', (e) => { e.value = '1m\n2\uD800m\n'; });
  await typeAtEnd(filePage, '3m');
  await filePage.click('#SaveButton');
  await filePage.waitForSelector('#ErrorBox[open]');
  const text = await filePage.$eval('#ErrorText', (e) => e.textContent);
  assert.match(text, /^UTF-8 で保存できない文字が 1 文字あります。\n最初は 2 行目の 対になっていないサロゲート \(U\+D800\) です。/);
  await filePage.click('#ErrorOk');
  assert.deepEqual(await readFile(filePage, 'lone.txt'), bytes);
  await filePage.click('#DiscardButton');
  await filePage.click('#AskYes');
  await filePage.waitForFunction(() => !document.getElementById('DocumentName').textContent.endsWith('*'));
  await filePage.close();
});

await check('a file another program changed is not overwritten unless the user says so', async () => {
  const filePage = await withFiles();
  await writeFile(filePage, 'changed.txt', Buffer.from('1m\r\n'));
  await openFile(filePage, 'changed.txt');
  await typeAtEnd(filePage, '2m');
  const theirs = Buffer.from('1m\r\n5尺 (another program)\r\n');
  await writeFile(filePage, 'changed.txt', theirs);
  await filePage.click('#SaveButton');
  await filePage.waitForSelector('#AskBox[open]');
  assert.equal(await filePage.$eval('#AskText', (e) => e.textContent), 'ファイルは他のプログラムによって変更されています。上書きしますか？');
  assert.equal(await filePage.evaluate(() => document.activeElement.id), 'AskNo');  // いいえ by default
  await filePage.keyboard.press('Enter');
  await filePage.waitForFunction(() => document.getElementById('StatusBar1').textContent.includes('保存していません'));
  assert.deepEqual(await readFile(filePage, 'changed.txt'), theirs);
  await filePage.click('#SaveButton');
  await filePage.waitForSelector('#AskBox[open]');
  await filePage.click('#AskYes');
  await filePage.waitForFunction(() => document.getElementById('StatusBar1').textContent.includes('を保存しました'));
  assert.deepEqual(await readFile(filePage, 'changed.txt'), Buffer.from('1m\r\n2m'));
  // Its own save is no change by another program: the next save asks nothing.
  await typeAtEnd(filePage, '\n');
  assert.deepEqual(await saved(filePage, 'changed.txt'), Buffer.from('1m\r\n2m\r\n'));
  await filePage.close();
});

const draftWritten = (p, text) => eventually(p, async (t) => {
  const { drafts } = document.body.dataset;
  if (drafts !== 'ready') return false;
  return new Promise((resolve) => {
    const opening = indexedDB.open('kedrow');
    opening.onsuccess = () => {
      const get = opening.result.transaction('drafts').objectStore('drafts').get(sessionStorage.getItem('kedrow.draft'));
      get.onsuccess = () => {
        resolve(get.result?.text === t);
        opening.result.close();
      };
    };
  });
}, text);

await check('drafts per document: two tabs keep two, a reload and a closed tab lose none, the file handle too', async () => {
  const tabA = await withFiles();
  await writeFile(tabA, 'a.txt', Buffer.from('1m\r\n'));
  await writeFile(tabA, 'b.txt', Buffer.from('1in\r\n'));
  await openFile(tabA, 'a.txt');
  await typeAtEnd(tabA, 'A');
  const tabB = await withFiles();
  await openFile(tabB, 'b.txt');
  await typeAtEnd(tabB, 'B');
  await draftWritten(tabA, '1m\nA');
  await draftWritten(tabB, '1in\nB');
  for (const tab of [tabA, tabB]) {
    await tab.bringToFront();
    await tab.reload();
    await eventually(tab, () => document.getElementById('StatusBar1').textContent.includes('下書きを戻しました'));
  }
  assert.equal(await value(tabA, 'RichEdit1'), '1m\nA');
  assert.equal(await value(tabB, 'RichEdit1'), '1in\nB');
  assert.match(await tabB.$eval('#DocumentName', (e) => e.textContent), /^b\.txt（Shift_JIS \(CP932\)・CR LF） \*$/);
  // A closed tab's draft comes back in the next tab; the open tab's stays with it.
  await tabB.close();
  const tabC = await withFiles();
  await eventually(tabC, () => document.getElementById('StatusBar1').textContent.includes('下書きを戻しました'));
  assert.equal(await value(tabC, 'RichEdit1'), '1in\nB');
  // The handle came back with it: saving writes the file, as opened.
  assert.deepEqual(await saved(tabC, 'b.txt'), Buffer.from('1in\r\nB'));
  assert.deepEqual(await saved(tabA, 'a.txt'), Buffer.from('1m\r\nA'));
  await tabC.close();
  await tabA.close();
});

// --- A phone ---------------------------------------------------------------------------------

const kPhone = { width: 360, height: 740, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };

await check('360 px wide: nothing wider than the screen, every control at least 44 px', async () => {
  const phone = await openPage(kPhone);
  for (const tab of ['#TabSheet1', '#TabSheet2']) {
    await phone.click(tab);
    const problems = await phone.evaluate(() => {
      const found = [];
      if (document.documentElement.scrollWidth > window.innerWidth) {
        found.push(`page ${document.documentElement.scrollWidth} px wide`);
      }
      const controls = document.querySelectorAll(
        'input:not([type=radio]):not([type=file]), select, button, kedrow-editor, label:has(input[type=radio])');
      for (const control of controls) {
        const box = control.getBoundingClientRect();
        if (box.width === 0 && box.height === 0) continue;  // on the other page, or closed
        if (box.height < 44 || box.width < 44) found.push(`${control.id || control.textContent.trim()} ${box.width}x${box.height}`);
        if (box.right > window.innerWidth + 0.5) found.push(`${control.id} reaches ${box.right} px`);
      }
      return found;
    });
    assert.deepEqual(problems, []);
  }
  if (screenshots !== null) {
    await phone.click('#TabSheet1');
    await phone.screenshot({ path: join(screenshots, 'web-phone.png') });
  }
  await phone.close();
});

await check('a phone\'s first visit under its conditions (4× slower CPU, slow 4G): no layout shift, the editor later', async () => {
  const context = await browser.createBrowserContext();  // nothing cached, no worker
  const phone = await context.newPage();
  await phone.setViewport(kPhone);
  const session = await phone.createCDPSession();
  await session.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await session.send('Network.enable');
  await session.send('Network.emulateNetworkConditions', {
    offline: false, latency: 150, downloadThroughput: (1.6e6 / 8) * 0.9, uploadThroughput: (750e3 / 8) * 0.9 });
  await phone.evaluateOnNewDocument(() => {
    window.shifted = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.shifted += entry.value;
    }).observe({ type: 'layout-shift', buffered: true });
  });
  await phone.goto(url);
  await phone.waitForSelector('body[data-ready="true"]', { timeout: 120000 });
  await phone.waitForSelector('body[data-editor="ready"]', { timeout: 120000 });
  const { shifted, ready, editorAt } = await phone.evaluate(() => ({
    shifted: window.shifted,
    ready: performance.getEntriesByName('kedrow-ready')[0].startTime,
    editorAt: performance.getEntriesByType('resource').find((r) => /\/editor-[^/]*\.js$/.test(r.name))?.startTime,
  }));
  console.log(`      360 px, throttled: layout shift ${shifted.toFixed(4)}, first answer ${Math.round(ready)} ms after navigation`);
  assert.ok(shifted <= 0.02, `layout shift ${shifted}`);
  // The editor's code is fetched only after the page answers.
  assert.ok(editorAt > ready, `editor fetched at ${editorAt} ms, the page answered at ${ready} ms`);
  await context.close();
});

await check('installable: the manifest has an id and a maskable icon the site holds', async () => {
  const manifest = JSON.parse(readFileSync(join(site, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.id, './');
  const maskable = manifest.icons.find((icon) => icon.purpose === 'maskable');
  assert.ok(existsSync(join(site, maskable.src)));
  assert.deepEqual([...readFileSync(join(site, maskable.src)).subarray(16, 24)], [0, 0, 2, 0, 0, 0, 2, 0]);  // 512x512
});

if (screenshots !== null) {
  const desktop = await openPage({ width: 960, height: 640 });
  await desktop.screenshot({ path: join(screenshots, 'web-desktop.png') });
  // The editor page after converting the lines of a cutting list to millimetres.
  await showEditor(desktop);
  await desktop.$eval('#RichEdit1', (e) => {
    e.value = '木取り表\n1尺2寸\n5′-3 1/2″\n1m50cm\n3間\n';
    e.setSelectionRange(5, e.textLength);
  });
  await desktop.click('#RadioButton2');
  await desktop.click('#Button3');
  await desktop.screenshot({ path: join(screenshots, 'web-editor.png') });
  // 計算 with 一覧 on a carpenter's sum, and the table of a range beside it.
  await desktop.click('#TabSheet1');
  await desktop.setViewport({ width: 960, height: 1200 });
  // The status line stays at the window's foot and would cover the sections' last lines.
  await desktop.$eval('footer', (f) => { f.style.visibility = 'hidden'; });
  await calculate(desktop, '　mm', '1桁', '3間 - 2尺 + 1/2in');
  await (await desktop.$('section.calculator')).screenshot({ path: join(screenshots, 'web-calc.png') });
  await makeTable(desktop, '1尺', '1丈', '1尺', '　尺', '　mm', '1桁');
  await (await desktop.$('#TableSection')).screenshot({ path: join(screenshots, 'web-table.png') });
  await desktop.close();
}

// --- Updates ---------------------------------------------------------------------------------

// The site as build `mark` would be: its page.js, engine.js and index.html telling their build,
// the worker written again for them, the files dated `age` ms ago.
function deploy(root, mark, age) {
  const at = join(root, kSubPath);
  rmSync(at, { recursive: true, force: true });
  cpSync(site, at, { recursive: true });
  writeFileSync(join(at, 'page.js'), `${readFileSync(join(at, 'page.js'), 'utf8')}\nglobalThis.pageBuild = '${mark}';\n`);
  writeFileSync(join(at, 'engine.js'), `${readFileSync(join(at, 'engine.js'), 'utf8')}\nglobalThis.engineBuild = '${mark}';\n`);
  writeFileSync(join(at, 'index.html'), `${readFileSync(join(at, 'index.html'), 'utf8')}<!-- ${mark} -->\n`);
  writeWorker(at);
  const when = new Date(Date.now() - age);
  for (const name of readdirSync(at)) utimesSync(join(at, name), when, when);
  return at;
}

// Every cached file, by its SHA-256, and how many caches there are.
const cached = (p) => p.evaluate(async () => {
  const names = (await caches.keys()).filter((n) => n.startsWith('kedrow-'));
  const files = {};
  for (const name of names) {
    const cache = await caches.open(name);
    for (const request of await cache.keys()) {
      const digest = await crypto.subtle.digest('SHA-256', await (await cache.match(request)).arrayBuffer());
      files[new URL(request.url).pathname.split('/').pop() || './'] =
        [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('');
    }
  }
  return { caches: names.length, files };
});

await check('an update installs one whole build: old dates or fresh ones, the page ends on the new build only', async () => {
  const root = join(work, 'updates');
  const day = 24 * 3600 * 1000;
  deploy(root, 'A', 30 * day);
  const host = await startServer(root);
  const context = await browser.createBrowserContext();
  try {
    const visitor = await context.newPage();
    await visitor.goto(`${host.origin}/${kSubPath}`);
    await eventually(visitor, () => navigator.serviceWorker.controller !== null && globalThis.pageBuild === 'A');
    for (const [mark, age] of [['B', 29 * day], ['C', 0]]) {
      const at = deploy(root, mark, age);
      await visitor.reload();
      await eventually(visitor, (m) => document.body.dataset.ready === 'true' && globalThis.pageBuild === m
        && navigator.serviceWorker.controller !== null, mark);
      assert.equal(await visitor.evaluate(() => globalThis.engineBuild), mark);
      assert.ok(await visitor.evaluate((m) => [...document.childNodes].some((n) => n.nodeType === Node.COMMENT_NODE
        && n.data.trim() === m), mark), `index.html of ${mark}`);
      const want = {};
      for (const name of readdirSync(at)) want[name] = createHash('sha256').update(readFileSync(join(at, name))).digest('hex');
      want['./'] = want['index.html'];
      delete want['sw.js'];  // the worker is not in its own cache
      await eventually(visitor, async () => (await caches.keys()).filter((n) => n.startsWith('kedrow-')).length === 1);
      assert.deepEqual(await cached(visitor), { caches: 1, files: want }, mark);
    }
  } finally {
    await context.close();
    await host.stop();
  }
});

// --- Offline ---------------------------------------------------------------------------------

await check('after the first visit the page opens and converts with the server stopped', async () => {
  const offline = await openPage();
  await offline.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (navigator.serviceWorker.controller === null) {
      await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r, { once: true }));
    }
  });
  await served.stop();
  await offline.reload();
  await offline.waitForSelector('body[data-ready="true"]');
  await typeInto(offline, 'Edit3', '1丈');
  await offline.click('#Button1');
  assert.match(await value(offline, 'Edit4'), /^3030/);
  await offline.close();
});

await browser.close();
rmSync(work, { recursive: true, force: true });
finish('page-test');
