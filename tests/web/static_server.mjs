// A static file server on 127.0.0.1 for the page's folder, started and stopped by the
// test: what any web server publishing the folder would do, and no more. `extras` adds
// files beside the page's (a path such as "/nets/a.bpt" to its bytes); `requests` lists
// every path asked for.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',  // what streaming compilation asks for
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

export async function startServer(root, extras = {}) {
  const top = path.resolve(root);
  const requests = [];
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    } catch {
      name = null;
    }
    requests.push(name);
    if (name === '/') name = '/index.html';
    if (request.method === 'GET' && Object.hasOwn(extras, name)) {
      response.writeHead(200, {'Content-Type': 'text/plain; charset=utf-8'});
      response.end(extras[name]);
      return;
    }
    const file = name === null ? null : path.resolve(top, '.' + name);
    if (request.method !== 'GET' || !file || !file.startsWith(top + path.sep)) {
      response.writeHead(request.method !== 'GET' ? 405 : 404);
      response.end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, {'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream'});
      response.end(bytes);
    });
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    port: server.address().port,
    requests,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
