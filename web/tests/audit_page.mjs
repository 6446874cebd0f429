// SPDX-License-Identifier: GPL-3.0-or-later
// The page's audits in the system's Chromium, served compressed by the project's server:
// axe-core on every state of both pages at a phone's width and a desktop's, with no violation;
// Lighthouse as a phone (its own throttling applied for real: 4× slower CPU, slow 4G) and as a
// desktop, holding accessibility, best practices and SEO at 100, the phone's layout shift at
// 0.02 or less, and the first visit's compressed bytes under a budget. The performance score
// is printed, not held: a loaded machine would make it flaky.
//
//   node audit_page.mjs SITE_DIR
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import lighthouse from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';
import { cases, launchBrowser, startServer } from './browser.mjs';

const site = process.argv[2];
const kAxe = fileURLToPath(new URL('../node_modules/axe-core/axe.min.js', import.meta.url));
// What a first visit may transfer, compressed: 92 KiB for the page and the module, 172 KiB
// when the editor's code, which loads in idle time, comes within Lighthouse's run; the module's
// exact arithmetic for the third converter (Boost.Multiprecision) adds 63 KiB to that: 235 KiB.
const kFirstVisitBudget = 256 * 1024;
const kPhone = { width: 360, height: 740, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
const kDesktop = { width: 1280, height: 800 };

const work = mkdtempSync(join(tmpdir(), 'kedrow-audit-'));
const served = await startServer(site);
const url = `${served.origin}/`;
const browser = await launchBrowser(join(work, 'profile'));

const { check, finish } = cases();

async function axeViolations(page) {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ path: kAxe });
  return page.evaluate(async () => (await window.axe.run(document)).violations
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
}

// Each state a user reaches, by what the user does.
const kStates = [
  ['the first page as it opens', async () => {}],
  ['the first page with answers', async (p) => {
    await p.type('#Edit1', '0');
    await p.click('#Button1');
    await p.click('#Button5');
    await p.waitForFunction(() => document.getElementById('Edit6').value !== '（結果）');
  }],
  ['the calculator refusing an expression', async (p) => {
    await p.$eval('#Edit5', (e) => { e.value = '1尺 × 2尺'; });
    await p.click('#Button5');
    await p.waitForFunction(() => document.getElementById('StatusBar1').textContent.startsWith('計算式'));
  }],
  ['a table of a range', async (p) => {
    await p.click('#TableMake');
    await p.waitForFunction(() => !document.getElementById('TableArea').hidden);
  }],
  ['a range refused', async (p) => {
    await p.$eval('#TableStep', (e) => { e.value = '0'; });
    await p.click('#TableMake');
    await p.waitForFunction(() => document.getElementById('TableArea').hidden);
  }],
  ['the overflow box', async (p) => {
    await p.$eval('#Edit3', (e) => { e.value = '9'.repeat(320) + 'km'; });
    await p.click('#Button1');
    await p.waitForSelector('#ErrorBox[open]');
  }],
  ['the first page after the box', async (p) => {
    await p.click('#ErrorOk');
    await p.waitForSelector('#ErrorBox:not([open])');
  }],
  ['the editor page, empty', async (p) => {
    await p.click('#TabSheet2');
    await p.waitForSelector('body[data-editor="ready"]');
  }],
  ['the editor page with converted lines', async (p) => {
    await p.type('#RichEdit1', '1尺\n5′-3 1/2″\n1m50cm\n');
    await p.$eval('#RichEdit1', (e) => e.setSelectionRange(0, e.textLength));
    await p.click('#RadioButton2');
    await p.click('#Button3');
    await p.waitForFunction(() => document.getElementById('StatusBar1').textContent.startsWith('行数'));
  }],
  ['the question before discarding the draft', async (p) => {
    await p.click('#DiscardButton');
    await p.waitForSelector('#AskBox[open]');
  }],
  ['the editor page after the question', async (p) => {
    await p.click('#AskNo');
    await p.waitForSelector('#AskBox:not([open])');
  }],
];

for (const [width, viewport] of [['360 px', kPhone], ['desktop', kDesktop]]) {
  await check(`axe-core: no violation in any state, ${width}`, async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(viewport);
    await page.goto(url);
    await page.waitForSelector('body[data-ready="true"]');
    const found = [];
    for (const [state, reach] of kStates) {
      await reach(page);
      for (const violation of await axeViolations(page)) found.push(`${state}: ${violation}`);
    }
    await context.close();
    assert.deepEqual(found, []);
  });
}

const figures = [];
for (const [form, config, flags] of [
  ['mobile', undefined, { throttlingMethod: 'devtools' }],
  ['desktop', desktopConfig, {}],
]) {
  await check(`Lighthouse ${form}: accessibility, best practices and SEO 100, layout and bytes within bounds`, async () => {
    const page = await browser.newPage();
    const result = await lighthouse(url, { output: 'json', logLevel: 'error', ...flags }, config, page);
    await page.close();
    const { categories, audits } = result.lhr;
    const score = (id) => Math.round(categories[id].score * 100);
    const cls = audits['cumulative-layout-shift'].numericValue;
    const bytes = audits['total-byte-weight'].numericValue;
    figures.push(`${form}: performance ${score('performance')}, accessibility ${score('accessibility')}, ` +
      `best practices ${score('best-practices')}, SEO ${score('seo')}, CLS ${cls.toFixed(3)}, ` +
      `first visit ${(bytes / 1024).toFixed(1)} KiB compressed, ` +
      `LCP ${Math.round(audits['largest-contentful-paint'].numericValue)} ms`);
    const failed = Object.values(audits).filter((a) => a.score !== null && a.score < 1 &&
      ['accessibility', 'best-practices', 'seo'].some((c) => categories[c].auditRefs.some((r) => r.id === a.id && r.weight > 0)));
    assert.deepEqual(failed.map((a) => a.id), []);
    for (const id of ['accessibility', 'best-practices', 'seo']) assert.equal(score(id), 100, id);
    if (form === 'mobile') assert.ok(cls <= 0.02, `CLS ${cls}`);
    assert.ok(bytes <= kFirstVisitBudget, `first visit ${bytes} bytes`);
  });
}
for (const line of figures) console.log(`      ${line}`);

await browser.close();
await served.stop();
rmSync(work, { recursive: true, force: true });
finish('audit');
