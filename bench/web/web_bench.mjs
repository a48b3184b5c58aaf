// The web row of the benchmark: the tracing sheet while writing, in the
// release web build on Debian's headless Chromium, driven as the native
// benchmark drives the headless host (bench/ScreenBench.cpp, GamePlayer.cpp):
// the tracing practice opened from the main menu, started, 120 fast strokes
// and a finish, 2.5 s for the thumbnail's flight, then a finger going round
// a figure of eight for 420 frames, one move a frame. The page's bench mode
// (?bench) times each of those frames inside the page: the update, the
// drawing, and the picture put onto the page's canvas, which every web frame
// does and which is counted in. The same is then played once more on the
// module built without WebAssembly SIMD (?simd=0), which browsers without
// it run.
//
// Usage: node web_bench.mjs <site folder> <result file>
// The result file, read by bench_game --web-frames: a "browser ..." line
// and one "frame <update> <draw> <present>" line (ms) per frame that carried
// a move, or a single "not measured: <reason>" line; then the module without
// SIMD's frames as "scalar-frame ..." lines, or a "scalar not measured:
// <reason>" line.
import {existsSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

import {sleep, until as waitFor} from '../../tests/hosts/web/polling.mjs';
import {serveIsolated} from './serve_isolated.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, '../..');
// The browser test's driver, installed by scripts/deps.sh.
const {chromium} = createRequire(join(repo, 'tests/hosts/web/package.json'))('playwright-core');

const [site, resultFile] = process.argv.slice(2).map((p) => resolve(p));
const chromiumPath = process.env.BIMO_CHROMIUM || '/usr/bin/chromium';
// The design size, one CSS pixel a unit: the canvas shows the frame unscaled.
const viewport = {width: 1136, height: 640};
const writingFrames = 420;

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

const feedbackShown = async (page) =>
  /"MainGame\/w\d\.png"/.test(JSON.stringify(await page.evaluate(() => window.bimoDebug.dump())));

async function measure(browser, url, query = '') {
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

  const figureOfEight = (a) => at(150 * Math.sin(a), 110 * Math.sin(2 * a));
  await finger.play([['touchstart', figureOfEight(0)]]);
  await finger.nextFrame();
  await page.evaluate(() => window.bimoDebug.frameSamples());
  const moves = [];
  for (let i = 1; i <= writingFrames; ++i) moves.push(['touchmove', figureOfEight(0.04 * i)]);
  await finger.play(moves);
  await finger.nextFrame();
  const samples = await page.evaluate(() => window.bimoDebug.frameSamples());
  await finger.play([['touchend', figureOfEight(0.04 * writingFrames)]]);
  // What was written is judged: the strokes reached the sheet.
  await finger.tap('MainGame/finish_btn_1.png', () => feedbackShown(page), 1);
  if (errors.length) throw new NotMeasured(`page errors: ${errors.join('; ')}`);

  const moved = samples.filter((s) => s[3] > 0);
  if (moved.length < writingFrames * 0.9) {
    throw new NotMeasured(`only ${moved.length} of ${samples.length} frames carried a move`);
  }
  const doubled = moved.filter((s) => s[3] > 1).length;
  await context.close();
  return {isolated, moved, doubled, frames: samples.length};
}

async function main() {
  if (!site || !resultFile) throw new Error('usage: node web_bench.mjs <site> <result file>');
  let lines;
  try {
    if (!existsSync(join(site, 'bimo.wasm'))) throw new NotMeasured(`no web build in ${site}`);
    if (!existsSync(chromiumPath)) throw new NotMeasured(`no Chromium at ${chromiumPath}`);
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
               ...result.moved.map((s) => `frame ${s[0]} ${s[1]} ${s[2]}`)];
      try {
        const scalar = await measure(browser, server.url, '&simd=0');
        lines.push(...scalar.moved.map((s) => `scalar-frame ${s[0]} ${s[1]} ${s[2]}`));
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
