// Runs one of EmulatorJS's emscripten builds of RetroArch with a libretro core
// under node, headless (null video, audio and input drivers), and writes the
// save state that RetroArch hands its web front-end after FRAMES frames: a
// RASTATE file around the core's own data.
//
//   node emulatorjs_host.cjs CORE.js ROM OUT [FRAMES]
//
// CORE.js and CORE.wasm come from the core's *-wasm.data (a 7-Zip archive) in
// the npm package @emulatorjs/core-NAME.
const fs = require('fs');
const path = require('path');

const [, , coreJs, rom, out, framesText] = process.argv;
const frames = Number(framesText || 120);

// The few browser objects RetroArch's web platform code touches.
global.window = global;
global.navigator = {userAgent: 'node'};
global.WebGLRenderingContext = class {};
global.WebGL2RenderingContext = class {};
global.ResizeObserver = class {
  observe() {}
  unobserve() {}
};
global.document = {
  addEventListener() {},
  removeEventListener() {},
  visibilityState: 'visible',
  querySelector() { return null; },
  getElementById() { return null; },
};
global.addEventListener = () => {};
global.removeEventListener = () => {};
global.resizeTo = () => {};
global.devicePixelRatio = 1;
global.requestAnimationFrame = (f) => setTimeout(() => f(performance.now()), 1);

const config = '/home/web_user/retroarch/userdata/retroarch.cfg';
const settings = [
  'video_driver = "null"', 'audio_driver = "null"', 'input_driver = "null"',
  'joypad_driver = "null"', 'menu_driver = "null"', 'audio_enable = "false"',
  'savestate_directory = "/states"', 'savefile_directory = "/saves"',
].join('\n') + '\n';

const quiet = () => {};
require(path.resolve(coreJs))({
  noInitialRun: true,
  wasmBinary: fs.readFileSync(coreJs.replace(/\.js$/, '.wasm')),
  print: quiet,
  printErr: process.env.VERBOSE ? (t) => process.stderr.write(t + '\n') : quiet,
  canvas: {addEventListener() {}, removeEventListener() {}, style: {}, getContext() { return null; }},
}).then((Module) => {
  const FS = Module.FS;
  for (const d of ['/home/web_user/retroarch', '/home/web_user/retroarch/userdata', '/states',
                   '/saves', '/game']) {
    try { FS.mkdir(d); } catch (e) { /* there already */ }
  }
  FS.writeFile(config, settings);
  FS.writeFile('/game/game.nes', fs.readFileSync(rom));
  Module.callMain(['-c', config, '/game/game.nes']);
  const poll = setInterval(() => {
    if (Module._get_current_frame_count() < frames) return;
    clearInterval(poll);
    // "size|address|ok": the state, serialized in the module's memory.
    const [size, at, ok] = Module.cwrap('save_state_info', 'string', [])().split('|').map(Number);
    if (ok !== 1) {
      process.stderr.write('emulatorjs_host: the core saved no state\n');
      process.exit(1);
    }
    fs.writeFileSync(out, Module.HEAPU8.slice(at, at + size));
    process.exit(0);
  }, 20);
});
