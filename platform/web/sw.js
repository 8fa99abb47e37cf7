// The page's service worker: keeps the page's own files, so that once visited the viewer
// starts and runs with no network. Each build's files get a cache of their own (the
// version is a digest of them, written in by make_service_worker.mjs), taken in whole at
// installation; the caches of older builds go when this one takes over.
const kVersion = '@VERSION@';
const kFiles = @FILES@;
const kCache = 'bezier-viewer-' + kVersion;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('bezier-viewer-') && name !== kCache)
                                      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page's files from the cache (the address's query, such as ?net=, does not make it
// another page); anything else, such as a net file named by ?net=, from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(kCache)
    .then((cache) => cache.match(request, {ignoreSearch: true}))
    .then((cached) => cached || fetch(request)));
});
