// SPDX-License-Identifier: GPL-3.0-or-later
// The table of a range, as kedrow-cli table makes it: FROM, TO and STEP (lengths or
// expressions), each row the value in the left column's notation and in the right one's, with
// one choice of decimals and rule. Shown as a table with its headers, printed alone on A4 by the
// print stylesheet, and saved as CSV for a spreadsheet. Every value and every refusal comes
// from the module; this file only lays the rows out and writes the CSV's bytes.
import { csvBytes } from './csv.js';
import { $, announce, showStatus } from './messages.js';
import { writeSetting } from './settings.js';

const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

const optionText = (id) => $(id).options[$(id).selectedIndex].text;
const label = (id) => optionText(id).replace(/^\u3000/, '');

export class RangeTable {
  #engine;
  #records = null;  // the table shown, its header first, for the CSV

  constructor(engine) {
    this.#engine = engine;
  }

  make() {
    for (const id of ['TableDigits', 'TableRule']) {
      if ($(id).selectedIndex < 0) $(id).selectedIndex = 0;
    }
    const asked = {
      source: Math.max(0, $('TableSource').selectedIndex),
      target: Math.max(0, $('TableTarget').selectedIndex),
      digits: $('TableDigits').selectedIndex,
      rule: $('TableRule').selectedIndex,
    };
    const [from, to, step] = ['TableFrom', 'TableTo', 'TableStep'].map((id) => $(id).value);
    const table = this.#engine.table(asked, from, to, step);
    if (table.error !== undefined) {
      // Nothing is made, as kedrow-cli writes nothing: no table stands that these inputs did not.
      this.#show(null);
      showStatus(table.error);
      announce(table.error);
      return;
    }
    const head = [label('TableSource'), label('TableTarget')];
    $('TableHeadSource').textContent = head[0];
    $('TableHeadTarget').textContent = head[1];
    $('RangeTableCaption').textContent =
      `${from} から ${to} まで ${step} ごと（${optionText('TableDigits')}、${optionText('TableRule')}）`;
    // One string for the rows: 100,000 rows as nodes one by one would take seconds.
    $('RangeTableRows').innerHTML = table.rows
      .map(([left, right]) => `<tr><th scope="row">${escapeHtml(left)}</th><td>${escapeHtml(right)}</td></tr>`)
      .join('');
    this.#show([head, ...table.rows]);
    let said = `${table.rows.length} 行の表を作りました`;
    if (table.overflows > 0) {
      said += `。空欄 ${table.overflows} か所（${table.firstOverflow} 行目から）：${this.#engine.overflowMessage()}`;
    }
    showStatus(said);
    announce(said);
  }

  #show(records) {
    this.#records = records;
    $('TableArea').hidden = records === null;
    $('TableCsv').disabled = records === null;
    $('TablePrint').disabled = records === null;
    document.body.dataset.table = records === null ? 'none' : 'shown';
    if (records === null) $('RangeTableRows').textContent = '';
  }

  saveCsv() {
    if (this.#records === null) return;
    const blob = new Blob([csvBytes(this.#records)], { type: 'text/csv;charset=utf-8' });
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'kedrow-table.csv';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    showStatus('CSV を保存しました');
  }

  wire() {
    $('TableMake').addEventListener('click', () => this.make());
    for (const id of ['TableFrom', 'TableTo', 'TableStep']) {
      $(id).addEventListener('keydown', (event) => {
        if (event.key !== 'Enter' || event.isComposing) return;
        event.preventDefault();
        this.make();
      });
    }
    for (const id of ['TableSource', 'TableTarget', 'TableDigits', 'TableRule']) {
      $(id).addEventListener('change', () => writeSetting(id));
    }
    $('TableCsv').addEventListener('click', () => this.saveCsv());
    $('TablePrint').addEventListener('click', () => window.print());
  }
}
