// A headless Chromium driven over the DevTools protocol on a pipe (--remote-debugging-pipe):
// commands go to the browser's fd 3 and answers and events come from its fd 4, each a JSON
// message ended by a NUL byte. No npm package and no network port: nothing to install, and
// browsers started by tests running side by side cannot meet.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

// Starts the browser; resolves to { send(method, params), on(method, handler), close() }, where
// send is for the page's session once open() has attached it.
async function launch(executable) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvane-chromium-'));
  const args = ['--headless', '--no-sandbox', '--disable-gpu', '--remote-debugging-pipe',
    `--user-data-dir=${profile}`, '--no-first-run', '--no-default-browser-check',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-extensions', '--mute-audio', '--hide-scrollbars',
    // A tab opened by a test is not the one in front: without these its timers would be slowed
    // to one a second, and the app's sleeps with them.
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows', 'about:blank'];
  const child = spawn(executable, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let stderr = '';
  child.stdio[2].on('data', (d) => { stderr += d; });
  const toBrowser = child.stdio[3];
  const fromBrowser = child.stdio[4];
  let nextId = 1;
  const pending = new Map();
  const handlers = new Map();
  let exited = null;
  const failAll = (why) => {
    for (const { reject } of pending.values()) reject(new Error(why));
    pending.clear();
  };
  child.on('exit', (code, signal) => {
    exited = `the browser ended (${code === null ? signal : code}): ${stderr.trim().split('\n').pop() || ''}`;
    failAll(exited);
  });
  // A message may come in many chunks (a frame's pixels are megabytes): the chunks are kept
  // until one holds the NUL, and only the new chunk is searched for it.
  let pieces = [];
  const handle = (message) => {
    if (message.id !== undefined) {
      const waiting = pending.get(message.id);
      if (!waiting) return;
      pending.delete(message.id);
      if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
      else waiting.resolve(message.result);
    } else {
      for (const handler of handlers.get(message.method) || []) handler(message.params, message.sessionId);
    }
  };
  fromBrowser.on('data', (chunk) => {
    let start = 0, end;
    while ((end = chunk.indexOf(0, start)) >= 0) {
      pieces.push(chunk.subarray(start, end));
      const text = Buffer.concat(pieces).toString('utf8');
      pieces = [];
      start = end + 1;
      handle(JSON.parse(text));
    }
    if (start < chunk.length) pieces.push(chunk.subarray(start));
  });
  const command = (method, params = {}, sessionId) => new Promise((resolve, reject) => {
    if (exited) return reject(new Error(exited));
    const id = nextId++;
    pending.set(id, { resolve, reject, method });
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    toBrowser.write(JSON.stringify(message) + '\0');
  });
  const browser = {
    session: null,
    command,
    send: (method, params) => command(method, params, browser.session),
    on: (method, handler) => {
      if (!handlers.has(method)) handlers.set(method, []);
      handlers.get(method).push(handler);
    },
    // Opens a new tab on about:blank and attaches to it; the caller enables what it watches
    // (Network, Page) before navigating.
    async open() {
      const { targetId } = await command('Target.createTarget', { url: 'about:blank' });
      const { sessionId } = await command('Target.attachToTarget', { targetId, flatten: true });
      browser.session = sessionId;
      await browser.send('Page.bringToFront');
    },
    // Evaluates an expression in the page (awaiting a promise it gives) and returns its value.
    // The value is first held as a remote object of its own group, and a promise is awaited
    // through that handle: the browser's own wait (Runtime.evaluate's awaitPromise) holds the
    // promise only weakly, and some versions (Chromium 150) lose one that has been fulfilled but
    // not yet reported if a garbage collection comes in between ("Promise was collected"), as
    // when two such promises are fulfilled in one turn of the page and each then reads the
    // canvas.
    async evaluate(expression) {
      const objectGroup = `evaluate-${nextId}`;
      const fail = (d) => {
        throw new Error(`in the page: ${(d.exception && d.exception.description) || d.text}`);
      };
      try {
        const held = await browser.send('Runtime.evaluate', { expression, objectGroup });
        if (held.exceptionDetails) fail(held.exceptionDetails);
        const object = held.result;
        if (!object.objectId) return object.value;
        const got = object.subtype === 'promise'
          ? await browser.send('Runtime.awaitPromise', { promiseObjectId: object.objectId, returnByValue: true })
          : await browser.send('Runtime.callFunctionOn',
            { objectId: object.objectId, functionDeclaration: 'function () { return this; }', returnByValue: true });
        if (got.exceptionDetails) fail(got.exceptionDetails);
        return got.result.value;
      } finally {
        if (!exited) await browser.send('Runtime.releaseObjectGroup', { objectGroup }).catch(() => {});
      }
    },
    async close() {
      if (!exited) {
        const ended = new Promise((resolve) => child.once('exit', resolve));
        command('Browser.close').catch(() => {});
        await ended;
      }
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
  return browser;
}

module.exports = { launch };
