// SPDX-License-Identifier: GPL-3.0-or-later
// The page in the system's headless Chromium, served from a sub-path by a plain static server:
// both converters by typing, picking and the keyboard alone, the overflow message, the third
// converter, the selected lines converted and undone, a CP932 file with CR LF opened and saved
// byte for byte (by download, and over the file through a stand-in for the file picker), the
// warning before leaving unsaved edits, the lists' choices after a reload, a phone's width, and
// the page working offline after its first visit (the server stopped, then a reload).
//
//   node page_test.mjs SITE_DIR [--screenshots DIR]
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

const site = process.argv[2];
const screenshotsAt = process.argv.indexOf('--screenshots');
const screenshots = screenshotsAt > 0 ? process.argv[screenshotsAt + 1] : null;

const work = mkdtempSync(join(tmpdir(), 'kedrow-page-'));
const kSubPath = 'tools/kedrow/';
cpSync(site, join(work, 'root', kSubPath), { recursive: true });

// --- The server: python3's, serving the files as they are ---------------------------------

function startServer() {
  return new Promise((resolveServer, reject) => {
    const server = spawn('python3', ['-m', 'http.server', '0', '--bind', '127.0.0.1',
      '--directory', join(work, 'root')], { stdio: ['ignore', 'pipe', 'pipe'] });
    server.stdout.on('data', (data) => {
      const port = /port (\d+)/.exec(String(data));
      if (port !== null) resolveServer({ server, url: `http://127.0.0.1:${port[1]}/${kSubPath}` });
    });
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`server ended (${code})`)));
  });
}

const { server, url } = await startServer();
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  userDataDir: join(work, 'profile'),
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});

let failures = 0;
async function check(name, body) {
  try {
    await body();
    console.log(`ok    ${name}`);
  } catch (error) {
    failures++;
    console.log(`FAIL  ${name}\n      ${String(error.stack ?? error).split('\n').slice(0, 6).join('\n      ')}`);
  }
}

async function openPage(viewport = { width: 1024, height: 768 }, prepare = null) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  if (prepare !== null) await prepare(page);
  await page.goto(url);
  await page.waitForSelector('body[data-ready="true"]');
  return page;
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
    '単位付きの長さ（各種単位→各種単位）', '換算先の単位（各種単位→各種単位）']) {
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
  await typeInto(page, 'Edit3', '9'.repeat(320) + 'km');
  await page.click('#Button1');
  await page.waitForSelector('#ErrorBox[open]');
  assert.equal(await value(page, 'Edit4'), '1500.0');  // left as it was
  await page.click('#ErrorOk');
  await page.waitForSelector('#ErrorBox:not([open])');
});

await check('各種単位→各種単位: a unit text to any target, as kedrow-cli convert', async () => {
  await typeInto(page, 'Edit5', '1丈2尺3寸');
  await pick(page, 'ComboBox6', '　′-″1/16');
  assert.equal(await value(page, 'Edit6'), '12′-2 3/4″');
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

// --- The editor page -----------------------------------------------------------------------

await check('選択部を変換 converts the selected lines in place; one undo brings the text back', async () => {
  await page.click('#TabSheet2');
  for (const name of ['エディタ', '選択部を変換', 'mm→各単位', '各単位→mm']) {
    assert.notEqual(await byName(page, name), null, name);
  }
  // By keyboard alone: Tab from 保存 reaches the text, and the next Tab leaves it (no trap).
  const inEditor = () => page.evaluate(() => document.activeElement.closest('#RichEdit1') !== null);
  await page.focus('#SaveButton');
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

await check('leaving with unsaved edits gets the browser\'s warning', async () => {
  const asked = new Promise((resolveAsked) => {
    page.once('dialog', async (dialog) => {
      resolveAsked(dialog.type());
      await dialog.accept();
    });
  });
  await page.type('#RichEdit1', 'z');
  await page.reload();
  assert.equal(await asked, 'beforeunload');
  await page.waitForSelector('body[data-ready="true"]');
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

await check('a CP932 file with CR LF saved over itself through the file picker', async () => {
  const filePage = await openPage(undefined, (p) => p.evaluateOnNewDocument((bytes) => {
    // A stand-in for the File System Access API: one file, whose written bytes are kept.
    window.writtenBytes = null;
    const handle = {
      kind: 'file',
      name: '寸法.txt',
      getFile: async () => new File([new Uint8Array(bytes)], '寸法.txt'),
      createWritable: async () => {
        const chunks = [];
        return {
          write: async (chunk) => { chunks.push(...new Uint8Array(chunk)); },
          close: async () => { window.writtenBytes = chunks; },
        };
      },
    };
    window.showOpenFilePicker = async () => [handle];
    window.showSaveFilePicker = async () => { throw new Error('no new file expected'); };
  }, [...kCp932Document]));
  await filePage.click('#TabSheet2');
  await filePage.click('#OpenButton');
  await filePage.waitForFunction(() => document.getElementById('RichEdit1').value !== '');
  await filePage.$eval('#RichEdit1', (e) => e.setSelectionRange(7, 10));  // "1尺\n"
  await filePage.click('#RadioButton2');
  await filePage.click('#Button3');
  await filePage.click('#SaveButton');
  await filePage.waitForFunction(() => window.writtenBytes !== null);
  const written = Buffer.from(await filePage.evaluate(() => window.writtenBytes));
  assert.deepEqual(written, Buffer.concat([kCp932Document.subarray(0, 11), Buffer.from('303.0'),
    kCp932Document.subarray(14)]));
  assert.match(await filePage.$eval('#StatusBar1', (e) => e.textContent), /保存しました/);
  await filePage.close();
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

if (screenshots !== null) {
  const desktop = await openPage({ width: 960, height: 640 });
  await desktop.screenshot({ path: join(screenshots, 'web-desktop.png') });
  // The editor page after converting the lines of a cutting list to millimetres.
  await desktop.click('#TabSheet2');
  await desktop.$eval('#RichEdit1', (e) => {
    e.value = '木取り表\n1尺2寸\n5′-3 1/2″\n1m50cm\n3間\n';
    e.setSelectionRange(5, e.textLength);
  });
  await desktop.click('#RadioButton2');
  await desktop.click('#Button3');
  await desktop.screenshot({ path: join(screenshots, 'web-editor.png') });
  await desktop.close();
}

// --- Offline ---------------------------------------------------------------------------------

await check('after the first visit the page opens and converts with the server stopped', async () => {
  const offline = await openPage();
  await offline.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (navigator.serviceWorker.controller === null) {
      await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r, { once: true }));
    }
  });
  server.removeAllListeners('exit');
  server.kill();
  await new Promise((r) => server.once('exit', r));
  await offline.reload();
  await offline.waitForSelector('body[data-ready="true"]');
  await typeInto(offline, 'Edit3', '1丈');
  await offline.click('#Button1');
  assert.match(await value(offline, 'Edit4'), /^3030/);
  await offline.close();
});

await browser.close();
if (server.exitCode === null) server.kill();
rmSync(work, { recursive: true, force: true });
console.log(failures === 0 ? 'page-test: all passed' : `page-test: ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
