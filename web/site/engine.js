// SPDX-License-Identifier: GPL-3.0-or-later
// The WebAssembly module's calls (web/page_calls.cpp) over strings and bytes. This file only
// moves bytes in and out: every digit, every crossing into CP932 and back and every byte of a
// saved document is decided in the module, by the same C++ as kedrow-cli and the window.
import createModule from './kedrow.mjs';

export const kFromMm = 0;
export const kToMm = 1;
export const kToTarget = 2;
export const kCalc = 3;

const kLineBreaks = ['\r\n', '\n', '\r'];

export class Engine {
  #m;
  #encoder = new TextEncoder();
  // ignoreBOM: a U+FEFF the module hands back is text (a second byte order mark) and stays.
  #decoder = new TextDecoder('utf-8', { ignoreBOM: true });

  constructor(module) {
    this.#m = module;
  }

  // `options` go to the module: Node hands over the .wasm's bytes as `wasmBinary`; the page
  // lets the module fetch kedrow.wasm beside kedrow.mjs.
  static async load(options = {}) {
    return new Engine(await createModule(options));
  }

  #put(bytes) {
    const at = this.#m._WebInput(bytes.length);
    this.#m.HEAPU8.set(bytes, at);
  }

  #output() {
    const at = this.#m._WebOutputData();
    return this.#m.HEAPU8.slice(at, at + this.#m._WebOutputSize());
  }

  #text(string) {
    return this.#encoder.encode(string);
  }

  // The texts one of the module's list calls gives, in the lists' order.
  #list(call) {
    const texts = [];
    const count = call(-1);
    for (let i = 0; i < count; i++) {
      call(i);
      texts.push(this.#decoder.decode(this.#output()));
    }
    return texts;
  }

  // The window's sentences about `count` characters `encoding` cannot hold, the first of them
  // `character` on line `line`.
  unencodableText(encoding, count, line, character) {
    this.#m._WebUnencodableText(encoding === 'utf-8' ? 1 : 0, count, line, character);
    return this.#decoder.decode(this.#output());
  }

  // The words a floating-point overflow is reported in, the window's.
  overflowMessage() {
    this.#m._WebOverflowMessage();
    return this.#decoder.decode(this.#output());
  }

  // The 44 target labels as the window's list shows them, each after a full-width space.
  targetLabels() {
    return this.#list((i) => this.#m._WebTargetLabel(i));
  }

  // Every target a value is written in at once, the 44 and those after them: the calculator's
  // and the table's lists and 一覧.
  everyTargetLabels() {
    return this.#list((i) => this.#m._WebEveryTargetLabel(i));
  }

  // Their ASCII names as kedrow-cli takes them (ft-in-1/16, kujira-sun), in the same order;
  // the first 44 are the two pages' lists'.
  everyTargetAliases() {
    return this.#list((i) => this.#m._WebEveryTargetAlias(i));
  }

  setDecimalSeparator(separator) {
    this.#put(this.#text(separator));
    this.#m._WebSetDecimalSeparator();
  }

  // `request`: {direction, target, digits, rule}, list indexes. Returns the result bytes, or
  // null for a floating-point overflow. `utf8` false: CP932 bytes in and out.
  convertBytes(request, bytes, utf8 = true) {
    this.#put(bytes);
    const status = this.#m._WebConvert(
      request.direction, request.target, request.digits, request.rule, utf8 ? 1 : 0);
    if (status === 2) throw new RangeError('no such list entry');
    return status === 0 ? this.#output() : null;
  }

  // A note's bytes from the module: {texts, details}, the texts the most detailed first.
  #note(bytes) {
    const parts = this.#decoder.decode(bytes).split('\0');
    return { texts: parts.slice(0, -1), details: parts.at(-1) };
  }

  // The window's note on what the last convertText read only in part, for the box named `box`
  // (as screen readers name it), or null for a text read whole.
  boxNote(box) {
    this.#put(this.#text(box));
    return this.#m._WebBoxNote() === 0 ? null : this.#note(this.#output());
  }

  // The result text of `text`, or null for a floating-point overflow.
  convertText(request, text) {
    const bytes = this.convertBytes(request, this.#text(text));
    return bytes === null ? null : this.#decoder.decode(bytes);
  }

  // `text` converted as convertText does, calc's expressions too: {text}, {overflow: true}, or
  // {error} with the window's words for why an expression has no value.
  calculate(request, text) {
    this.#put(this.#text(text));
    const status = this.#m._WebConvert(request.direction, request.target, request.digits, request.rule, 1);
    if (status === 2) throw new RangeError('no such list entry');
    if (status === 1) return { overflow: true };
    const output = this.#decoder.decode(this.#output());
    return status === 3 ? { error: output } : { text: output };
  }

  // `text` in every target at once, with the request's direction, decimals and rule:
  // {results: [{text, overflow}, ...]} in the targets' order, or {error} as calculate gives it.
  everyNotation(request, text) {
    this.#put(this.#text(text));
    const count = this.#m._WebEveryNotation(request.direction, request.digits, request.rule);
    if (count === -2) throw new RangeError('no such list entry');
    const output = this.#decoder.decode(this.#output());
    if (count === -1) return { error: output };
    const results = output.split('\0').slice(0, count).map((entry) => (
      { text: entry.slice(1), overflow: entry[0] === '1' }));
    return { results };
  }

  // The table of a range as kedrow-cli table makes it: `request` {source, target, digits,
  // rule}, list indexes; `from`, `to` and `step` lengths or expressions. Returns {rows: [[left,
  // right], ...], overflows, firstOverflow} (a field beyond the double range is empty; the row
  // of the first, from 1), or {error} with the window's words for why there is no table.
  table(request, from, to, step) {
    // NUL ends each text in the call: one inside a text (from a script) stays in it as U+FFFD,
    // which no length holds, so that text is refused, never read as the next.
    const texts = [from, to, step].map((t) => `${t.replaceAll('\0', '\uFFFD')}\0`);
    this.#put(this.#text(texts.join('')));
    const count = this.#m._WebTable(request.source, request.target, request.digits, request.rule);
    if (count === -2) throw new RangeError('no such list entry');
    const output = this.#decoder.decode(this.#output());
    if (count === -1) return { error: output };
    const lines = output.split('\n');
    const rows = new Array(count);
    for (let i = 0; i < count; i++) rows[i] = lines[i].split('\t');
    return { rows, overflows: this.#m._WebDetail(0), firstOverflow: this.#m._WebDetail(1) };
  }

  // Every line of `selection` (LF between lines) converted once, as the window's 選択部を変換
  // does: {text, lineCount, last, lastResult, note} with `last` the last non-empty line and its
  // result, and `note` the window's note on the lines read only in part ({texts, details}, the
  // most detailed text first) or null; or, when a line overflowed, {overflow, overflowLine,
  // previous, previousResult} with the non-empty line before it and its result.
  convertSelection(request, selection) {
    const bytes = this.#text(selection);
    this.#put(bytes);
    const count = this.#m._WebConvertSelection(
      request.direction, request.target, request.digits, request.rule);
    if (count === -2) throw new RangeError('no such list entry');
    const d = (i) => this.#m._WebDetail(i);
    const line = (at, size) => this.#decoder.decode(bytes.subarray(at, at + size));
    const output = this.#output();
    if (count === -1) {
      return {
        overflow: line(d(0), d(1)),
        overflowLine: d(4),
        previous: line(d(2), d(3)),
        previousResult: this.#decoder.decode(output),
      };
    }
    const size = d(6);
    const note = d(4) === 0 ? null : this.#note(output.subarray(size));
    return {
      text: this.#decoder.decode(output.subarray(0, size)),
      lineCount: count,
      last: line(d(0), d(1)),
      lastResult: this.#decoder.decode(output.subarray(d(2), d(2) + d(3))),
      note,
    };
  }

  // A document's bytes read by the document codec: its text with LF between lines and the
  // form it is saved back in.
  decodeDocument(bytes) {
    this.#put(bytes);
    const uniform = this.#m._WebDecodeDocument() === 1;
    return {
      text: this.#decoder.decode(this.#output()),
      form: {
        encoding: this.#m._WebDetail(0) === 1 ? 'utf-8' : 'cp932',
        bom: this.#m._WebDetail(1) === 1,
        lineBreak: kLineBreaks[this.#m._WebDetail(2)],
      },
      escaped: this.#m._WebDetail(3),
      uniform,
    };
  }

  // The bytes of `text` (LF between lines) in `form`, or {unencodable, character, line} when
  // the encoding cannot hold a character of it: how many, the first one and its line.
  encodeDocument(text, form) {
    this.#put(this.#text(text));
    const count = this.#m._WebEncodeDocument(
      form.encoding === 'utf-8' ? 1 : 0, form.bom ? 1 : 0, kLineBreaks.indexOf(form.lineBreak));
    if (count === 0) return { bytes: this.#output() };
    return { unencodable: count, character: this.#m._WebDetail(0) >>> 0, line: this.#m._WebDetail(1) };
  }
}
