// SPDX-License-Identifier: GPL-3.0-or-later
// The page's messages, as the window gives its own: the status line, the live region a screen
// reader speaks, and the window's modal error box.

export const $ = (id) => document.getElementById(id);

// The one live region's pending text: a page has one reader, so one timer serves it.
let pendingAnnouncement = 0;

export function announce(text, delay = 50) {
  // A screen reader speaks a live region when its text changes: clear it first, so the same
  // result twice is spoken twice. A result still waiting is dropped: only the newest is spoken.
  const region = $('Announcer');
  region.textContent = '';
  clearTimeout(pendingAnnouncement);
  pendingAnnouncement = setTimeout(() => { region.textContent = text; }, delay);
}

// A key typed before a waiting result is spoken: that result is already stale.
export function cancelAnnouncement() {
  clearTimeout(pendingAnnouncement);
}

// `details`, the whole story of a note, is the status line's tooltip until the next text.
export function showStatus(text, details = '') {
  $('StatusBar1').textContent = text;
  $('StatusBar1').title = details;
}

// The window's error report: a modal box with the application's name, the message and OK.
export function showError(message) {
  const box = $('ErrorBox');
  $('ErrorText').textContent = message;
  if (!box.open) box.showModal();
  $('ErrorOk').focus();
}

// The window's question: the message with はい and いいえ, the default button focused. Escape
// answers いいえ. Resolves true for はい.
export function ask(message, yesByDefault) {
  const box = $('AskBox');
  if (box.open) return Promise.resolve(false);  // one question at a time; the first stands
  $('AskText').textContent = message;
  box.returnValue = '';
  return new Promise((resolve) => {
    box.addEventListener('close', () => resolve(box.returnValue === 'yes'), { once: true });
    box.showModal();
    $(yesByDefault ? 'AskYes' : 'AskNo').focus();
  });
}
