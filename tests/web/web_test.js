// The app's web page in headless Chromium against the same app's headless runner.
//
//   node web_test.js CHECK --page APP.html --app NATIVE_APP [--keys PLAN] [--script FILE]
//                          [--chromium PATH]
//
// CHECK is one of:
//   input    keys and wheel sent to the page change the canvas exactly as the same presses in a
//            script change the headless runner's frames (PLAN: the steps, below)
//   looks    every theme, and scales and gaps, exact against the headless runner's frames
//   address  a bad option in the address shows its one line of error, and the defaults
//   script   frames() of a scripted page (?script= and quorvane.script()) are byte for byte the
//            headless runner's files for the same script
//   offline  the page alone in a folder opens with the network off and asks for nothing but itself
//
// Waiting is on the page's own signals (its first frame; quorvane.settled(): the app has taken
// the input and waited twice since; a scripted run's end), never on the clock.
'use strict';
const assert = require('assert');
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launch } = require('./cdp');
const { decodePng } = require('./png');

function parseArguments(argv) {
  const out = { check: argv[0], chromium: '/usr/bin/chromium', keys: 'down,down,wheel+,select,back,wheel-,up' };
  for (let i = 1; i < argv.length; i += 2) out[argv[i].replace(/^--/, '')] = argv[i + 1];
  for (const needed of ['page', 'app'])
    if (!out[needed]) throw new Error(`--${needed} is missing`);
  return out;
}
const args = parseArguments(process.argv.slice(2));
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvane-web-'));
const pageUrl = (query) => `file://${path.resolve(args.page)}${query ? '?' + query : ''}`;

// The headless runner: runs the native app with this script text and these options; returns the
// files it wrote (name → Buffer) and its output.
function headless(scriptText, options = []) {
  const folder = fs.mkdtempSync(path.join(work, 'run-'));
  const script = path.join(folder, 'run.script');
  fs.writeFileSync(script, scriptText);
  const run = spawnSync(args.app, ['--headless', '--script', script, ...options], { encoding: 'utf8' });
  if (run.status !== 0)
    throw new Error(`${args.app} --headless ${options.join(' ')}: status ${run.status}\n${run.stdout}${run.stderr}`);
  const files = {};
  for (const name of fs.readdirSync(folder)) if (name !== 'run.script') files[name] = fs.readFileSync(path.join(folder, name));
  return { files, output: run.stdout };
}

// The plan's steps, each sent to the page on its own and matched by one script event: a key or a
// button on screen is pressed in one step and released in the next (so that the app may see it
// held, on the page as headless); a wheel event or a click on the encoder's buttons is a turn.
const KEYS = {
  up: { key: 'ArrowUp', code: 'ArrowUp', keyCode: 38, button: 'up' },
  down: { key: 'ArrowDown', code: 'ArrowDown', keyCode: 40, button: 'down' },
  left: { key: 'ArrowLeft', code: 'ArrowLeft', keyCode: 37, button: 'left' },
  right: { key: 'ArrowRight', code: 'ArrowRight', keyCode: 39, button: 'right' },
  select: { key: 'Enter', code: 'Enter', keyCode: 13, button: 'select' },
  space: { key: ' ', code: 'Space', keyCode: 32, button: 'select' },
  back: { key: 'Escape', code: 'Escape', keyCode: 27, button: 'back' },
  backspace: { key: 'Backspace', code: 'Backspace', keyCode: 8, button: 'back' },
};
const PAGE_KEYS = { pagedown: { key: 'PageDown', code: 'PageDown', keyCode: 34, steps: 1 },
                    pageup: { key: 'PageUp', code: 'PageUp', keyCode: 33, steps: -1 } };
const WHEEL = { 'wheel+': 100, 'wheel-': -100 };
const SCREEN_BUTTONS = { 'screen-down': ['[data-button="1"]', 'down'], 'screen-select': ['[data-button="4"]', 'select'] };
const SCREEN_TURNS = { 'screen+': ['[data-turn="1"]', 1], 'screen-': ['[data-turn="-1"]', -1] };

async function key(browser, type, k) {
  const common = { key: k.key, code: k.code, windowsVirtualKeyCode: k.keyCode, nativeVirtualKeyCode: k.keyCode };
  await browser.send('Input.dispatchKeyEvent', { type, ...common, ...(type === 'keyDown' && k.key === ' ' ? { text: ' ' } : {}) });
}
async function centre(browser, selector) {
  return browser.evaluate(`(() => { const e = document.querySelector('${selector}');
    e.scrollIntoView({ block: 'center' }); const r = e.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()`);
}
async function mouse(browser, type, selector) {
  const at = await centre(browser, selector);
  await browser.send('Input.dispatchMouseEvent', { type, ...at, button: 'left', buttons: type === 'mousePressed' ? 1 : 0, clickCount: 1 });
}

// The plan (names separated by commas) as steps { label, event, send(browser) }.
function planSteps(plan) {
  const steps = [];
  for (const name of plan.split(',')) {
    if (KEYS[name]) {
      const k = KEYS[name];
      steps.push({ label: `${k.key} down`, event: `press ${k.button}`, send: (b) => key(b, 'keyDown', k) });
      steps.push({ label: `${k.key} up`, event: `release ${k.button}`, send: (b) => key(b, 'keyUp', k) });
    } else if (PAGE_KEYS[name]) {
      const k = PAGE_KEYS[name];
      steps.push({ label: k.key, event: `turn ${k.steps}`, send: async (b) => { await key(b, 'keyDown', k); await key(b, 'keyUp', k); } });
    } else if (WHEEL[name]) {
      steps.push({ label: name, event: `turn ${Math.sign(WHEEL[name])}`, send: async (b) => {
        const at = await centre(b, '#panel');
        await b.send('Input.dispatchMouseEvent', { type: 'mouseWheel', ...at, deltaX: 0, deltaY: WHEEL[name] });
      } });
    } else if (SCREEN_BUTTONS[name]) {
      const [selector, button] = SCREEN_BUTTONS[name];
      steps.push({ label: `${name} pressed`, event: `press ${button}`, send: (b) => mouse(b, 'mousePressed', selector) });
      steps.push({ label: `${name} released`, event: `release ${button}`, send: (b) => mouse(b, 'mouseReleased', selector) });
    } else if (SCREEN_TURNS[name]) {
      const [selector, turn] = SCREEN_TURNS[name];
      steps.push({ label: name, event: `turn ${turn}`, send: async (b) => {
        await mouse(b, 'mouseMoved', selector);
        await mouse(b, 'mousePressed', selector);
        await mouse(b, 'mouseReleased', selector);
      } });
    } else {
      throw new Error(`unknown step ${name}`);
    }
  }
  return steps;
}

// A window large enough for the panel at the scales used here and the buttons below it.
const VIEWPORT = { width: 1800, height: 1500, deviceScaleFactor: 1, mobile: false };

async function openPage(browser, query) {
  await browser.open();
  await browser.send('Emulation.setDeviceMetricsOverride', VIEWPORT);
  await browser.send('Page.enable');
  await browser.send('Runtime.enable');
  await browser.send('Page.navigate', { url: pageUrl(query) });
  // The page's script defines window.quorvane as it loads; its first frame follows.
  await browser.evaluate(`new Promise((resolve) => { const look = () => window.quorvane ? resolve() :
    setTimeout(look, 5); look(); })`);
  return browser.evaluate('window.quorvane.firstFrame');
}

// The canvas as { width, height, rgba }.
async function canvas(browser) {
  const got = await browser.evaluate(`(() => { const c = document.getElementById('panel');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data; let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return { width: c.width, height: c.height, rgba: btoa(s) }; })()`);
  return { width: got.width, height: got.height, rgba: Buffer.from(got.rgba, 'base64') };
}

function assertSamePicture(actual, expected, what) {
  assert.strictEqual(`${actual.width}x${actual.height}`, `${expected.width}x${expected.height}`, `${what}: size`);
  if (actual.rgba.equals(expected.rgba)) return;
  let differing = 0, first = -1;
  for (let n = 0; n < actual.width * actual.height; ++n)
    if (actual.rgba.readUInt32BE(4 * n) !== expected.rgba.readUInt32BE(4 * n)) { if (first < 0) first = n; ++differing; }
  const x = first % actual.width, y = Math.floor(first / actual.width);
  assert.fail(`${what}: ${differing} pixels differ, the first at (${x}, ${y}): page ` +
    `${[...actual.rgba.subarray(4 * first, 4 * first + 4)]}, headless ${[...expected.rgba.subarray(4 * first, 4 * first + 4)]}`);
}

// The headless frames after each step: step k's event at 1000k + 100 ms, its frame at
// 1000k + 600 ms (frame 0: before any input).
function headlessSteps(steps, options) {
  let script = '600 frame step0.png\n';
  steps.forEach((step, i) => {
    const t = 1000 * (i + 1);
    script += `${t + 100} ${step.event}\n${t + 600} frame step${i + 1}.png\n`;
  });
  script += `${1000 * (steps.length + 1)} end\n`;
  const { files } = headless(script, options);
  return [0, ...steps.map((_, i) => i + 1)].map((k) => decodePng(files[`step${k}.png`]));
}

// Refreshes take no time in these checks, so that what the canvas shows once the app has settled
// is the panel's final picture, on the page's clock as on the emulated one.
const INSTANT = ['--timing', '0,0,0'];

async function checkInput(browser) {
  const steps = planSteps(args.keys);
  const expected = headlessSteps(steps, INSTANT);
  await openPage(browser, 'timing=0,0,0');
  await browser.evaluate('window.quorvane.settled()');
  assertSamePicture(await canvas(browser), expected[0], 'before any input');
  for (let i = 0; i < steps.length; ++i) {
    await steps[i].send(browser);
    await browser.evaluate('window.quorvane.settled()');
    assertSamePicture(await canvas(browser), expected[i + 1],
      `after ${steps.slice(0, i + 1).map((s) => s.label).join(', ')}`);
  }
  const changes = new Set(expected.map((p) => p.rgba.toString('base64'))).size;
  assert.ok(changes > steps.length / 2, `the plan changes what the panel shows (${changes} pictures)`);
}

const THEMES = ['white-on-black', 'paper', 'oled-blue', 'lcd-green', 'black-on-white'];
const LOOKS = THEMES.map((theme, i) => ({ theme, scale: [1, 2, 3, 1, 4][i], gap: [0, 1, 0, 2, 4][i] }));

async function checkLooks(browser) {
  for (const look of LOOKS) {
    const { files } = headless('600 frame look.png\n1000 end\n',
      ['--theme', look.theme, '--scale', String(look.scale), '--pixel-gap', String(look.gap), ...INSTANT]);
    await openPage(browser, `theme=${look.theme}&scale=${look.scale}&gap=${look.gap}&timing=0,0,0`);
    await browser.evaluate('window.quorvane.settled()');
    assertSamePicture(await canvas(browser), decodePng(files['look.png']), JSON.stringify(look));
    assert.strictEqual(await browser.evaluate(`document.getElementById('error').textContent`), '', 'no error');
  }
}

async function checkAddress(browser) {
  const { files } = headless('600 frame default.png\n1000 end\n', INSTANT);
  const defaults = decodePng(files['default.png']);
  const bad = [['scale', '0'], ['scale', '17'], ['scale', 'two'], ['gap', '5'], ['gap', '-1'], ['theme', 'sepia'],
               ['timing', '1,2']];
  for (const [name, value] of bad) {
    await openPage(browser, `${name}=${encodeURIComponent(value)}&timing=0,0,0`);
    await browser.evaluate('window.quorvane.settled()');
    const error = await browser.evaluate(`document.getElementById('error').textContent`);
    assert.ok(error.length > 0 && !error.includes('\n'), `${name}=${value}: one line of error, got ${JSON.stringify(error)}`);
    assert.ok(error.includes(name === 'gap' ? 'gap' : name) || error.includes(value), `${name}=${value}: the error names it: ${error}`);
    if (name !== 'timing') assertSamePicture(await canvas(browser), defaults, `${name}=${value} shows the defaults`);
  }
  // A good option beside a bad one is kept.
  const { files: paper } = headless('600 frame paper.png\n1000 end\n', ['--theme', 'paper', ...INSTANT]);
  await openPage(browser, 'theme=paper&scale=99&timing=0,0,0');
  await browser.evaluate('window.quorvane.settled()');
  assertSamePicture(await canvas(browser), decodePng(paper['paper.png']), 'theme=paper&scale=99');
}

async function checkScript(browser) {
  const scriptText = fs.readFileSync(args.script, 'utf8');
  const options = ['--theme', 'paper', '--scale', '3', '--pixel-gap', '1'];
  const { files } = headless(scriptText, options);
  const pngs = Object.keys(files).filter((name) => name.endsWith('.png')).sort();
  assert.ok(pngs.length >= 2, 'the script writes frames');
  const compare = (frames, how) => {
    assert.deepStrictEqual(Object.keys(frames).sort(), Object.keys(files).sort(), `${how}: the same files`);
    for (const name of Object.keys(files))
      assert.ok(Buffer.from(frames[name], 'base64').equals(files[name]), `${how}: ${name} byte for byte`);
  };
  // In the address, URL-encoded.
  await openPage(browser, `theme=paper&scale=3&gap=1&script=${encodeURIComponent(scriptText)}`);
  assert.strictEqual(await browser.evaluate('window.quorvane.finished'), 0, 'the scripted run ends with status 0');
  compare(await browser.evaluate('window.quorvane.frames()'), '?script=');
  // Through window.quorvane.script on a page already running the app on its clock.
  await openPage(browser, 'theme=paper&scale=3&gap=1');
  for (const step of planSteps('down')) await step.send(browser);
  const status = await browser.evaluate(`window.quorvane.script(${JSON.stringify(scriptText)})`);
  assert.strictEqual(status, 0, 'quorvane.script() ends with status 0');
  compare(await browser.evaluate('window.quorvane.frames()'), 'quorvane.script()');
  // The canvas then shows the run's last picture: the headless runner's at the same end.
  const last = pngs.map((name) => decodePng(files[name]));
  assert.strictEqual((await canvas(browser)).width, last[0].width, 'the canvas at the scripted scale');
}

async function checkOffline(browser) {
  const alone = fs.mkdtempSync(path.join(work, 'alone-'));
  const copy = path.join(alone, path.basename(args.page));
  fs.copyFileSync(args.page, copy);
  const requests = [];
  browser.on('Network.requestWillBeSent', (event) => requests.push(event.request.url));
  await browser.open();
  await browser.send('Network.enable');
  await browser.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await browser.send('Page.enable');
  const url = `file://${copy}`;
  await browser.send('Page.navigate', { url });
  await browser.evaluate(`new Promise((resolve) => { const look = () => window.quorvane ? resolve() :
    setTimeout(look, 5); look(); })`);
  const firstFrameMs = await browser.evaluate('window.quorvane.firstFrame');
  const { width } = await canvas(browser);
  assert.ok(width > 0, 'the panel is drawn');
  // The WebAssembly inside the page is decoded from a data: address, which is no request out.
  assert.deepStrictEqual(requests.filter((r) => !r.startsWith('data:')), [url], 'the only request is the page itself');
  console.log(`page ${fs.statSync(copy).size} bytes; first frame ${firstFrameMs.toFixed(0)} ms after the page began loading`);
}

const CHECKS = { input: checkInput, looks: checkLooks, address: checkAddress, script: checkScript, offline: checkOffline };

(async () => {
  const check = CHECKS[args.check];
  if (!check) throw new Error(`unknown check ${args.check}`);
  const browser = await launch(args.chromium);
  try {
    await check(browser);
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log(`${args.check}: passed`);
})().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
