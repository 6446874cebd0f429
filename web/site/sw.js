// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the whole site in the browser's cache at the first visit, so that the page opens and
// converts with no network (a building site without signal). The build writes the site's
// version and its files in; a new version replaces the cache when its worker takes over.
const kVersion = '@VERSION@';
const kFiles = [/* @FILES@ */];
const kCache = `kedrow-${kVersion}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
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
