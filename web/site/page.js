// SPDX-License-Identifier: GPL-3.0-or-later
// The page's start (its lists come filled in the page): the module loaded and the choices
// restored, then the converters (converters.js) and the editor page (editor_page.js) wired as
// the window wires its own. Every result comes from the WebAssembly module (engine.js); the page moves texts only.
import { Engine } from './engine.js';
import { Converters } from './converters.js';
import { EditorPage } from './editor_page.js';
import { RangeTable } from './range_table.js';
import { $, showStatus } from './messages.js';
import { followOtherTabs, restoreSettings } from './settings.js';

// --- Pages ---------------------------------------------------------------------------------

function showTab(tab) {
  for (const each of document.querySelectorAll('[role="tab"]')) {
    const selected = each === tab;
    each.setAttribute('aria-selected', String(selected));
    each.tabIndex = selected ? 0 : -1;
    $(each.getAttribute('aria-controls')).hidden = !selected;
  }
}

function wireTabs(onShow) {
  const tabs = [...document.querySelectorAll('[role="tab"]')];
  const showPage = (tab) => {
    showTab(tab);
    onShow(tab);
  };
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

// A newer build's worker, installed while this page runs the older one's files. Before the
// user has done anything the page hands over to it and loads again, all of the new build; after,
// it says so and the next visit does. A page never runs the files of two builds.
async function followUpdates() {
  if (!('serviceWorker' in navigator)) return;
  let registration;
  try {
    registration = await navigator.serviceWorker.register('sw.js');
  } catch {
    return;  // served where workers may not run (a file: URL): the page works, offline it does not
  }
  let touched = false;
  for (const type of ['keydown', 'pointerdown', 'input']) {
    window.addEventListener(type, () => { touched = true; }, { capture: true, once: true });
  }
  const offer = (worker) => {
    if (navigator.serviceWorker.controller === null) return;  // the first visit: it takes over itself
    if (touched) {
      showStatus('新しい版を入手しました。次に開いたときから新しい版になります。');
      return;
    }
    navigator.serviceWorker.addEventListener('controllerchange', () => location.reload(), { once: true });
    worker.postMessage('take-over');
  };
  const watch = (worker) => {
    worker?.addEventListener('statechange', () => {
      if (worker.state === 'installed') offer(worker);
    });
  };
  if (registration.waiting !== null) offer(registration.waiting);
  watch(registration.installing);  // one that began to install before this page asked
  registration.addEventListener('updatefound', () => watch(registration.installing));
}

async function start() {
  let editorPage = null;
  wireTabs((tab) => {
    if (tab.id === 'TabSheet2') editorPage?.editor();
  });
  const engine = await Engine.load();
  engine.setDecimalSeparator(decimalSeparator());
  const converters = new Converters(engine, engine.everyTargetAliases());
  editorPage = new EditorPage(engine, converters, () => import('./editor.js'));
  if (!$('page2').hidden) editorPage.editor();  // opened while the module loaded
  editorPage.wire();
  restoreSettings();
  converters.wire();
  new RangeTable(engine).wire();
  followOtherTabs((moved) => converters.refresh(moved));
  // A shared link's inputs, for this page only.
  const unread = converters.applyLink(new URLSearchParams(location.search));
  if (unread.length > 0) showStatus(`リンクの次の項目は読めないため、保存してある選択のままです：${unread.join('、')}`);
  document.body.dataset.ready = 'true';
  performance.mark('kedrow-ready');  // from navigation to a page that answers
  // The editor's code in idle time, after the first answer; sooner when its page is opened or
  // a draft is waiting.
  const idle = window.requestIdleCallback ?? ((run) => setTimeout(run, 2000));  // Safari has none
  idle(() => editorPage.editor(), { timeout: 5000 });
  editorPage.restoreDraft();
  followUpdates();
}

start().catch((error) => {
  showStatus(`読み込みに失敗しました（${error.message}）。ページを再読み込みしてください。`);
});
