// SPDX-License-Identifier: GPL-3.0-or-later
// The three converters of the first page, wired as the window wires its own: picking a list
// entry converts at once, → and Enter convert the entry. Every result comes from the module.
import { kFromMm, kToMm, kToTarget } from './engine.js';
import { $, announce, showError } from './messages.js';
import { writeSettings } from './settings.js';

// The module's request from a converter's lists: the direction, the target's index and the
// indexes of its decimals and rule lists.
export function request(direction, target, digitsList, ruleList) {
  return {
    direction,
    target,
    digits: Math.max(0, $(digitsList).selectedIndex),
    rule: Math.max(0, $(ruleList).selectedIndex),
  };
}

export class Converters {
  #engine;

  constructor(engine) {
    this.#engine = engine;
  }

  // ComboBox1Click: empties the result, then writes the conversion of Edit1 into it.
  fromMm() {
    $('Edit2').value = '';
    const target = $('ComboBox1').selectedIndex;
    if (target < 0) return;
    const result = this.#engine.convertText(request(kFromMm, target, 'ComboBox2', 'ComboBox3'), $('Edit1').value);
    if (result === null) {
      showError(this.#engine.overflowMessage());
      return;
    }
    $('Edit2').value = result;
    announce(`換算結果 ${result}`);
  }

  // Button1Click: the millimetres of Edit3 into Edit4, left as it was on a failure.
  toMm() {
    const result = this.#engine.convertText(request(kToMm, 0, 'ComboBox4', 'ComboBox5'), $('Edit3').value);
    if (result === null) {
      showError(this.#engine.overflowMessage());
      return;
    }
    $('Edit4').value = result;
    announce(`換算結果 ${result} mm`);
  }

  // A result the selection conversion already made, shown as fromMm or toMm leaves it: the
  // upper result box is emptied first and stays empty without a target.
  showResult(toMm, result) {
    if (toMm) {
      $('Edit4').value = result;
      return;
    }
    $('Edit2').value = '';
    if ($('ComboBox1').selectedIndex >= 0) $('Edit2').value = result;
  }

  // The third converter, as kedrow-cli convert: a unit text straight to the target.
  toTarget() {
    $('Edit6').value = '';
    const target = $('ComboBox6').selectedIndex;
    if (target < 0) return;
    const result = this.#engine.convertText(request(kToTarget, target, 'ComboBox7', 'ComboBox8'), $('Edit5').value);
    if (result === null) {
      showError(this.#engine.overflowMessage());
      return;
    }
    $('Edit6').value = result;
    announce(`換算結果 ${result}`);
  }

  wire() {
    const onPick = (ids, convert) => {
      for (const id of ids) {
        $(id).addEventListener('change', () => {
          writeSettings();
          convert();
        });
      }
    };
    const fromMm = () => this.fromMm();
    const toMm = () => this.toMm();
    const toTarget = () => this.toTarget();
    onPick(['ComboBox1', 'ComboBox2', 'ComboBox3'], fromMm);
    onPick(['ComboBox4', 'ComboBox5'], toMm);
    onPick(['ComboBox6', 'ComboBox7', 'ComboBox8'], toTarget);
    $('Button1').addEventListener('click', toMm);
    $('Button5').addEventListener('click', toTarget);
    // A phone's keyboard has a key to send: Enter in an entry converts it as its button does.
    const onEnter = (id, convert) => {
      $(id).addEventListener('keydown', (event) => {
        if (event.key === 'Enter' && !event.isComposing) convert();
      });
    };
    onEnter('Edit1', fromMm);
    onEnter('Edit3', toMm);
    onEnter('Edit5', toTarget);
  }
}
