// The web rows of the benchmark: the tracing sheet while writing, in the
// release web build on Debian's headless Chromium, against the same frames
// of the native game timed in turns with it, on the same core (the browser
// and the native program run where this script is pinned). Both are driven
// as the native benchmark drives the headless host (bench/ScreenBench.cpp,
// GamePlayer.cpp): the tracing practice opened from the main menu, started,
// 120 fast strokes and a finish, 2.5 s for the thumbnail's flight, then a
// finger going round a figure of eight, one move a frame, in turns of 60
// frames: the native program's (bench_game --native-writing,
// bench/NativeWriting.h), then the page's, then the page's again and the
// native program's, and so on for 420 frames each, so that whatever else
// the machine does falls on both alike. The native program draws its frames
// a 60th of a second apart, as the page gets them, not back to back, where
// each would find the caches warm from the one before, and the page's frame
// loop is paused during the native turns. The page's bench mode (?bench) times
// each of its frames inside the page: the update, the drawing, and the
// picture put onto the page's canvas, which every web frame does and which
// is counted in. The same is then played once more on the module built
// without WebAssembly SIMD (?simd=0), which browsers without it run,
// against a fresh native program.
//
// Usage: node web_bench.mjs <site folder> <result file> <bench_game>
// The result file, read by bench_game --web-frames: a "browser ..." line,
// one "frame <turn> <update> <draw> <present>" line (ms) per page frame
// that carried a move and one "native <turn> <update> <draw>" line per
// native frame, or a single "not measured: <reason>" line; then the same
// for the module without SIMD with "scalar-" before each, or a "scalar not
// measured: <reason>" line.
import {spawn} from 'node:child_process';
import {existsSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {createInterface} from 'node:readline';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

import {sleep, until as waitFor} from '../../tests/hosts/web/polling.mjs';
import {serveIsolated} from './serve_isolated.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, '../..');
// The browser test's driver, installed by scripts/deps.sh.
const {chromium} = createRequire(join(repo, 'tests/hosts/web/package.json'))('playwright-core');

const [site, resultFile, nativeProgram] = process.argv.slice(2).map((p) => resolve(p));
const chromiumPath = process.env.BIMO_CHROMIUM || '/usr/bin/chromium';
// The design size, one CSS pixel a unit: the canvas shows the frame unscaled.
const viewport = {width: 1136, height: 640};
const turnFrames = 60;
const turns = 7;

class NotMeasured extends Error {}

const until = (what, check, seconds = 20) => waitFor(what, check, seconds, NotMeasured);

// A finger on the page's canvas: touch events made in the page, one at the
// start of each animation frame, so every frame carries exactly one, as the
// headless host runs one frame per event. (Touches sent by the DevTools
// protocol take two frames each to be acknowledged.)
class Finger {
  constructor(page, design) {
    this.page = page;
    this.design = design;
  }

  // Design units (origin bottom left) to CSS pixels through the cover fit.
  toPage(point) {
    const scale = Math.max(viewport.width / this.design.width,
                           viewport.height / this.design.height);
    const overflowX = (this.design.width * scale - viewport.width) / 2;
    const overflowY = (this.design.height * scale - viewport.height) / 2;
    return {x: point.x * scale - overflowX, y: viewport.height + overflowY - point.y * scale};
  }

  // `events`: [type, point] with type 'touchstart', 'touchmove' or 'touchend'.
  async play(events) {
    const inPage = events.map(([type, point]) => [type, this.toPage(point)]);
    await this.page.evaluate((list) => new Promise((done) => {
      const canvas = document.getElementById('canvas');
      let next = 0;
      const send = () => {
        if (next === list.length) return done();
        const [type, {x, y}] = list[next++];
        const touch = new Touch({identifier: 1, target: canvas, clientX: x, clientY: y});
        const down = type === 'touchend' ? [] : [touch];
        canvas.dispatchEvent(new TouchEvent(type, {
          touches: down, targetTouches: down, changedTouches: [touch],
          bubbles: true, cancelable: true,
        }));
        requestAnimationFrame(send);
      };
      requestAnimationFrame(send);
    }), inPage);
  }

  async nextFrame() {
    await this.page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
  }

  find(picture) {
    return this.page.evaluate((p) => window.bimoDebug.find(p), picture);
  }

  // Taps `picture` until `done()` holds: a tap can fall into a scene change
  // and be lost. One try only where a second tap would do something else.
  async tap(picture, done, tries = 5) {
    for (let i = 0; i < tries; ++i) {
      const centre = await until(picture, () => this.find(picture));
      await this.play([['touchstart', centre], ['touchend', centre]]);
      const deadline = Date.now() + 2000;
      while (Date.now() < deadline) {
        if (await done()) return;
        await sleep(50);
      }
    }
    throw new NotMeasured(`the tap on ${picture} did nothing`);
  }
}

// The native game on the same sheet, moving its finger on request.
class NativeWriter {
  constructor() {
    this.child = spawn(nativeProgram, ['--native-writing'], {stdio: ['pipe', 'pipe', 'inherit']});
    this.lines = createInterface({input: this.child.stdout})[Symbol.asyncIterator]();
  }

  async nextLine() {
    const {value, done} = await this.lines.next();
    if (done) throw new NotMeasured('the native program stopped');
    return value;
  }

  async ready() {
    const line = await this.nextLine();
    if (line !== 'ready') throw new NotMeasured(`native: ${line}`);
  }

  // [[update, draw], ...] of `count` frames.
  async write(count) {
    this.child.stdin.write(`${count}\n`);
    const frames = [];
    for (let line = await this.nextLine(); line !== 'done'; line = await this.nextLine()) {
      frames.push(line.split(' ').slice(1).map(Number));
    }
    return frames;
  }

  close() {
    this.child.stdin.end();
  }
}

const feedbackShown = async (page) =>
  /"MainGame\/w\d\.png"/.test(JSON.stringify(await page.evaluate(() => window.bimoDebug.dump())));

// Whether the sheet still takes strokes: it stops once its clock runs out.
const sheetWritable = async (page) => {
  const takes = (node) => (node.class === 'MainGameScene' && !!node.touch) ||
                          node.children.some(takes);
  return takes(await page.evaluate(() => window.bimoDebug.dump()));
};

async function measure(browser, url, query = '') {
  const native = new NativeWriter();
  try {
    return await measureBeside(native, browser, url, query);
  } finally {
    native.close();
  }
}

async function measureBeside(native, browser, url, query) {
  const context = await browser.newContext({
    viewport, deviceScaleFactor: 1, hasTouch: true, isMobile: true,
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(`${url}index.html?profile=android&bench${query}`);
  await until('the first frame', () => page.evaluate(() => window.bimoDebug.ready()), 60);
  if (!(await page.evaluate(() => typeof window.bimoDebug.frameSamples === 'function'))) {
    throw new NotMeasured('the web build has no bench mode');
  }
  const isolated = await page.evaluate(() => window.crossOriginIsolated);
  const design = await page.evaluate(() => window.bimoDebug.designSize());
  const finger = new Finger(page, design);
  const centre = {x: design.width / 2, y: design.height / 2};
  const at = (dx, dy) => ({x: centre.x + dx, y: centre.y + dy});

  await until('the main menu', () => page.evaluate(() =>
    window.bimoDebug.find('comFiles/xieziUp.png')), 20);
  const shown = (picture) => () => finger.find(picture);
  const gone = (picture) => async () => !(await finger.find(picture));
  await finger.tap('comFiles/xieziUp.png', shown('comFiles/xsUp.png'));
  await finger.tap('comFiles/xsUp.png', gone('comFiles/xsUp.png'));
  await finger.tap('MainGame/start_up.png', gone('MainGame/start_up.png'));
  // The clock's first tick opens the sheet.
  await sleep(500);

  // Fast strokes: 300 units in one move each.
  const strokes = [];
  for (let i = 0; i < 120; ++i) {
    const from = at(i % 2 ? 150 : -150, 20);
    const to = at(i % 2 ? -150 : 150, 20);
    strokes.push(['touchstart', from], ['touchmove', to], ['touchend', to]);
  }
  await finger.play(strokes);
  await finger.tap('MainGame/finish_btn_1.png', () => feedbackShown(page), 1);
  // The next character's clock, then the thumbnail's flight.
  await sleep(2800);
  if (await feedbackShown(page)) throw new NotMeasured('the first grade picture stayed on');

  await native.ready();
  const figureOfEight = (a) => at(150 * Math.sin(a), 110 * Math.sin(2 * a));
  await finger.play([['touchstart', figureOfEight(0)]]);
  await finger.nextFrame();
  await page.evaluate(() => window.bimoDebug.frameSamples());
  const moved = [];
  const nativeFrames = [];
  let frames = 0;
  let angle = 0;
  const writeOnPage = async (turn) => {
    const moves = [];
    for (let i = 0; i < turnFrames; ++i) moves.push(['touchmove', figureOfEight(angle += 0.04)]);
    await finger.play(moves);
    await finger.nextFrame();
    const samples = await page.evaluate(() => window.bimoDebug.frameSamples());
    frames += samples.length;
    moved.push(...samples.filter((s) => s[3] > 0).map((s) => [turn, ...s]));
  };
  // The page stands still meanwhile: its frames would share the core with
  // the native ones, and its sheet's clock would run out before the last
  // turn (the native one's runs a 60th of a second a frame).
  const writeNatively = async (turn) => {
    await page.evaluate(() => window.Module.pauseMainLoop());
    nativeFrames.push(...(await native.write(turnFrames)).map((f) => [turn, ...f]));
    await page.evaluate(() => window.Module.resumeMainLoop());
  };
  for (let turn = 0; turn < turns; ++turn) {
    const order = turn % 2 ? [writeOnPage, writeNatively] : [writeNatively, writeOnPage];
    for (const write of order) await write(turn);
  }
  if (!(await sheetWritable(page))) throw new NotMeasured('the sheet\'s clock ran out while writing');
  await finger.play([['touchend', figureOfEight(angle)]]);
  // What was written is judged: the strokes reached the sheet.
  await finger.tap('MainGame/finish_btn_1.png', () => feedbackShown(page), 1);
  if (errors.length) throw new NotMeasured(`page errors: ${errors.join('; ')}`);

  if (moved.length < turns * turnFrames * 0.9) {
    throw new NotMeasured(`only ${moved.length} of ${frames} frames carried a move`);
  }
  const doubled = moved.filter((s) => s[4] > 1).length;
  await context.close();
  return {isolated, moved, doubled, frames, nativeFrames};
}

// The frames of one module's run as result lines, each kind's name after `prefix`.
const resultLines = (prefix, {moved, nativeFrames}) => [
  ...moved.map(([turn, update, draw, present]) => `${prefix}frame ${turn} ${update} ${draw} ${present}`),
  ...nativeFrames.map(([turn, update, draw]) => `${prefix}native ${turn} ${update} ${draw}`),
];

async function main() {
  if (!nativeProgram) {
    throw new Error('usage: node web_bench.mjs <site> <result file> <bench_game>');
  }
  let lines;
  try {
    if (!existsSync(join(site, 'bimo.wasm'))) throw new NotMeasured(`no web build in ${site}`);
    if (!existsSync(chromiumPath)) throw new NotMeasured(`no Chromium at ${chromiumPath}`);
    if (!existsSync(nativeProgram)) throw new NotMeasured(`no native program at ${nativeProgram}`);
    const server = await serveIsolated(site);
    const browser = await chromium.launch({
      executablePath: chromiumPath,
      headless: true,
      args: ['--disable-gpu', '--no-first-run', '--disable-background-networking',
             '--disable-component-update', '--disable-sync', '--no-sandbox'],
    });
    try {
      const result = await measure(browser, server.url);
      lines = [`browser Chromium ${browser.version()}, ${result.moved.length} of ` +
               `${result.frames} frames carried a move (${result.doubled} with two), timer ` +
               (result.isolated ? 'isolated (5 us)' : 'not isolated (100 us)'),
               ...resultLines('', result)];
      try {
        lines.push(...resultLines('scalar-', await measure(browser, server.url, '&simd=0')));
      } catch (error) {
        if (!(error instanceof NotMeasured)) throw error;
        lines.push(`scalar not measured: ${String(error.message).split('\n')[0]}`);
      }
    } finally {
      await browser.close();
      server.close();
    }
  } catch (error) {
    lines = [`not measured: ${error instanceof NotMeasured ? '' : 'the browser failed: '}` +
             String(error.message).split('\n')[0]];
  }
  writeFileSync(resultFile, `${lines.join('\n')}\n`);
  console.log(`web bench: ${lines[0]}`);
}

main().catch((error) => {
  console.error(`web bench: ${error.message}`);
  process.exit(1);
});
