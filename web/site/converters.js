// SPDX-License-Identifier: GPL-3.0-or-later
// The three converters of the first page, wired as the window wires its own: picking a list
// entry converts at once, → and Enter convert the entry; on the page an entry also answers as
// it is typed, since a phone's decimal keypad may have no Enter. The third is the calculator,
// kedrow-cli calc: an expression in, its value in the target, and in 一覧 in every target at
// once. Every result comes from the module.
import { kCalc, kFromMm, kToMm } from './engine.js';
import { $, announce, cancelAnnouncement, showError, showStatus } from './messages.js';
import { writeSetting } from './settings.js';

const kPlaceholder = '（結果）';
// An entry answers this long after its last key; the live region speaks that answer only
// after about a second without keys, so a screen reader is not flooded while typing.
const kTypingPause = 300;
const kTypedAnnouncementPause = 700;
// The rules as kedrow-cli names them, in the lists' order: the names a shared link carries.
const kRuleNames = ['truncate', 'roundup', 'halfup'];

// Each converter's controls and the names its inputs have in a shared link. `clears`: the
// window empties the result before converting (ComboBox1Click); 各種単位→mm leaves the old
// result on a failure (Button1Click).
const kConverters = [
  { direction: kFromMm, entry: 'Edit1', target: 'ComboBox1', digits: 'ComboBox2', rule: 'ComboBox3',
    result: 'Edit2', button: null, copy: 'CopyButton1', share: 'ShareButton1', unit: '', clears: true, said: '換算結果',
    link: { text: 'mm', target: 't', digits: 'd', rule: 'r' } },
  { direction: kToMm, entry: 'Edit3', target: null, digits: 'ComboBox4', rule: 'ComboBox5',
    result: 'Edit4', button: 'Button1', copy: 'CopyButton2', share: 'ShareButton2', unit: ' mm', clears: false, said: '換算結果',
    link: { text: 'len', target: null, digits: 'len-d', rule: 'len-r' } },
  { direction: kCalc, entry: 'Edit5', target: 'ComboBox6', digits: 'ComboBox7', rule: 'ComboBox8',
    result: 'Edit6', button: 'Button5', copy: 'CopyButton3', share: 'ShareButton3', unit: '', clears: true, said: '計算結果',
    link: { text: 'conv', target: 'conv-t', digits: 'conv-d', rule: 'conv-r' }, all: 'AllList' },
];

// The module's request from a converter's lists: the direction, the target's index and the
// indexes of its decimals and rule lists.
// A list of decimals or rules with nothing selected is read as its first entry, which it then
// shows, as the window's handlers do (PrepareConverter).
export function request(direction, target, digitsList, ruleList) {
  for (const id of [digitsList, ruleList]) {
    if ($(id).selectedIndex < 0) $(id).selectedIndex = 0;
  }
  return { direction, target, digits: $(digitsList).selectedIndex, rule: $(ruleList).selectedIndex };
}

async function copyText(text, what) {
  try {
    await navigator.clipboard.writeText(text);
  } catch (error) {
    showError(`コピーできませんでした（${error.message}）。`);
    return;
  }
  showStatus(`${what}をコピーしました`);
  announce(`${what}をコピーしました`);
}

export class Converters {
  #engine;
  #aliases;
  #typing = new Map();  // converter → its pending answer to typing
  #noteShown = false;  // the status line holds a box's reading note
  #pendingNote = 0;  // a typed answer's note, waiting as its spoken result does

  constructor(engine, aliases) {
    this.#engine = engine;
    this.#aliases = aliases;
  }

  // `how`: 'typed' shows an overflow in the result line and speaks the answer late; 'quiet'
  // converts without speaking (a choice made in another tab); anything else is the window's
  // behaviour, an overflow in the error box.
  #convert(c, how = 'asked') {
    clearTimeout(this.#typing.get(c));
    const result = $(c.result);
    if (c.clears) result.value = '';
    const target = c.target === null ? 0 : $(c.target).selectedIndex;
    if (target < 0) return;
    const entry = $(c.entry);
    const asked = request(c.direction, target, c.digits, c.rule);
    const answer = this.#engine.calculate(asked, entry.value);
    if (c.all !== undefined) this.#showAll(c, asked, entry.value);
    const later = how === 'typed' ? kTypedAnnouncementPause : undefined;
    if (answer.overflow) {
      const message = this.#engine.overflowMessage();
      if (how === 'asked') {
        showError(message);
      } else {
        result.value = message;
        if (how === 'typed') announce(message, kTypedAnnouncementPause);
      }
      return;
    }
    // The window's note when the entry was read only in part (2間半 is read as 2) goes to the
    // status line, itself a live region, which speaks it after the result; a clean reading
    // takes a note away. While typing it waits as the spoken result does. An expression without
    // a value leaves the result empty and says why there, as a note, and in the live region.
    const note = this.#engine.boxNote(entry.getAttribute('aria-label'));
    const showNote = () => {
      if (note !== null) {
        showStatus(note.texts[0], note.details);
        this.#noteShown = true;
      } else if (this.#noteShown) {
        showStatus('');
        this.#noteShown = false;
      }
    };
    clearTimeout(this.#pendingNote);
    if (how === 'typed') this.#pendingNote = setTimeout(showNote, kTypedAnnouncementPause);
    else showNote();
    if (answer.error !== undefined) {
      if (how !== 'quiet') announce(note.texts[0], later);
      return;
    }
    result.value = answer.text;
    if (how === 'quiet') return;
    announce(`${c.said} ${answer.text}${c.unit}`, later);
  }

  // 一覧: the entry in every target, with the calculator's decimals and rule. A target the value
  // overflows in says so in its line; an expression without a value empties every line.
  #showAll(c, asked, text) {
    const all = this.#engine.everyNotation(asked, text);
    const overflow = this.#engine.overflowMessage();
    const items = $(c.all).children;
    for (let i = 0; i < items.length; i++) {
      const r = all.results?.[i];
      const value = items[i].querySelector('.value');
      value.textContent = r === undefined ? '' : r.overflow ? overflow : r.text;
      value.classList.toggle('overflow', r?.overflow === true);
      items[i].querySelector('.copy').disabled = r === undefined || r.overflow || r.text === '';
    }
  }

  // ComboBox1Click: empties the result, then writes the conversion of Edit1 into it.
  fromMm() {
    this.#convert(kConverters[0]);
  }

  // Button1Click: the millimetres of Edit3 into Edit4, left as it was on a failure.
  toMm() {
    this.#convert(kConverters[1]);
  }

  // A result the selection conversion already made, shown as fromMm or toMm leaves it: the
  // upper result box is emptied first and stays empty without a target.
  showResult(toMm, text) {
    const c = kConverters[toMm ? 1 : 0];
    clearTimeout(this.#typing.get(c));
    if (c.clears) $(c.result).value = '';
    if (c.target !== null && $(c.target).selectedIndex < 0) return;
    $(c.result).value = text;
  }

  // The calculator, as kedrow-cli calc: an expression's value in the target, and in 一覧.
  calculate() {
    this.#convert(kConverters[2]);
  }

  // The lists changed in another tab: each converter showing an answer shows it again.
  refresh(changedIds) {
    for (const c of kConverters) {
      if (![c.target, c.digits, c.rule].some((id) => changedIds.includes(id))) continue;
      const shown = $(c.result).value;
      if (shown !== kPlaceholder && shown !== '') this.#convert(c, 'quiet');
    }
  }

  // The address of the page with this converter's inputs, to send to someone.
  #link(c) {
    const url = new URL(location.href);
    url.search = '';
    url.hash = '';
    const params = url.searchParams;
    params.set(c.link.text, $(c.entry).value);
    if (c.target !== null) params.set(c.link.target, this.#aliases[Math.max(0, $(c.target).selectedIndex)]);
    params.set(c.link.digits, String(Math.max(0, $(c.digits).selectedIndex)));
    params.set(c.link.rule, kRuleNames[Math.max(0, $(c.rule).selectedIndex)]);
    return url.href;
  }

  // A shared link's inputs filled in and converted. The lists change for this page only: the
  // stored choices stay as they were. Returns the names of the parameters it could not read.
  applyLink(params) {
    const unread = [];
    const pickFrom = (id, name, index) => {
      if (!params.has(name)) return;
      if (index >= 0 && index < $(id).length) $(id).selectedIndex = index;
      else unread.push(name);
    };
    for (const c of kConverters) {
      const names = Object.values(c.link).filter((n) => n !== null);
      if (!names.some((n) => params.has(n))) continue;
      if (params.has(c.link.text)) $(c.entry).value = params.get(c.link.text);
      if (c.target !== null) pickFrom(c.target, c.link.target, this.#aliases.indexOf(params.get(c.link.target)));
      const digits = params.get(c.link.digits);
      pickFrom(c.digits, c.link.digits, /^[0-9]{1,2}$/.test(digits ?? '') ? Number(digits) : -1);  // the list's length bounds it
      const rule = params.get(c.link.rule);
      pickFrom(c.rule, c.link.rule, /^[0-2]$/.test(rule ?? '') ? Number(rule) : kRuleNames.indexOf(rule));
      this.#convert(c, 'quiet');
    }
    return unread;
  }

  wire() {
    for (const c of kConverters) {
      for (const id of [c.target, c.digits, c.rule]) {
        if (id === null) continue;
        $(id).addEventListener('change', () => {
          writeSetting(id);
          this.#convert(c);
        });
      }
      if (c.button !== null) $(c.button).addEventListener('click', () => this.#convert(c));
      const entry = $(c.entry);
      // Enter converts as the button does, and goes no further: its default action would
      // press the OK of an error box it has just opened.
      entry.addEventListener('keydown', (event) => {
        if (event.key !== 'Enter' || event.isComposing) return;
        event.preventDefault();
        this.#convert(c);
      });
      entry.addEventListener('input', (event) => {
        cancelAnnouncement();
        clearTimeout(this.#pendingNote);
        clearTimeout(this.#typing.get(c));
        if (event.isComposing) return;  // the input method's reading is not the text yet
        this.#typing.set(c, setTimeout(() => this.#convert(c, 'typed'), kTypingPause));
      });
      $(c.copy).addEventListener('click', () => {
        const text = $(c.result).value;
        if (text !== kPlaceholder && text !== '') copyText(text, c.said);
      });
      if (c.all !== undefined) {
        // One listener for every line's copy button: the line's result, its label in the words.
        $(c.all).addEventListener('click', (event) => {
          const button = event.target.closest('button.copy');
          if (button === null || button.disabled) return;
          const item = button.closest('li');
          copyText(item.querySelector('.value').textContent, `${item.querySelector('.label').textContent} の結果`);
        });
      }
      $(c.share).addEventListener('click', () => copyText(this.#link(c), 'この換算のリンク'));
    }
  }
}
