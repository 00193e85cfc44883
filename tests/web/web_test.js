// The app's web page in headless Chromium against the same app's headless runner.
//
//   node web_test.js CHECK --page APP.html --app NATIVE_APP [--keys PLAN] [--script FILE]
//                          [--options NAME=VALUE,...] [--chromium PATH]
//
// CHECK is one of:
//   input    keys and wheel sent to the page change the canvas exactly as the same presses in a
//            script change the headless runner's frames (PLAN: the steps, below)
//   looks    every theme, and scales and gaps, exact against the headless runner's frames
//   address  each bad option in the address is one line of error naming the address's own
//            parameter, unknown ones too, and shows the defaults; the good ones are kept
//   fit      the panel at the largest whole scale that fits the page's width (at most the asked,
//            at least 1, below that shrunk), again when the width changes; the buttons under it
//   script   frames() of a scripted page (?script= and quorvane.script()) are byte for byte the
//            headless runner's files for the same script
//   serial   an Arduino sketch's Serial: the page's serial box and window.quorvane.serial in,
//            its output shown on the page
//   offline  the page alone in a folder opens with the network off and asks for nothing but itself
//
// Waiting is on the page's own signals (its first frame; quorvane.settled(): the app has taken
// the input and waited three times since; a scripted run's end), never on the clock. The input,
// looks and address checks run the page on the browser's virtual time (settledOnVirtualClock).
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
// --options NAME=VALUE,…: options both runs take (the page in its address), as a sketch's
// --controller.
const EXTRA = args.options ? args.options.split(',').map((pair) => pair.split('=')) : [];
const EXTRA_ARGS = EXTRA.flatMap(([name, value]) => [`--${name}`, value]);
const EXTRA_QUERY = EXTRA.map(([name, value]) => `${name}=${encodeURIComponent(value)}`).join('&');
const pageUrl = (query) => {
  const all = [query, EXTRA_QUERY].filter((q) => q).join('&');
  return `file://${path.resolve(args.page)}${all ? '?' + all : ''}`;
};

// The headless runner: runs the native app with this script text and these options; returns the
// files it wrote (name → Buffer) and its output.
function headless(scriptText, options = []) {
  const folder = fs.mkdtempSync(path.join(work, 'run-'));
  const script = path.join(folder, 'run.script');
  fs.writeFileSync(script, scriptText);
  const run = spawnSync(args.app, ['--headless', '--script', script, ...options, ...EXTRA_ARGS], { encoding: 'utf8' });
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

async function key(browser, type, k, autoRepeat = false) {
  const common = { key: k.key, code: k.code, windowsVirtualKeyCode: k.keyCode, nativeVirtualKeyCode: k.keyCode, autoRepeat };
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
    if (name.endsWith('*') && KEYS[name.slice(0, -1)]) {
      // Held long enough for the keyboard to repeat it: still one press.
      const k = KEYS[name.slice(0, -1)];
      steps.push({ label: `${k.key} down`, event: `press ${k.button}`, send: (b) => key(b, 'keyDown', k) });
      steps.push({ label: `${k.key} repeated`, event: null, send: async (b) => {
        for (let i = 0; i < 3; ++i) await key(b, 'keyDown', k, true);
      } });
      steps.push({ label: `${k.key} up`, event: `release ${k.button}`, send: (b) => key(b, 'keyUp', k) });
    } else if (KEYS[name]) {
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

// A window large enough for the panel at the scales used here (the page fits a larger picture to
// its width) and the buttons below it.
const VIEWPORT = { width: 3400, height: 2800, deviceScaleFactor: 1, mobile: false };

async function openPage(browser, query, viewport = VIEWPORT, virtualTime = false) {
  await browser.open();
  await browser.send('Emulation.setDeviceMetricsOverride', viewport);
  await browser.send('Page.enable');
  await browser.send('Runtime.enable');
  // The page's clock (performance.now() and its timers) on virtual time from its first moment
  // (see settledOnVirtualClock), paused once the first frame is drawn.
  if (virtualTime) await browser.send('Emulation.setVirtualTimePolicy', { policy: 'pauseIfNetworkFetchesPending' });
  await browser.send('Page.navigate', { url: pageUrl(query) });
  // The page's script defines window.quorvane as it loads; its first frame follows.
  await browser.evaluate(`new Promise((resolve) => { const look = () => window.quorvane ? resolve() :
    setTimeout(look, 5); look(); })`);
  const firstFrame = await browser.evaluate('window.quorvane.firstFrame');
  if (virtualTime) await browser.send('Emulation.setVirtualTimePolicy', { policy: 'pause' });
  return firstFrame;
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

const BUTTON_NAMES = ['up', 'down', 'left', 'right', 'select', 'back'];
const takenEvent = ([kind, value]) =>
  kind === 3 ? `turn ${value}` : `${kind === 1 ? 'press' : 'release'} ${BUTTON_NAMES[value]}`;

// What the page shows once its app has settled: the canvas, the ms of the run at which the app
// began to sleep (the canvas is the panel as it was then) and the input the app took, with the ms
// it took each at. An expression of the page's, evaluated in the same turn of its loop as the
// settling, before the app can go on.
const SNAPSHOT = `(() => { const c = document.getElementById('panel');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data; let s = '';
  for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
  return { width: c.width, height: c.height, rgba: btoa(s), at: window.quorvane.sleptAtMs(),
           taken: window.quorvane.taken(), counts: document.getElementById('counts').textContent }; })()`;
const fromPage = (got) => ({ picture: { width: got.width, height: got.height, rgba: Buffer.from(got.rgba, 'base64') },
                             at: got.at, taken: got.taken, counts: got.counts });

// The snapshot once the app has settled, on the page's own clock.
async function settledSnapshot(browser) {
  return fromPage(await browser.evaluate(`window.quorvane.settled().then(() => ${SNAPSHOT})`));
}

// The headless runner's frame for that moment: the same input at the same ms of the run, the
// frame at the ms the page's app went to sleep.
function headlessAt(snapshot, options) {
  let script = '';
  for (const taken of snapshot.taken) script += `${taken[2]} ${takenEvent(taken)}\n`;
  script += `${snapshot.at} frame now.png\n${snapshot.at + 1} end\n`;
  const run = headless(script, options);
  // The refreshes so far, on the page's counter line and in the headless run's closing line.
  // (An OLED's closing line counts the frames it showed instead: no refreshes to compare.)
  const page = snapshot.counts.match(/full (\d+) · fast (\d+) · partial (\d+)/);
  const closing = run.output.match(/full (\d+), fast (\d+), partial (\d+)/);
  const oled = /frames: \d+ shown/.test(run.output);
  assert.ok(page && (closing || oled), `counts: ${snapshot.counts} / ${run.output}`);
  if (closing) assert.deepStrictEqual(page.slice(1), closing.slice(1), `the refreshes by ${snapshot.at} ms: page "${snapshot.counts}", headless "${run.output.trim()}"`);
  return decodePng(run.files['now.png']);
}

// Refreshes take no time in these checks, so that the panel settles as soon as the app sleeps.
const INSTANT = ['--timing', '0,0,0'];

// The input, looks and address checks compare the page's run with a headless replay of the same input at the same
// ms, which holds only while the page's app runs when it means to. On the real clock a machine
// that holds the browser up for a second or more makes an app that follows the time skip a
// second (the clock goes from 5 s to 7 s, one partial refresh fewer than the replay), which is
// right for a clock but no replay of the input shows. So the page's clock there is the
// browser's virtual time: it moves only while the page waits for its timers, as far as the next
// one, never while the page or the machine is busy. It is paused while the test works, and moves
// half a second at a time while the test waits for the page to settle, so that the page spends
// little on the time after it has settled.
//
// The wait is one thing at a time: a budget is granted and has ended (the page's clock stands
// still again) before the test looks at the page, and it looks with plain values. The page keeps
// the snapshot of its settling in window.quorvaneSettled (marked with the wait's number), which
// the test reads between budgets; no promise of the page's is awaited across budgets.
const VIRTUAL_BUDGET_MS = 500;
let budgetEnded = null; // resolves the wait for the end of the budget granted last
let waitNumber = 0;

// Grants the page's clock a budget; resolves once it has been spent.
async function runBudget(browser) {
  const ended = new Promise((resolve) => { budgetEnded = resolve; });
  await browser.send('Emulation.setVirtualTimePolicy', { policy: 'advance', budget: VIRTUAL_BUDGET_MS });
  await ended;
}

// Has the page keep the snapshot of the next time its app has settled having taken at least
// `taken` input events, unless it keeps one for this wait already.
async function watchSettled(browser, wait, taken) {
  await browser.evaluate(`void window.quorvane.settled(${taken}).then(() => {
    const kept = window.quorvaneSettled;
    if (!kept || kept.wait !== ${wait}) window.quorvaneSettled = { wait: ${wait}, snapshot: ${SNAPSHOT} }; })`);
}

// The snapshot of the app settled on the virtual clock. With `sending` (an input step on its way
// to the page: its promise of the browser's answers), settled once the app has taken `taken`
// input events in all, or, once the step has been delivered, with what it took (one it failed to
// take shows in the snapshot's input); the step has been delivered when this returns. A wheel
// event or a mouse move reaches the page only at its next animation frame, and the browser's
// answer to the step waits for that; with the page's clock paused a loaded machine may hold those
// frames back for as long as it likes (15 s seen), so the clock runs while the step is on its way.
// A step that the app is not to take (taken: null) is waited for before the watch begins.
async function settledOnVirtualClock(browser, taken = 0, sending = null) {
  const wait = ++waitNumber;
  let delivered = sending === null, failed = null, watchingDelivered = sending === null;
  if (sending) sending.then(() => { delivered = true; }, (error) => { failed = error; });
  if (taken !== null) await watchSettled(browser, wait, taken);
  for (;;) {
    await runBudget(browser);
    if (failed) throw failed;
    if (!delivered) continue;
    if (!watchingDelivered) {
      watchingDelivered = true;
      await watchSettled(browser, wait, 0);
    }
    const kept = await browser.evaluate(`(() => { const kept = window.quorvaneSettled;
      return kept && kept.wait === ${wait} ? kept.snapshot : null; })()`);
    if (kept) return fromPage(kept);
  }
}

async function checkInput(browser) {
  const steps = planSteps(args.keys);
  await openPage(browser, 'timing=0,0,0', VIEWPORT, true);
  const pictures = new Set();
  let snapshot = await settledOnVirtualClock(browser);
  assertSamePicture(snapshot.picture, headlessAt(snapshot, INSTANT), 'before any input');
  pictures.add(snapshot.picture.rgba.toString('base64'));
  for (let i = 0; i < steps.length; ++i) {
    const events = steps.slice(0, i + 1).map((s) => s.event).filter((e) => e);
    snapshot = await settledOnVirtualClock(browser, steps[i].event ? events.length : null, steps[i].send(browser));
    const what = `after ${steps.slice(0, i + 1).map((s) => s.label).join(', ')}`;
    assert.deepStrictEqual(snapshot.taken.map(takenEvent), events, `${what}: the input the app took`);
    assertSamePicture(snapshot.picture, headlessAt(snapshot, INSTANT), what);
    pictures.add(snapshot.picture.rgba.toString('base64'));
  }
  assert.ok(pictures.size > steps.length / 3, `the plan changes what the panel shows (${pictures.size} pictures)`);
}

const THEMES = ['white-on-black', 'paper', 'oled-blue', 'lcd-green', 'black-on-white'];
const LOOKS = THEMES.map((theme, i) => ({ theme, scale: [1, 2, 3, 1, 4][i], gap: [0, 1, 0, 2, 4][i] }));

async function checkLooks(browser) {
  for (const look of LOOKS) {
    await openPage(browser, `theme=${look.theme}&scale=${look.scale}&gap=${look.gap}&timing=0,0,0`, VIEWPORT, true);
    const snapshot = await settledOnVirtualClock(browser);
    const options = ['--theme', look.theme, '--scale', String(look.scale), '--pixel-gap', String(look.gap), ...INSTANT];
    assertSamePicture(snapshot.picture, headlessAt(snapshot, options), JSON.stringify(look));
    assert.strictEqual(await browser.evaluate(`document.getElementById('error').textContent`), '', 'no error');
  }
}

const THEME_CHOICES = 'one of white-on-black, paper, oled-blue, lcd-green, black-on-white, oled-white, oled-yellow-blue';
const errorText = (browser) => browser.evaluate(`document.getElementById('error').textContent`);

async function checkAddress(browser) {
  const bad = [['scale', '0', 'not a whole number from 1 to 16'], ['scale', '17', 'not a whole number from 1 to 16'],
               ['scale', 'two', 'not a whole number from 1 to 16'], ['gap', '5', 'not a whole number from 0 to 4'],
               ['gap', '-1', 'not a whole number from 0 to 4'], ['theme', 'sepia', `not a theme; ${THEME_CHOICES}`],
               ['timing', '1,2', 'not three times in ms from 0 to 60000, as FULL,FAST,PARTIAL'],
               ['zoom', '3', 'not an option'], ['record', 'run.png', 'not an option'],
               ['panel', 'GDEY0213B74', 'GDEY0213B74 is 122 × 250; this page was built for 400 × 300: build it with PANEL ' +
                'GDEY0213B74 (the panels of this size: GDEY042T81, GYE042A87, GDEW042T2, GDEW042M01, ' +
                'GDEY042Z98, GDEW042Z15)'],
               ['panel', 'GDEY042T8', 'not a panel of the catalogue, epaper or instant (--list-panels shows the catalogue); ' +
                'did you mean GDEY042T81?']];
  for (const [name, value, why] of bad) {
    await openPage(browser, `${name}=${encodeURIComponent(value)}&timing=0,0,0`, VIEWPORT, true);
    const snapshot = await settledOnVirtualClock(browser);
    assert.strictEqual(await errorText(browser), `${name}=${value}: ${why}`, `${name}=${value}: one line naming the parameter`);
    if (name !== 'timing') assertSamePicture(snapshot.picture, headlessAt(snapshot, INSTANT), `${name}=${value} shows the defaults`);
  }
  // A controller whose glass does not take the page's 400 × 300 display, alone and beside other
  // bad parameters: each a line in the address's words, and the panel shown without it, every
  // other parameter at its default or as given.
  const RAM = (name, turns, sources, gates, ram, fix) => `controller=${name}: a glass of ${sources} sources x ${gates} gates ` +
    `(this page at panel-turns=${turns}) is larger than its RAM of ${ram}: ${fix}`;
  // The fix each line ends with: the build of a module's size, or the turns and the presets.
  const BUILD = (panel, modules) => `build it at a module's size: PANEL ${panel} in your project's quorvane_add_app, ` +
    `or cmake -DQUORVANE_WIDTH=128 -DQUORVANE_HEIGHT=${panel === 'GDEY029T94' ? 296 : 64} in this repository ` +
    `(the chip's modules: ${modules})`;
  const SSD1306_FIX = BUILD('ssd1306-128x64', 'ssd1306-128x64 128 × 64, ssd1306-128x32 128 × 32');
  const SH1106_FIX = BUILD('sh1106-128x64', 'sh1106-128x64 128 × 64');
  const SSD1680_FIX = BUILD('GDEY029T94', 'GDEY029T94 128 × 296, GDEY0213B74 122 × 250, GDEY0266T90 152 × 296, GDEY027T91 176 × 264');
  const unfit = [
    ['controller=ssd1306', [`controller=ssd1306: drives a 128 × 64 or 128 × 32 glass; this page is 400 × 300: ${SSD1306_FIX}`], []],
    ['controller=sh1106', [`controller=sh1106: drives a 128 × 64 glass; this page is 400 × 300: ${SH1106_FIX}`], []],
    ['controller=sh1106&panel-turns=1',
     [`controller=sh1106: drives a 128 × 64 glass; this page 400 × 300 turned by panel-turns=1 is 300 × 400: ${SH1106_FIX}`], []],
    ['controller=ssd1680', [RAM('ssd1680', 0, 400, 300, '176 x 296', SSD1680_FIX)], []],
    ['controller=ssd1683&panel-turns=1', [RAM('ssd1683', 1, 300, 400, '400 x 300', 'use panel-turns=0 (or a preset: panel=GDEY042T81, GYE042A87, GDEY042Z98)')], []],
    ['theme=foo&controller=ssd1306',
     [`theme=foo: not a theme; ${THEME_CHOICES}`, `controller=ssd1306: drives a 128 × 64 or 128 × 32 glass; this page is 400 × 300: ${SSD1306_FIX}`], []],
    ['controller=ssd1306&theme=paper&scale=3&gap=1',
     [`controller=ssd1306: drives a 128 × 64 or 128 × 32 glass; this page is 400 × 300: ${SSD1306_FIX}`],
     ['--theme', 'paper', '--scale', '3', '--pixel-gap', '1']],
    ['controller=ssd1680&zoom=2&theme=lcd-green',
     ['zoom=2: not an option', RAM('ssd1680', 0, 400, 300, '176 x 296', SSD1680_FIX)], ['--theme', 'lcd-green']],
  ];
  for (const [query, lines, options] of unfit) {
    await openPage(browser, `${query}&timing=0,0,0`, VIEWPORT, true);
    const snapshot = await settledOnVirtualClock(browser);
    assert.deepStrictEqual((await errorText(browser)).split('\n'), lines, `${query}: each bad parameter a line`);
    assertSamePicture(snapshot.picture, headlessAt(snapshot, [...options, ...INSTANT]), `${query}: the panel without the controller`);
  }
  // A module by name, in any case: taken, and shown in its looks, paper (every pixel lit, unlit
  // or unlit with a ghost in paper's colours, and unlit ones among them).
  await openPage(browser, 'panel=gdey042t81&timing=0,0,0', VIEWPORT, true);
  const module = await settledOnVirtualClock(browser);
  assert.strictEqual(await errorText(browser), '', 'panel=gdey042t81: no error');
  const [LIT, UNLIT] = [[26, 26, 26], [236, 234, 226]];
  const paper = new Set([LIT.join(), ...[0, 1, 2, 3].map((r) =>
    UNLIT.map((u, c) => u + Math.trunc(((LIT[c] - u) * r) / 8)).join())]);
  let unlit = 0;
  for (let n = 0; n < module.picture.width * module.picture.height; ++n) {
    const rgb = [...module.picture.rgba.subarray(4 * n, 4 * n + 3)].join();
    assert.ok(paper.has(rgb), `panel=gdey042t81: pixel ${n} is ${rgb}, not one of paper's colours`);
    unlit += rgb === UNLIT.join();
  }
  assert.ok(unlit > 0, 'panel=gdey042t81: the paper shows');
  // Every bad one a line of its own, in the address's order; the good ones beside them kept.
  await openPage(browser, 'scale=99&theme=paper&zoom=3&gap=1&theme=sepia&timing=0,0,0', VIEWPORT, true);
  const snapshot = await settledOnVirtualClock(browser);
  assert.deepStrictEqual((await errorText(browser)).split('\n'),
    ['scale=99: not a whole number from 1 to 16', 'zoom=3: not an option', `theme=sepia: not a theme; ${THEME_CHOICES}`],
    'each bad parameter named');
  assertSamePicture(snapshot.picture, headlessAt(snapshot, ['--theme', 'paper', '--pixel-gap', '1', ...INSTANT]),
    'the good parameters beside the bad ones');
  // The page's error box shows them as lines.
  const lines = await browser.evaluate(`(() => { const e = document.getElementById('error');
    return Math.round(e.getBoundingClientRect().height / parseFloat(getComputedStyle(e).lineHeight)); })()`);
  assert.strictEqual(lines, 3, 'three lines on the page');
}

// The canvas's place on the page and the page's overflow, in CSS pixels.
const layout = (browser) => browser.evaluate(`(() => {
  const c = document.getElementById('panel').getBoundingClientRect();
  const controls = document.getElementById('controls').getBoundingClientRect();
  const encoder = document.getElementById('encoder').getBoundingClientRect();
  return { width: c.width, bottom: c.bottom, controlsTop: controls.top, encoderTop: encoder.top,
           overflow: document.documentElement.scrollWidth - document.documentElement.clientWidth }; })()`);
// Resolves once the canvas is this many pixels wide (the page redraws on its own as it settles).
const canvasWidth = (browser, width) => browser.evaluate(`new Promise((resolve) => { const look = () =>
  document.getElementById('panel').width === ${width} ? resolve() : requestAnimationFrame(look); look(); })`);

async function checkFit(browser) {
  // The panel's width in pixels: the picture at scale 1 with no gap.
  await openPage(browser, 'scale=1&timing=0,0,0');
  const w = (await settledSnapshot(browser)).picture.width;
  // The page's body has margins of 16 px: the panel's room is the viewport's width less 32.
  const cases = [
    // the viewport's CSS width, its device pixel ratio, the address's scale and gap → the scale
    // drawn, and the CSS width where even scale 1 is too wide
    { width: 3 * w + 32, ratio: 1, scale: 3, gap: 0, drawn: 3 },
    { width: 3 * w + 31, ratio: 1, scale: 3, gap: 0, drawn: 2 },
    { width: 3 * w + 31, ratio: 1, scale: 1, gap: 0, drawn: 1 },
    { width: 2 * w + (w - 1) + 32, ratio: 1, scale: 2, gap: 1, drawn: 2 },  // the gaps count
    { width: 2 * w + (w - 1) + 31, ratio: 1, scale: 2, gap: 1, drawn: 1 },
    { width: Math.ceil((2 * w) / 2) + 32, ratio: 2, scale: 3, gap: 0, drawn: 2 },  // device pixels
    { width: Math.floor(w / 2) + 32, ratio: 1, scale: 2, gap: 0, drawn: 1, shrunk: Math.floor(w / 2) },  // a phone
  ];
  for (const c of cases) {
    const viewport = { width: c.width, height: 900, deviceScaleFactor: c.ratio, mobile: false };
    await openPage(browser, `scale=${c.scale}&gap=${c.gap}&timing=0,0,0`, viewport);
    const snapshot = await settledSnapshot(browser);
    const what = `${c.width} px at ratio ${c.ratio}, scale=${c.scale}&gap=${c.gap}`;
    assertSamePicture(snapshot.picture, headlessAt(snapshot, ['--scale', String(c.drawn), '--pixel-gap', String(c.gap), ...INSTANT]),
      `${what}: drawn at scale ${c.drawn}`);
    const at = await layout(browser);
    const cssWidth = c.shrunk || snapshot.picture.width / c.ratio;
    assert.ok(Math.abs(at.width - cssWidth) < 0.01, `${what}: ${at.width} CSS px wide, not ${cssWidth}`);
    assert.ok(at.overflow <= 0, `${what}: the page scrolls sideways by ${at.overflow} px`);
    assert.ok(at.controlsTop >= at.bottom && at.encoderTop > at.controlsTop, `${what}: the buttons under the panel`);
    assert.strictEqual(await errorText(browser), '', `${what}: no error`);
  }
  // One page as its window narrows and widens: drawn again at the scale that fits each width.
  await openPage(browser, 'scale=3&timing=0,0,0');
  for (const [width, drawn] of [[2 * w + 32, 2], [2 * w + 31, 1], [3 * w + 32, 3]]) {
    await browser.send('Emulation.setDeviceMetricsOverride', { ...VIEWPORT, width });
    await canvasWidth(browser, drawn * w);
    const snapshot = await settledSnapshot(browser);
    assertSamePicture(snapshot.picture, headlessAt(snapshot, ['--scale', String(drawn), ...INSTANT]), `resized to ${width} px`);
  }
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
  assert.strictEqual((await canvas(browser)).width, decodePng(files[pngs[0]]).width, 'the canvas at the scripted scale');
  // A script the runner does not understand: status 2 and one line naming its line, as headless.
  const bad = '100 frame a.png\n50 tap down\n';
  assert.strictEqual(await browser.evaluate(`window.quorvane.script(${JSON.stringify(bad)})`), 2, 'a bad script: status 2');
  const error = await browser.evaluate(`document.getElementById('error').textContent`);
  assert.ok(/^page\.script:2: /.test(error) && !error.includes('\n'), `a bad script's error names its line as FILE:LINE: ${error}`);
  // expect compares with a golden file, which a page has none of: status 1.
  assert.strictEqual(await browser.evaluate(`window.quorvane.script('100 expect golden.pbm\\n200 end\\n')`), 1,
    'expect on the page: status 1');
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
  // A browser without DecompressionStream cannot unpack the module: the page says so.
  await browser.open();
  await browser.send('Page.enable');
  await browser.send('Page.addScriptToEvaluateOnNewDocument', { source: 'delete window.DecompressionStream;' });
  await browser.send('Page.navigate', { url });
  const said = await browser.evaluate(`new Promise((resolve) => { const look = () => {
    const text = document.getElementById('error') && document.getElementById('error').textContent;
    text ? resolve(text) : setTimeout(look, 5); }; look(); })`);
  assert.ok(said.startsWith("this browser cannot unpack the page's WebAssembly (it needs DecompressionStream"), said);
}

// An Arduino sketch's Serial on the page: a line typed into the serial box and Enter, and one
// given to window.quorvane.serial, reach the sketch; what it prints is shown below the box (the
// serial echo sketch answers "> TEXT (LENGTH)" in upper case); Enter in the box is no select.
async function checkSerial(browser) {
  await openPage(browser, 'timing=0,0,0');
  const shown = () => browser.evaluate(`document.getElementById('serial-out').textContent`);
  const await_ = async (text, what) => {
    for (let i = 0; i < 500 && !(await shown()).includes(text); ++i) await new Promise((r) => setTimeout(r, 20));
    assert.ok((await shown()).includes(text), `${what}: the page shows ${JSON.stringify(await shown())}`);
  };
  await await_('ready', 'the sketch has started');
  await browser.evaluate(`(() => { const box = document.getElementById('serial'); box.focus(); box.value = 'typed here'; })()`);
  await key(browser, 'keyDown', KEYS.select);
  await key(browser, 'keyUp', KEYS.select);
  await await_('> TYPED HERE (10)', 'a line typed into the box');
  assert.strictEqual(await browser.evaluate(`document.getElementById('serial').value`), '', 'the box is emptied');
  assert.ok(!(await shown()).includes('select 1'), 'Enter in the box is not the select button');
  await browser.evaluate(`window.quorvane.serial('two\\nlines\\n')`);
  await await_('> LINES (5)', 'window.quorvane.serial');
  assert.ok((await shown()).includes('> TWO (3)'), 'both lines');
}

const CHECKS = { input: checkInput, looks: checkLooks, address: checkAddress, fit: checkFit, script: checkScript,
                 offline: checkOffline, serial: checkSerial };

(async () => {
  const check = CHECKS[args.check];
  if (!check) throw new Error(`unknown check ${args.check}`);
  const browser = await launch(args.chromium);
  // The end of the open page's budget (a page opened before has none left running).
  browser.on('Emulation.virtualTimeBudgetExpired', (params, sessionId) => {
    if (sessionId !== browser.session || !budgetEnded) return;
    const ended = budgetEnded;
    budgetEnded = null;
    ended();
  });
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
