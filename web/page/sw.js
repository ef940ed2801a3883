// SPDX-License-Identifier: MIT
// Keeps every file of the page so that it works offline after the first
// visit. The build writes the version and the list; a new build is a new
// cache, and the old one goes once the new worker takes over.
const VERSION = '%VERSION%';
const FILES = ['%FILES%'];
const CACHE = `torvane-${VERSION}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('torvane-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const url = new URL(event.request.url);
    const kept = await cache.match(event.request, { ignoreSearch: url.origin === location.origin });
    return kept ?? fetch(event.request);
  })());
});
