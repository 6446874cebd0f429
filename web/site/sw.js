// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the whole site in the browser's cache at the first visit, so that the page opens and
// converts with no network (a building site without signal). The build writes in the site's
// version and every file with the SHA-256 of its bytes.
//
// One build or none: an update fetches every file past the browser's HTTP cache (which may
// hold an older build's files under their old dates) and checks each against this build's
// digest, or it fails and is tried again at the next visit. A page keeps the worker, and the
// build, it started with; a newer worker takes over only when a page asks it to (page.js does
// at its start, before the user has done anything), and the page then loads again.
const kVersion = '@VERSION@';
const kFiles = [/* @FILES@ */];
const kCache = `kedrow-${kVersion}`;

function hex(buffer) {
  return [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');
}

async function fetchChecked([path, digest]) {
  const response = await fetch(new Request(path, { cache: 'reload' }));
  if (!response.ok) throw new Error(`${path}: HTTP ${response.status}`);
  const body = await response.clone().arrayBuffer();
  if (hex(await crypto.subtle.digest('SHA-256', body)) !== digest) {
    throw new Error(`${path}: not the file of build ${kVersion}`);
  }
  return [path, response];
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const responses = await Promise.all(kFiles.map(fetchChecked));
    // Written only once every file is here and checked: a cache of this name is complete.
    await caches.delete(kCache);
    const cache = await caches.open(kCache);
    await Promise.all(responses.map(([path, response]) => cache.put(path, response)));
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('kedrow-') && name !== kCache)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The cache first: every file of one version comes from the same build. The page's address with
// a query or without index.html is the same page.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(kCache).then(async (cache) => {
    const hit = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
    if (hit !== undefined) return hit;
    if (request.mode === 'navigate') {
      const page = await cache.match('./');
      if (page !== undefined) return page;
    }
    return fetch(request);
  }));
});
