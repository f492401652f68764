// Loopback stand-ins for the cloud's API origin, its object store and a host outside the HTTP scope.
// Every request (and socket upgrade) is recorded per listener, so tests can tell what reached which host.
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { createRequire } from 'node:module';
import { EventEmitter } from 'node:events';
import { fileURLToPath } from 'node:url';

// ws and busboy are the web client's development packages.
const require = createRequire(fileURLToPath(new URL('../../web/package.json', import.meta.url)));
const { WebSocketServer } = require('ws');
const busboy = require('busboy');

export const SPEECH_PATH = '/api/ai/speech/stream';
// A text message that asks the socket fixture to close with the code that follows it.
export const CLOSE_REQUEST = 'fixture:close:';

class Listener {
  constructor(name, fixture) {
    this.name = name;
    this.fixture = fixture;
    this.hits = [];
    this.server = createServer();
    this.sockets = new Set();
    this.server.on('connection', (socket) => {
      this.sockets.add(socket);
      socket.on('close', () => this.sockets.delete(socket));
    });
  }

  async listen() {
    await new Promise((resolve, reject) => {
      this.server.once('error', reject);
      this.server.listen(0, '127.0.0.1', resolve);
    });
    this.origin = `http://127.0.0.1:${this.server.address().port}`;
  }

  // The hit of one request: its body is hashed as it arrives; `closedEarly` tells whether the connection
  // went away before the whole answer was written.
  record(req, res) {
    const hit = {
      method: req.method,
      path: req.url,
      headers: req.headers,
      bodyLength: 0,
      bodySha256: null,
      finished: false,
      closedEarly: false,
    };
    this.hits.push(hit);
    this.fixture.changed();
    if (!res) return hit;
    const hash = createHash('sha256');
    req.on('data', (chunk) => {
      hit.bodyLength += chunk.length;
      hash.update(chunk);
    });
    req.on('end', () => {
      hit.bodySha256 = hash.digest('hex');
      this.fixture.changed();
    });
    res.on('finish', () => {
      hit.finished = true;
      this.fixture.changed();
    });
    res.on('close', () => {
      if (!res.writableFinished) hit.closedEarly = true;
      this.fixture.changed();
    });
    return hit;
  }

  close() {
    for (const socket of this.sockets) socket.destroy();
    return new Promise((resolve) => this.server.close(() => resolve()));
  }
}

function json(res, status, body) {
  const text = JSON.stringify(body);
  res.writeHead(status, { 'content-type': 'application/json; charset=utf-8', 'content-length': Buffer.byteLength(text) });
  res.end(text);
}

// Writes `parts` one after another, `gapMs` apart, then ends; stops when the client goes away.
function writeSlowly(res, parts, gapMs) {
  let index = 0;
  let timer = null;
  const next = () => {
    if (res.destroyed) return;
    if (index === parts.length) {
      res.end();
      return;
    }
    res.write(parts[index]);
    index += 1;
    timer = setTimeout(next, gapMs);
  };
  res.on('close', () => clearTimeout(timer));
  next();
}

// The "file" part's SHA-256 and size, and the other fields, of a multipart/form-data body.
function readForm(req) {
  return new Promise((resolve, reject) => {
    const fields = {};
    let file = null;
    let parser;
    try {
      parser = busboy({ headers: req.headers, defParamCharset: 'utf8', limits: { fileSize: 64 * 1024 * 1024 } });
    } catch (error) {
      reject(error);
      return;
    }
    parser.on('field', (name, value) => {
      fields[name] = value;
    });
    parser.on('file', (name, stream, info) => {
      const hash = createHash('sha256');
      let size = 0;
      stream.on('data', (chunk) => {
        size += chunk.length;
        hash.update(chunk);
      });
      stream.on('end', () => {
        if (name === 'file') file = { sha256: hash.digest('hex'), size, filename: info.filename, mimeType: info.mimeType };
      });
    });
    parser.on('close', () => resolve({ file, fields }));
    parser.on('error', reject);
    req.pipe(parser);
  });
}

export class Fixture extends EventEmitter {
  static async start() {
    const fixture = new Fixture();
    await fixture.listen();
    return fixture;
  }

  constructor() {
    super();
    this.setMaxListeners(0);
    this.api = new Listener('api', this);
    this.store = new Listener('store', this);
    this.outside = new Listener('outside', this);
    // The store's update manifest and packages, set by the tests: path → {body, contentType}.
    this.storeFiles = new Map();
    this.socketCloses = [];
    this.sockets = new WebSocketServer({ noServer: true, maxPayload: 4 * 1024 * 1024 });
  }

  async listen() {
    for (const listener of [this.api, this.store, this.outside]) await listener.listen();
    this.api.server.on('request', (req, res) => this.apiRoute(req, res));
    this.store.server.on('request', (req, res) => this.storeRoute(req, res));
    this.outside.server.on('request', (req, res) => {
      this.outside.record(req, res);
      json(res, 200, { reached: 'outside' });
    });
    this.api.server.on('upgrade', (req, socket, head) => this.upgrade(this.api, req, socket, head, true));
    this.store.server.on('upgrade', (req, socket, head) => this.upgrade(this.store, req, socket, head, false));
    this.outside.server.on('upgrade', (req, socket, head) => this.upgrade(this.outside, req, socket, head, true));
  }

  changed() {
    this.emit('change');
  }

  // Resolves with probe()'s first truthy answer, checked after every recorded change.
  waitFor(what, probe, timeoutMs = 30000) {
    return new Promise((resolve, reject) => {
      const check = () => {
        const value = probe();
        if (!value) return false;
        cleanup();
        resolve(value);
        return true;
      };
      const timer = setTimeout(() => {
        cleanup();
        reject(new Error(`timed out waiting for ${what}`));
      }, timeoutMs);
      const cleanup = () => {
        clearTimeout(timer);
        this.off('change', check);
      };
      if (!check()) this.on('change', check);
    });
  }

  clearHits() {
    for (const listener of [this.api, this.store, this.outside]) listener.hits = [];
    this.socketCloses = [];
  }

  setStoreFile(path, body, contentType = 'application/octet-stream') {
    this.storeFiles.set(path, { body: Buffer.from(body), contentType });
  }

  apiRoute(req, res) {
    this.api.record(req, res);
    const path = req.url.split('?')[0];
    switch (path) {
      case '/api/test/json':
        json(res, 200, { greeting: '你好', method: req.method, authorization: req.headers.authorization ?? null });
        return;
      case '/api/test/empty':
        res.writeHead(204).end();
        return;
      case '/api/iam/users/me':
        json(res, 401, { code: 'UNAUTHORIZED', message: '登录已过期，请重新登录' });
        return;
      case '/api/test/events': {
        // Four events, 700 ms apart: the last arrives about two seconds after the first.
        res.writeHead(200, { 'content-type': 'text/event-stream; charset=utf-8', 'cache-control': 'no-cache' });
        const events = [1, 2, 3, 4].map((seq) => `id: ${seq}\nevent: delta\ndata: {"seq":${seq},"text":"第${seq}段"}\n\n`);
        writeSlowly(res, events, 700);
        return;
      }
      case '/api/test/slow': {
        // A long body that would take a minute; the tests abort it early.
        res.writeHead(200, { 'content-type': 'application/octet-stream' });
        writeSlowly(res, Array.from({ length: 120 }, () => Buffer.alloc(1024, 0x61)), 500);
        return;
      }
      case '/api/test/dropped':
        // The connection goes away without an answer.
        req.socket.destroy();
        return;
      case '/api/test/redirect-outside':
        res.writeHead(302, { location: `${this.outside.origin}/api/test/json` }).end();
        return;
      case '/api/test/redirect-inside':
        res.writeHead(302, { location: '/api/test/json' }).end();
        return;
      default:
        json(res, 404, { code: 'NOT_FOUND', message: '不存在' });
    }
  }

  async storeRoute(req, res) {
    this.store.record(req, res);
    const path = req.url.split('?')[0];
    if (path === '/upload' && req.method === 'POST') {
      try {
        json(res, 200, await readForm(req));
      } catch (error) {
        json(res, 400, { code: 'BAD_FORM', message: String(error.message ?? error) });
      }
      return;
    }
    const file = req.method === 'GET' ? this.storeFiles.get(path) : undefined;
    if (!file) {
      json(res, 404, { code: 'NOT_FOUND', message: '不存在' });
      return;
    }
    res.writeHead(200, { 'content-type': file.contentType, 'content-length': file.body.length });
    res.end(file.body);
  }

  // The speech socket echoes text and binary messages byte for byte, and closes when asked to.
  upgrade(listener, req, socket, head, speech) {
    listener.record(req, null).upgrade = true;
    if (!speech || req.url !== SPEECH_PATH) {
      socket.end('HTTP/1.1 404 Not Found\r\ncontent-length: 0\r\n\r\n');
      return;
    }
    this.sockets.handleUpgrade(req, socket, head, (ws) => {
      ws.on('message', (data, isBinary) => {
        if (!isBinary && data.toString().startsWith(CLOSE_REQUEST)) {
          ws.close(Number(data.toString().slice(CLOSE_REQUEST.length)), 'asked');
          return;
        }
        ws.send(data, { binary: isBinary });
      });
      ws.on('close', (code) => {
        this.socketCloses.push({ listener: listener.name, code });
        this.changed();
      });
    });
  }

  async close() {
    for (const client of this.sockets.clients) client.terminate();
    this.sockets.close();
    await Promise.all([this.api.close(), this.store.close(), this.outside.close()]);
  }
}
