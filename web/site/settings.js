// SPDX-License-Identifier: GPL-3.0-or-later
// The lists' choices, kept in the browser's storage as Kedrow.ini keeps the window's.
import { $ } from './messages.js';

const kSettingsKey = 'kedrow.settings';
const kStoredLists = ['ComboBox1', 'ComboBox2', 'ComboBox3', 'ComboBox4', 'ComboBox5',
  'ComboBox6', 'ComboBox7', 'ComboBox8', 'TableSource', 'TableTarget', 'TableDigits', 'TableRule'];

function readSettings() {
  try {
    const stored = JSON.parse(localStorage.getItem(kSettingsKey) ?? '{}');
    return stored !== null && typeof stored === 'object' ? stored : {};
  } catch {
    return {};  // storage off or a value not written by this page: the defaults
  }
}

// One list's choice stored, the others' as stored: a tab never writes back choices another tab
// has made since it read them.
export function writeSetting(id) {
  const settings = readSettings();
  settings[id] = $(id).selectedIndex;
  try {
    localStorage.setItem(kSettingsKey, JSON.stringify(settings));
  } catch {
    // Storage full or switched off: the choices last as long as the page.
  }
}

export function restoreSettings() {
  const settings = readSettings();
  for (const id of kStoredLists) {
    const list = $(id);
    const index = settings[id];
    list.selectedIndex = Number.isInteger(index) && index >= 0 && index < list.length ? index : 0;
  }
}

// A choice made in another tab reaches this one: `changed` gets the ids of the lists it moved.
export function followOtherTabs(changed) {
  window.addEventListener('storage', (event) => {
    if (event.key !== kSettingsKey && event.key !== null) return;
    const before = kStoredLists.map((id) => $(id).selectedIndex);
    restoreSettings();
    const moved = kStoredLists.filter((id, i) => $(id).selectedIndex !== before[i]);
    if (moved.length > 0) changed(moved);
  });
}
