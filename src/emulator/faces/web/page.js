// The page around the app: starts it (the WebAssembly module above, quorvane_module) with the
// options in the page's address, draws what the panel shows on the canvas, and turns keys, the
// wheel and the buttons on screen into the app's input. window.quorvane runs it with a script.
'use strict';
(function () {
  const canvas = document.getElementById('panel');
  const context = canvas.getContext('2d');
  const errorLine = document.getElementById('error');
  const countsLine = document.getElementById('counts');
  const serialBox = document.getElementById('serial');
  const serialOut = document.getElementById('serial-out');
  const BUTTONS = { ArrowUp: 0, ArrowDown: 1, ArrowLeft: 2, ArrowRight: 3, Enter: 4, ' ': 4,
                    Escape: 5, Backspace: 5 };
  const TURNS = { PageUp: -1, PageDown: 1 };

  // The address's options as argument pairs for the program, the script apart.
  const address = new URLSearchParams(location.search);
  const optionPairs = [];
  for (const [name, value] of address) if (name !== 'script') optionPairs.push(name, value);

  // The width the panel may take, in device pixels: the page's own, less its margins. The program
  // draws the panel at the largest whole scale that fits it (at most the asked one); a picture
  // wider still, at scale 1, is shrunk to it by the canvas's max-width.
  const measureRoom = () => Math.max(1, Math.floor(document.body.clientWidth * devicePixelRatio));
  let room = measureRoom();
  window.addEventListener('resize', () => { room = measureRoom(); });

  // The module's WebAssembly, which the page holds gzipped in base64: unpacked once, for every
  // instance.
  const wasmBinary = (async () => {
    const packed = atob(document.getElementById('wasm').textContent.trim());
    const bytes = new Uint8Array(packed.length);
    for (let i = 0; i < packed.length; ++i) bytes[i] = packed.charCodeAt(i);
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  })();

  let firstFrame = null;
  const firstFrameDrawn = new Promise((resolve) => { firstFrame = resolve; });
  let current = null; // the running instance's state

  function toBase64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  // Starts a fresh instance of the program (its own memory: the app begins anew). With a script
  // it runs on the emulated clock; the promise it gives resolves to the run's status.
  function start(script) {
    if (current) current.stopped = true;
    const state = { stopped: false, scripted: script !== undefined, queue: [], serial: [], waits: 0,
                    waitsAtInput: 0, settledWaiters: [],
                    taken: [], waitBegunMs: 0, frames: {}, output: [], status: null };
    state.finished = new Promise((resolve) => { state.finish = resolve; });
    current = state;
    errorLine.textContent = '';
    serialOut.textContent = '';
    const args = optionPairs.slice();
    if (state.scripted) args.push('script', script);
    // Each waiter is [resolve, the input events the app must have taken first].
    const checkSettled = () => {
      if (state.queue.length !== 0 || state.waits < state.waitsAtInput + 3) return;
      const waiting = state.settledWaiters.splice(0);
      for (const [resolve, taken] of waiting)
        if (state.taken.length >= taken) resolve();
        else state.settledWaiters.push([resolve, taken]);
    };
    state.checkSettled = checkSettled;
    wasmBinary.then((binary) => { if (!state.stopped) run(state, args, binary); }, (error) => {
      errorLine.textContent = 'this browser cannot unpack the page\'s WebAssembly (it needs ' +
        'DecompressionStream: Chromium 80, Firefox 113, Safari 16.4 or later): ' + error;
    });
    return state.finished;
  }

  // Runs an instance of the program for the state start made.
  function run(state, args, binary) {
    quorvane_module({
      wasmBinary: binary,
      arguments: args,
      print: (line) => {
        state.output.push(line);
        console.log(line);
        if (!state.stopped) {
          serialOut.textContent += line + '\n';
          serialOut.scrollTop = serialOut.scrollHeight;
        }
      },
      printErr: (line) => { state.output.push(line); console.warn(line); },
      // Every error a line of its own: the address's, then the run's.
      pageError: (text) => {
        if (!state.stopped) errorLine.textContent += (errorLine.textContent ? '\n' : '') + text;
      },
      pageDraw: (rgba, width, height, counts) => {
        if (state.stopped) return;
        if (canvas.width !== width || canvas.height !== height) {
          canvas.width = width;
          canvas.height = height;
          canvas.style.width = width / devicePixelRatio + 'px';
        }
        context.putImageData(new ImageData(rgba, width, height), 0, 0);
        countsLine.textContent = counts;
        if (firstFrame) {
          firstFrame(performance.now());
          firstFrame = null;
        }
      },
      pageNextInput: (nowMs) => {
        const event = state.queue.shift();
        if (event) state.taken.push([event[0], event[1], nowMs]);
        if (event && state.queue.length === 0) state.waitsAtInput = state.waits;
        return event;
      },
      // The next text for the sketch's Serial, in pieces of at most max UTF-8 bytes' worth.
      pageNextSerial: (max) => {
        if (state.serial.length === 0) return null;
        const text = state.serial.shift();
        const piece = text.slice(0, max >> 2);
        if (piece.length < text.length) state.serial.unshift(text.slice(piece.length));
        return piece;
      },
      pageShowSerial: () => { serialBox.hidden = false; serialOut.hidden = false; },
      pageStopped: () => state.stopped,
      pageRoom: () => room,
      pageWaitBegun: (nowMs) => { ++state.waits; state.waitBegunMs = nowMs; state.checkSettled(); },
      pageKeepFile: (name, bytes) => { state.frames[name.replace(/^\.\//, '')] = toBase64(bytes); },
      pageFinished: (status) => {
        state.status = status;
        for (const [resolve] of state.settledWaiters.splice(0)) resolve();
        state.finish(status);
      },
    });
  }

  function queue(event) {
    if (current && !current.scripted && !current.stopped) current.queue.push(event);
  }

  function sendSerial(text) {
    if (current && !current.scripted && !current.stopped && text) current.serial.push(String(text));
  }
  // Enter in the serial box sends its line and the line's end; its keys are no buttons.
  serialBox.addEventListener('keydown', (event) => {
    event.stopPropagation();
    if (event.key !== 'Enter') return;
    event.preventDefault();
    sendSerial(serialBox.value + '\n');
    serialBox.value = '';
  });
  serialBox.addEventListener('keyup', (event) => event.stopPropagation());

  document.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    const b = BUTTONS[event.key], turn = TURNS[event.key];
    if (b === undefined && turn === undefined) return;
    event.preventDefault();
    if (event.repeat) return; // a held key counts once
    if (b !== undefined) queue([1, b]);
    else queue([3, turn]);
  });
  document.addEventListener('keyup', (event) => {
    const b = BUTTONS[event.key];
    if (b === undefined) return;
    event.preventDefault();
    queue([2, b]);
  });
  // The wheel towards the user (down) turns the encoder clockwise, one step an event.
  canvas.addEventListener('wheel', (event) => {
    event.preventDefault();
    if (event.deltaY !== 0) queue([3, event.deltaY > 0 ? 1 : -1]);
  }, { passive: false });
  for (const element of document.querySelectorAll('[data-button]')) {
    const b = Number(element.dataset.button);
    let held = false;
    element.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      element.setPointerCapture(event.pointerId);
      held = true;
      queue([1, b]);
    });
    const release = () => { if (held) { held = false; queue([2, b]); } };
    element.addEventListener('pointerup', release);
    element.addEventListener('pointercancel', release);
  }
  for (const element of document.querySelectorAll('[data-turn]'))
    element.addEventListener('click', () => queue([3, Number(element.dataset.turn)]));

  window.quorvane = {
    // Runs the app anew on the emulated clock with this script; resolves to the run's status.
    script: (text) => start(String(text)),
    // The frames the last scripted run wrote: { name: base64 PNG or PBM }.
    frames: () => Object.assign({}, current ? current.frames : {}),
    // What the program printed.
    output: () => (current ? current.output.slice() : []),
    // Bytes for an Arduino sketch's Serial, as the serial box sends them.
    serial: (text) => sendSerial(text),
    // The page's time (ms since it began loading) at which the first frame was drawn.
    firstFrame: firstFrameDrawn,
    // Resolves once the app has taken every input event given so far, at least `taken` of them
    // in all (so that one still on its way through the browser is waited for), and has then begun
    // three waits (board_delay or a refresh), or has finished: what it drew for them is on the
    // canvas.
    // The input the app has taken so far, as [kind (1 press, 2 release, 3 turn), button or
    // steps, ms of the run], and the ms at which it last began to sleep: a test replays them in a
    // script for the headless runner.
    taken: () => (current ? current.taken.slice() : []),
    sleptAtMs: () => (current ? current.waitBegunMs : 0),
    settled: (taken = 0) => new Promise((resolve) => {
      if (!current || current.status !== null) return resolve();
      current.settledWaiters.push([resolve, Number(taken)]);
      current.checkSettled();
    }),
  };

  window.quorvane.finished = address.has('script') ? start(address.get('script')) : (start(), null);
})();
