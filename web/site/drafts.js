// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's drafts in IndexedDB (a large document does not fit in localStorage): per
// document, so two tabs with two documents keep two drafts. A tab keeps its draft's id over a
// reload (sessionStorage) and holds a lock named after it while it is open; a new tab takes up
// the newest draft no open tab holds, the one of a tab that was closed.
const kDatabase = 'kedrow';
const kStore = 'drafts';
const kTabKey = 'kedrow.draft';
const kLockPrefix = 'kedrow-draft:';

function opened() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(kDatabase, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(kStore, { keyPath: 'id' });
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

function run(database, mode, body) {
  return new Promise((resolve, reject) => {
    const transaction = database.transaction(kStore, mode);
    const request = body(transaction.objectStore(kStore));
    transaction.oncomplete = () => resolve(request?.result);
    transaction.onerror = () => reject(transaction.error ?? request?.error);
    transaction.onabort = () => reject(transaction.error ?? new DOMException('aborted', 'AbortError'));
  });
}

function hold(id) {
  // Held until the tab closes or moves to another draft.
  let release = null;
  navigator.locks?.request(kLockPrefix + id, () => new Promise((resolve) => { release = resolve; }));
  return () => release?.();
}

export class Drafts {
  #database;
  #id;
  #release;

  constructor(database, id) {
    this.#database = database;
    this.#id = id;
    this.#release = hold(id);
    sessionStorage.setItem(kTabKey, id);
  }

  // The tab's store and the draft to restore, or null. Rejects where IndexedDB is off.
  static async open() {
    const database = await opened();
    let id = sessionStorage.getItem(kTabKey);
    let draft = id === null ? undefined : await run(database, 'readonly', (store) => store.get(id));
    if (draft === undefined) {
      const held = new Set((await navigator.locks?.query())?.held?.map((lock) => lock.name) ?? []);
      const all = await run(database, 'readonly', (store) => store.getAll());
      draft = all.filter((d) => !held.has(kLockPrefix + d.id)).sort((a, b) => b.savedAt - a.savedAt)[0];
      id = draft?.id ?? crypto.randomUUID();
    }
    return { drafts: new Drafts(database, id), draft: draft ?? null };
  }

  // The draft of the open document, replaced whole. A handle the browser cannot store (a
  // script's stand-in) is left out; the rest is kept. Rejects with the browser's error, a
  // QuotaExceededError when storage is full.
  async put(draft) {
    const record = { ...draft, id: this.#id, savedAt: Date.now() };
    try {
      await run(this.#database, 'readwrite', (store) => store.put(record));
    } catch (error) {
      if (error?.name !== 'DataCloneError' || record.handle === null) throw error;
      await run(this.#database, 'readwrite', (store) => store.put({ ...record, handle: null }));
    }
  }

  // The document is saved or discarded: no draft, and the next edits start a new one.
  async discard() {
    const id = this.#id;
    this.#release();
    this.#id = crypto.randomUUID();
    this.#release = hold(this.#id);
    sessionStorage.setItem(kTabKey, this.#id);
    await run(this.#database, 'readwrite', (store) => store.delete(id));
  }
}
