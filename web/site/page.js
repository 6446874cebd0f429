// SPDX-License-Identifier: GPL-3.0-or-later
// The page's start (its lists come filled in the page): the module loaded and the choices
// restored, then the converters (converters.js) and the editor page (editor_page.js) wired as
// the window wires its own. Every result comes from the WebAssembly module (engine.js); the page
// moves texts only.
import { Engine } from './engine.js';
import { Converters } from './converters.js';
import { EditorPage } from './editor_page.js';
import { $, showStatus } from './messages.js';
import { restoreSettings } from './settings.js';
import './editor.js';

// --- Pages ---------------------------------------------------------------------------------

function showPage(tab) {
  for (const each of document.querySelectorAll('[role="tab"]')) {
    const selected = each === tab;
    each.setAttribute('aria-selected', String(selected));
    each.tabIndex = selected ? 0 : -1;
    $(each.getAttribute('aria-controls')).hidden = !selected;
  }
}

function wireTabs() {
  const tabs = [...document.querySelectorAll('[role="tab"]')];
  for (const tab of tabs) {
    tab.addEventListener('click', () => showPage(tab));
    tab.addEventListener('keydown', (event) => {
      const i = tabs.indexOf(tab);
      const next = { ArrowRight: i + 1, ArrowLeft: i - 1, Home: 0, End: tabs.length - 1 }[event.key];
      if (next === undefined) return;
      event.preventDefault();
      const to = tabs[(next + tabs.length) % tabs.length];
      showPage(to);
      to.focus();
    });
  }
}

// --- Start ---------------------------------------------------------------------------------

function decimalSeparator() {
  const part = new Intl.NumberFormat(navigator.language).formatToParts(1.5).find((p) => p.type === 'decimal');
  return part?.value ?? '.';
}

async function start() {
  wireTabs();
  const engine = await Engine.load();
  const converters = new Converters(engine);
  new EditorPage(engine, converters).wire();
  engine.setDecimalSeparator(decimalSeparator());
  restoreSettings();
  converters.wire();
  document.body.dataset.ready = 'true';
  performance.mark('kedrow-ready');  // from navigation to a page that answers
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch(() => {
      // Served where workers may not run (a file: URL): the page works, offline it does not.
    });
  }
}

start().catch((error) => {
  showStatus(`読み込みに失敗しました（${error.message}）。ページを再読み込みしてください。`);
});
