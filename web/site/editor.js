// SPDX-License-Identifier: GPL-3.0-or-later
// <kedrow-editor>: the editor page's text box. A <textarea> lays out every line of its text
// whenever it changes (100,000 lines took over a second of the browser's CPU to draw), so the
// text lives in a CodeMirror view, which lays out and draws only the lines on the screen and
// keeps its own selection, undo history and input-method handling. The element answers as a
// <textarea> does where the page needs it: value, selectionStart, selectionEnd,
// setSelectionRange and setRangeText, in UTF-16 offsets with LF between lines; focus() puts
// the focus into the text, from any script. undo() and redo() step its history as Ctrl+Z and
// Ctrl+Y do.
import { EditorSelection, EditorState, Transaction } from '@codemirror/state';
import { EditorView, keymap } from '@codemirror/view';
import { history, historyKeymap, insertNewline, isolateHistory, redo, standardKeymap, undo } from '@codemirror/commands';

// What comes from the user (typing, deleting, pasting, undo and redo) is announced to the page
// as an `input` event on the element, as a textarea's edits are.
const kUserEvents = ['input', 'delete', 'move', 'undo', 'redo'];

class TextEditor extends HTMLElement {
  #view = null;
  #extensions = null;

  connectedCallback() {
    if (this.#view !== null) return;
    // The accessible name and description belong to the element a screen reader reaches, the
    // editable content, which has the role of a multi-line text box.
    const content = { 'aria-multiline': 'true', spellcheck: 'false', autocorrect: 'off', autocapitalize: 'off' };
    for (const name of ['aria-label', 'aria-description']) {
      if (this.hasAttribute(name)) {
        content[name] = this.getAttribute(name);
        this.removeAttribute(name);
      }
    }
    this.#extensions = [
      history(),
      // Enter breaks the line and nothing more: a plain text has no indentation to carry on.
      keymap.of([{ key: 'Enter', run: insertNewline }, ...standardKeymap, ...historyKeymap]),
      EditorView.contentAttributes.of(content),
      EditorView.updateListener.of((update) => {
        if (update.docChanged && update.transactions.some((t) => kUserEvents.some((e) => t.isUserEvent(e)))) {
          this.dispatchEvent(new Event('input', { bubbles: true }));
        }
      }),
    ];
    this.#view = new EditorView({ state: this.#newState(''), parent: this });
    // focus() on the element itself, as the browser's own HTMLElement.focus (which a test
    // driver or an extension may call), hands the focus on to the text.
    this.tabIndex = -1;
    this.addEventListener('focus', () => this.#view.focus());
  }

  #newState(text) {
    return EditorState.create({ doc: text, extensions: this.#extensions });
  }

  // The whole text. Setting it starts a new history, as it does in a textarea.
  get value() {
    return this.#view.state.doc.toString();
  }
  set value(text) {
    this.#view.setState(this.#newState(String(text)));
  }

  get textLength() {
    return this.#view.state.doc.length;
  }

  // The text from `start` to `end`, without making the whole text a string.
  textBetween(start, end) {
    return this.#view.state.sliceDoc(start, end);
  }

  get selectionStart() {
    return this.#view.state.selection.main.from;
  }
  get selectionEnd() {
    return this.#view.state.selection.main.to;
  }

  setSelectionRange(start, end) {
    const length = this.#view.state.doc.length;
    const from = Math.min(Math.max(0, start), length);
    this.#view.dispatch({ selection: EditorSelection.single(from, Math.min(Math.max(from, end), length)) });
  }

  // One step back or forward in the history; false when there is none.
  undo() {
    return undo(this.#view);
  }
  redo() {
    return redo(this.#view);
  }

  // Replaces `start` to `end` with `text` as one step of the undo history, which neither
  // typing before nor after it joins. `selectMode` as a textarea's: 'select' selects the new
  // text, 'start' and 'end' put the cursor before or after it.
  setRangeText(text, start, end, selectMode = 'end') {
    const after = start + text.length;
    const selection = { select: EditorSelection.single(start, after), start: EditorSelection.single(start) }[selectMode]
      ?? EditorSelection.single(after);
    this.#view.dispatch({
      changes: { from: start, to: end, insert: text },
      selection,
      annotations: [isolateHistory.of('full'), Transaction.userEvent.of('input.replace')],
    });
  }
}

customElements.define('kedrow-editor', TextEditor);
