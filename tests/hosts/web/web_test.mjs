// The web build in Debian's headless chromium, as a child on an Android
// tablet would play it: splash, main menu, the writing button (which
// unlocks the sound), the tracing practice and its music, start, a trip to
// the background and back, character 1 traced with a finger along its
// checkpoints, finish, and the passed badge, with the picture the page keeps
// equal to the engine's frame; the turn picture when held upright; the
// module built without WebAssembly SIMD where the browser has none; a tap
// that waits under the ring for its screen's files; then the page once more
// with the network gone, from the service worker's cache, with either
// module. Any console error fails.
//
// Usage: node web_test.mjs [build/web]   Prints the measured budgets.
import {readFileSync, statSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

import {launchChromium} from './chromium.mjs';
import {Finger} from './finger.mjs';
import {sleep, until} from './polling.mjs';
import {serve} from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, '../../..');
const site = resolve(process.argv[2] || join(repo, 'build/web'));
const viewport = {width: 960, height: 540};  // CSS pixels; 2 device pixels each

function fail(message) {
  throw new Error(message);
}

// Character 1's checkpoints, offsets from the screen centre in design units:
// the list the build makes the character table from.
function firstCharacterCheckpoints() {
  const list = JSON.parse(readFileSync(join(repo, 'content/tracing.json'), 'utf8'));
  return list.characters[0].checkpoints.map(([x, y]) => ({x, y}));
}



// The page hidden or shown again, as a switch to another app does.
async function background(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
    Object.defineProperty(document, 'visibilityState', {
      configurable: true, get: () => (h ? 'hidden' : 'visible'),
    });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await until(hidden ? 'the background' : 'the foreground', async () =>
    (await page.evaluate(() => window.bimoDebug.animating())) !== hidden, 5);
}

const pictureShown = (page, picture) => page.evaluate((p) => window.bimoDebug.find(p), picture);

const simdModule = 'bimo.wasm';
const scalarModule = 'bimo-scalar.wasm';
// A browser that cannot compile WebAssembly SIMD, as Safari before 16.4.
const withoutSimd = () => {
  WebAssembly.validate = () => false;
};

// Opens the page and waits for its first frame. `profile` and `query` go
// into the query, `init` runs before the page's scripts; `expected` is the
// profile the page must end up in, `module` the WebAssembly file it loads.
async function play(context, url, errors, {profile = 'android', size = viewport, expected = profile,
                                           query = '', init = null, module = simdModule} = {}) {
  const page = await context.newPage();
  await page.setViewportSize(size);
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  if (init) await page.addInitScript(init);
  const search = [profile && `profile=${profile}`, query].filter(Boolean).join('&');
  await page.goto(`${url}index.html${search ? `?${search}` : ''}`);
  await until('the first frame', () => page.evaluate(() => window.bimoDebug.ready()), 30);
  const firstFrame = await page.evaluate(() => window.bimoDebug.firstFrameMilliseconds);
  if ((await page.evaluate(() => window.bimoDebug.profile())) !== expected) fail(`not ${expected}`);
  // Before main, only the first screen's files of this profile came.
  const starts = (await page.evaluate(() => window.bimoDebug.groups()))
      .filter((group) => group.startsWith('start-'));
  if (starts.join() !== `start-${expected}`) fail(`${expected} started with ${starts.join(', ')}`);
  const fetched = await page.evaluate(() => [...new Set(performance.getEntriesByType('resource')
      .map((entry) => new URL(entry.name).pathname.split('/').pop())
      .filter((name) => name.endsWith('.wasm')))]);
  if (fetched.join() !== module) fail(`loaded ${fetched.join(', ') || 'no module'}, not ${module}`);
  return {page, firstFrame};
}

// Taps on buttons whose screens' files have not arrived: the last tap of
// `taps` waits, under a ring beside the finger, with its screen still up;
// once `group` is in the tap goes through and the screen it opens shows
// `opened`, from the files written last. The taps before it go through at
// once. (The groups load one after another, so every group before the one
// held back has arrived first.)
const heldTaps = [
  // The puzzle, whose files come last, from its button on the main menu.
  {group: 'puzzle', before: 'calligraphy', taps: ['comFiles/jianghuUp.png'],
   opened: /"PinziGame\/\w+Png\/bi\d+_W\.png"/},
  // A calligraphy style, from the chapter menu over the main menu and its
  // dimming: the chapter menu opens at once, the style's button waits.
  {group: 'calligraphy', before: 'lessons', taps: ['comFiles/xieziUp.png', 'comFiles/yzqUp.png'],
   opened: /"maobiWord\/yan20\.tmx"/},
];

async function heldTap(browser, url, errors, {group, before, taps, opened}) {
  const context = await browser.newContext({
    viewport, deviceScaleFactor: 2, hasTouch: true, isMobile: true, serviceWorkers: 'block',
  });
  let letThrough;
  const gate = new Promise((open) => {
    letThrough = open;
  });
  await context.route(`**/res-${group}.data`, async (route) => {
    await gate;
    await route.continue();
  });
  const {page} = await play(context, url, errors, {profile: 'iphone'});
  const missing = [];
  page.on('console', (message) => {
    if (/cannot load/.test(message.text())) missing.push(message.text());
  });
  const finger = new Finger(page, await context.newCDPSession(page));
  const groups = () => page.evaluate(() => window.bimoDebug.groups());
  const holding = () => page.evaluate(() => window.bimoDebug.holding());
  const shown = async () => JSON.stringify(await page.evaluate(() => window.bimoDebug.dump()));
  await until(`every group before ${group}`, async () => (await groups()).includes(before), 20);
  if ((await groups()).includes(group)) fail(`the ${group} group came through the gate`);
  for (const picture of taps.slice(0, -1)) {
    await finger.tap(picture);
    if (await holding()) fail(`the tap on ${picture} was held`);
  }
  const last = taps[taps.length - 1];
  const button = await finger.toPage(await until(last, () => pictureShown(page, last)));
  await finger.tap(last);
  await until(`the tap on ${last} held`, holding, 2);
  const ring = () => page.evaluate(() => {
    const shownRing = document.getElementById('ring');
    if (!shownRing || getComputedStyle(shownRing).display === 'none') return null;
    const box = shownRing.getBoundingClientRect();
    return {x: box.x + box.width / 2, y: box.y + box.height / 2};
  });
  const centre = await ring();
  if (!centre) fail(`no ring while the tap on ${last} waits`);
  if (Math.hypot(centre.x - button.x, centre.y - button.y) > 80)
    fail(`the ring at ${centre.x},${centre.y}, the finger at ${button.x},${button.y}`);
  await sleep(500);
  if (opened.test(await shown())) fail(`${last} opened its screen before its files`);
  if (!(await pictureShown(page, last))) fail(`the screen of ${last} went away`);

  letThrough();
  await until(`the screen of ${last} once its files are in`, async () =>
    opened.test(await shown()), 20);
  if (await holding()) fail(`still holding after ${group} arrived`);
  if (await ring()) fail('the ring stayed up');
  if (missing.length) fail(`${last} opened its screen without its files:\n  ${missing.join('\n  ')}`);
  await context.close();
}

// A malformed atlas is a log line naming it and the fault, and the game goes
// on: the page must not stop at the XML reader's exception.
async function brokenAtlas(context, url) {
  const page = await context.newPage();
  const lines = [];
  const errors = [];
  page.on('console', (message) => {
    lines.push(message.text());
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(`page: ${error}`));
  // Written over the packaged file once the package is in, before main.
  await page.addInitScript(() => {
    let module;
    Object.defineProperty(window, 'Module', {
      configurable: true,
      get: () => module,
      set: (value) => {
        module = value;
        module.onRuntimeInitialized = () =>
          module.FS.writeFile('/res/StartView/yu.plist', '<plist><dict><key>frames');
      },
    });
  });
  await page.goto(`${url}index.html?profile=iphone`);
  await until('the main menu with a broken atlas', () =>
    page.evaluate(() => window.bimoDebug.ready() && window.bimoDebug.find('comFiles/xieziUp.png')));
  const frames = await page.evaluate(() => window.bimoDebug.frames());
  await sleep(300);
  if ((await page.evaluate(() => window.bimoDebug.frames())) <= frames)
    fail('the game stopped after the broken atlas');
  if (errors.length) fail(`errors after the broken atlas:\n  ${errors.join('\n  ')}`);
  if (!lines.some((line) => /StartView\/yu\.plist.*line 1/.test(line)))
    fail(`no line names the broken atlas:\n  ${lines.join('\n  ')}`);
  await page.close();
}

async function main() {
  const checkpoints = firstCharacterCheckpoints();
  const {server, url} = await serve(site);
  const browser = await launchChromium();
  const errors = [];
  try {
    const context = await browser.newContext({
      viewport, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
    });
    const {page, firstFrame} = await play(context, url, errors);
    // The server sends the build's compressed copies.
    const module = await page.evaluate(() => performance.getEntriesByType('resource')
        .filter((entry) => entry.name.endsWith('/bimo.wasm'))
        .map((entry) => ({sent: entry.encodedBodySize, size: entry.decodedBodySize}))[0]);
    if (!module || !(module.sent < 0.6 * module.size))
      fail(`the module came uncompressed: ${JSON.stringify(module)}`);
    const cdp = await context.newCDPSession(page);
    const finger = new Finger(page, cdp);

    await until('the splash', () => pictureShown(page, 'AndroidImg/Default-568h@2x.png'));
    await until('the main menu', () => pictureShown(page, 'comFiles/xieziUp.png'), 15);
    await finger.tap('comFiles/xieziUp.png');
    const audio = () => page.evaluate(() => window.bimoDebug.audio());
    await until('the first touch to unlock the sound', async () =>
      (await audio()).context === 'running', 2);
    await finger.tap('comFiles/xsUp.png');
    await finger.tap('MainGame/start_up.png');
    await sleep(1500);  // the clock's first tick opens the sheet
    await until('the music decoded and playing', async () => {
      const state = await audio();
      return state.decoded && state.playing;
    }, 10);
    // The browser's decoder honours the LAME tag: the loop is its bars, no
    // encoder silence at either end; and the mix ends in the limiter.
    const writingMusic = JSON.parse(readFileSync(join(repo, 'content/music.json'), 'utf8'))
        .tracks.find((t) => t.file === 'Music/dabeizhou.mp3');
    const loopSeconds = writingMusic.bars * writingMusic.beatsPerBar * 60 / writingMusic.bpm;
    const heard = await audio();
    if (Math.abs(heard.seconds - loopSeconds) > 0.001)
      fail(`the writing music decodes to ${heard.seconds} s, its loop is ${loopSeconds} s`);
    if (!heard.limited) fail('the page mixes without the limiter');
    await background(page, true);
    if ((await audio()).playing) fail('music plays on in the background');
    await background(page, false);
    if (!(await audio()).playing) fail('music did not come back with the page');

    await page.evaluate(() => window.bimoDebug.resetFrameCosts());
    await sleep(1000);
    const idleFrame = await page.evaluate(() => window.bimoDebug.frameMilliseconds());
    const design = await page.evaluate(() => window.bimoDebug.designSize());
    const centre = {x: design.width / 2, y: design.height / 2};
    await page.evaluate(() => window.bimoDebug.resetFrameCosts());
    await finger.drag(checkpoints.map((p) => ({x: centre.x + p.x, y: centre.y + p.y})));
    const strokeFrame = await page.evaluate(() => window.bimoDebug.frameMilliseconds());
    await sleep(200);
    await finger.tap('MainGame/finish_btn_1.png');
    await until('the passed badge', async () =>
      (await page.evaluate(() => JSON.stringify(window.bimoDebug.dump())))
          .includes('"MainGame/goodWord.png"'), 5);
    // The page copies only what changed in each frame; what it shows is
    // still the whole of the engine's last frame.
    const shownDifference = await page.evaluate(() => window.Module.bimoShownDifference());
    if (shownDifference !== -1) fail(`the page's picture differs at pixel ${shownDifference}`);

    // A phone held upright is asked to turn.
    const turnShown = () => page.evaluate(() =>
      getComputedStyle(document.getElementById('turn')).display !== 'none');
    if (await turnShown()) fail('the turn picture shows in landscape');
    await page.setViewportSize({width: viewport.height, height: viewport.width});
    if (!(await turnShown())) fail('no turn picture in portrait');
    await page.setViewportSize(viewport);

    // iPhone and iPad start at the main menu, each on its own design size
    // (the iPad on a 4:3 screen, where the cover fit cuts nothing off). So
    // does the module built without SIMD, which the page takes where the
    // browser has none, or when ?simd=0 asks.
    const ipadScreen = {width: 1024, height: 768};
    for (const [profile, width, height, size, fallback] of [
      ['iphone', 1136, 640, viewport, null],
      ['ipad', 1024, 768, ipadScreen, null],
      ['iphone', 1136, 640, viewport, {query: 'simd=0'}],
      ['ipad', 1024, 768, ipadScreen, {init: withoutSimd}]]) {
      const name = `${profile}${fallback ? ' without SIMD' : ''}`;
      const other = await play(context, url, errors,
                               {profile, size, ...(fallback && {...fallback, module: scalarModule})});
      if (await pictureShown(other.page, 'AndroidImg/Default-568h@2x.png')) fail(`${name} splash`);
      await until(`the ${name} main menu`, () =>
        pictureShown(other.page, 'comFiles/xieziUp.png'), 5);
      const design = await other.page.evaluate(() => window.bimoDebug.designSize());
      if (design.width !== width || design.height !== height) fail(`${name} design size`);
      // The mouse is a finger too.
      const button = await new Finger(other.page, null).toPage(
          await pictureShown(other.page, 'comFiles/xieziUp.png'));
      await other.page.mouse.click(button.x, button.y, {delay: 60});
      await until(`the ${name} chapter menu by mouse`, () =>
        pictureShown(other.page, 'comFiles/cancleUp.png'), 5);
      await other.page.close();
    }

    // Without a query the user agent decides.
    const iphoneContext = await browser.newContext({
      viewport, hasTouch: true, isMobile: true,
      userAgent: 'Mozilla/5.0 (iPhone; CPU iPhone OS 16_0 like Mac OS X) AppleWebKit/605.1.15',
    });
    await play(iphoneContext, url, errors, {profile: null, expected: 'iphone'});
    await iphoneContext.close();

    await brokenAtlas(context, url);
    for (const held of heldTaps) await heldTap(browser, url, errors, held);

    // Offline: once the worker is active it holds every file (it installs
    // only when all of them are cached), and the page starts with the server
    // gone, on either module. The browser's offline mode would not show it:
    // the worker's own requests still reach the server there.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await new Promise((stopped) => server.kill() && server.once('exit', stopped));
    for (const options of [{}, {init: withoutSimd, module: scalarModule}]) {
      const offline = await play(context, url, errors, options);
      await until(`the splash offline with ${options.module || simdModule}`, () =>
        pictureShown(offline.page, 'AndroidImg/Default-568h@2x.png'));
    }

    if (errors.length) fail(`console errors:\n  ${errors.join('\n  ')}`);
    const size = (name) => statSync(join(site, name)).size;
    const resourceBytes = () => JSON.parse(readFileSync(join(site, 'resources.json'), 'utf8'))
        .groups.reduce((sum, group) => sum + group.bytes, 0);
    console.log(`web: passed; wasm ${size(simdModule)} B (without SIMD ${size(scalarModule)} B), ` +
                `resources ${resourceBytes()} B, ` +
                `first frame ${firstFrame.toFixed(0)} ms, ` +
                `writing screen frame ${idleFrame.toFixed(2)} ms idle, ` +
                `${strokeFrame.toFixed(2)} ms while tracing`);
  } finally {
    await browser.close();
    server.kill();
  }
}

main().catch((error) => {
  console.error(`web: FAILED: ${error.message}`);
  process.exit(1);
});
