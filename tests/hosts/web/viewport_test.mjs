// The page on the screens children hold: on every screen a child reaches
// (main menu, chapter menu, tracing with its pause overlay and help page,
// calligraphy, a lesson, the puzzle at both levels, the score screen), at
// each of the viewport sizes below, every node that takes a touch lies
// whole inside the visible viewport and on the game's canvas (a puzzle
// piece, which takes touches only where painted, with its centre on it),
// and a touch at its centre lands there; at the walk's own size a press at the centre
// of each of the screen's buttons presses it. A phone started upright and
// turned, a notch, and a tap on the backdrop beside the game are tried too.
// The geometry comes from the page's hook (bimoDebug.scene(), toDesign()).
//
// Usage: node viewport_test.mjs [build/web] [screenshot folder]
import {mkdirSync, writeFileSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

import {launchChromium} from './chromium.mjs';
import {Finger} from './finger.mjs';
import {sleep, until} from './polling.mjs';
import {serve} from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.argv[2] || join(here, '../../../build/web'));
const shots = process.argv[3] ? resolve(process.argv[3]) : null;

// CSS pixels and device pixel ratio.
const sizes = [
  {name: '844x390', width: 844, height: 390, ratio: 3},  // 19.5:9 phone
  {name: '932x430', width: 932, height: 430, ratio: 3},
  {name: '740x360', width: 740, height: 360, ratio: 3},
  {name: '1280x800', width: 1280, height: 800, ratio: 2},  // 16:10 tablet
  {name: '1024x768', width: 1024, height: 768, ratio: 2},  // iPad
  {name: '1180x820', width: 1180, height: 820, ratio: 2},
  {name: '1366x1024', width: 1366, height: 1024, ratio: 2},
  {name: '2000x600', width: 2000, height: 600, ratio: 1},  // a wide window
];

function fail(message) {
  throw new Error(message);
}

// Every shown node of the dump with the visibility of its ancestors.
function shownNodes(node, out = []) {
  if (!node.visible) return out;
  out.push(node);
  for (const child of node.children) shownNodes(child, out);
  return out;
}

const showing = (node, picture) =>
  node.picture === picture || node.children.some((child) => child.picture === picture);

class Screen {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
    this.finger = new Finger(page, cdp);
  }

  scene() {
    return this.page.evaluate(() => window.bimoDebug.scene());
  }

  async resize(size) {
    await this.cdp.send('Emulation.setDeviceMetricsOverride', {
      width: size.width, height: size.height, deviceScaleFactor: size.ratio, mobile: true,
      screenWidth: size.width, screenHeight: size.height,
    });
    // The module fits its canvas at its next frame.
    await until(`the page at ${size.name}`, async () => {
      const {viewport, canvas} = await this.scene();
      return viewport[0] === size.width && viewport[1] === size.height &&
          canvas[0] + canvas[2] <= size.width + 0.01 && canvas[1] + canvas[3] <= size.height + 0.01;
    }, 5);
    await sleep(50);
  }

  // Nodes that take a touch, but not the layers that take the whole screen
  // (an overlay swallowing touches, a writing sheet).
  async controls() {
    const state = await this.scene();
    const area = state.design[0] * state.design[1];
    const found = shownNodes(state.scene).filter((node) =>
      node.touch && node.bounds[2] * node.bounds[3] < area / 2);
    return {state, found};
  }

  // Each control whole inside the viewport and on the canvas, the page
  // showing the canvas at its centre, and a touch there landing on it.
  async checkGeometry(where) {
    const {state, found} = await this.controls();
    if (!found.length) fail(`${where}: nothing takes a touch`);
    const {scale, left, top} = state.transform;
    const [canvasLeft, canvasTop, canvasWidth, canvasHeight] = state.canvas;
    const [width, height] = state.viewport;
    const slack = 0.5;
    for (const node of found) {
      const [x, y, w, h] = node.bounds;
      const box = {left: left + x * scale, right: left + (x + w) * scale,
                   top: top + (state.design[1] - y - h) * scale,
                   bottom: top + (state.design[1] - y) * scale};
      const name = `${where}: ${node.class} ${node.picture || node.children[0]?.picture || ''}`;
      const centre = {x: (box.left + box.right) / 2, y: (box.top + box.bottom) / 2};
      // A puzzle piece takes a touch only where it is painted; its square
      // picture's clear margin reaches past the design's left edge on the
      // iPad. Its centre must be on the canvas.
      if (node.class === 'SpriteTouch') {
        if (centre.x < canvasLeft || centre.x > canvasLeft + canvasWidth ||
            centre.y < canvasTop || centre.y > canvasTop + canvasHeight) {
          fail(`${name}: its centre ${JSON.stringify(centre)} is off the canvas ${state.canvas}`);
        }
      } else {
        // The puzzle's next button reaches 0.6 units past the design's top
        // edge (its picture's clear margin), which no framing can show.
        const edge = Math.max(slack, 1 * scale);
        if (box.left < -edge || box.top < -edge || box.right > width + edge ||
            box.bottom > height + edge) {
          fail(`${name} at ${JSON.stringify(box)} is not whole inside ${width} x ${height}`);
        }
        if (box.left < canvasLeft - edge || box.top < canvasTop - edge ||
            box.right > canvasLeft + canvasWidth + edge ||
            box.bottom > canvasTop + canvasHeight + edge) {
          fail(`${name} at ${JSON.stringify(box)} is cut off the canvas ${state.canvas}`);
        }
      }
      const landing = await this.page.evaluate(({x, y}) => {
        const hit = document.elementFromPoint(x, y);
        return {element: hit && hit.id, design: window.bimoDebug.toDesign(x, y)};
      }, centre);
      if (landing.element !== 'canvas') fail(`${name}: the page shows ${landing.element} there`);
      if (!landing.design || Math.abs(landing.design.x - (x + w / 2)) > 1 ||
          Math.abs(landing.design.y - (y + h / 2)) > 1) {
        fail(`${name}: a touch at its centre lands at ${JSON.stringify(landing.design)}`);
      }
    }
    return found.length;
  }

  async everySize(where) {
    for (const size of sizes) {
      await this.resize(size);
      await this.checkGeometry(`${where} at ${size.name}`);
    }
  }

  // A finger put down on the button showing `picture` presses it; slid off
  // the game and lifted, nothing happens.
  async pressed(picture, where) {
    const {found} = await this.controls();
    const item = found.find((node) => showing(node, picture));
    if (!item) fail(`${where}: no button showing ${picture} takes a touch`);
    const [x, y, w, h] = item.bounds;
    await this.finger.send('touchStart', {x: x + w / 2, y: y + h / 2});
    const reached = await until(`${picture} pressed`, async () => {
      const after = await this.controls();
      const same = after.found.find((node) => showing(node, picture));
      return same && same.selected;
    }, 2).catch(() => false);
    // Slid off the game before lifting, where no button is.
    await this.finger.send('touchMove', {x: -200, y: -200});
    await sleep(50);
    await this.finger.send('touchEnd', null);
    await sleep(50);
    if (!reached) fail(`${where}: a press at the centre of ${picture} does not reach it`);
  }

  async press(where, pictures) {
    for (const picture of pictures) await this.pressed(picture, where);
  }

  // Through the protocol: Playwright's own screenshot would put its
  // viewport back in place of the one set above.
  async shot(name) {
    if (!shots) return;
    const {data} = await this.cdp.send('Page.captureScreenshot', {format: 'png'});
    writeFileSync(join(shots, `${name}.png`), Buffer.from(data, 'base64'));
  }

  async sees(picture, seconds = 10) {
    return until(`${picture} on screen`, () =>
      this.page.evaluate((p) => window.bimoDebug.find(p), picture), seconds);
  }

  async hasClass(name) {
    const {scene} = await this.scene();
    const walk = (node) => node.class === name || node.children.some(walk);
    return walk(scene);
  }
}

async function open(browser, url, profile, size, errors) {
  const context = await browser.newContext({
    viewport: {width: size.width, height: size.height}, deviceScaleFactor: size.ratio,
    hasTouch: true, isMobile: true, serviceWorkers: 'block',
  });
  const page = await context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(`${url}index.html?profile=${profile}`);
  await until('the first frame', () => page.evaluate(() => window.bimoDebug.ready()), 30);
  // Every screen's files, so no tap waits for them.
  await until('every resource group', () =>
    page.evaluate(() => window.bimoDebug.groups().includes('puzzle')), 60);
  return {context, page, screen: new Screen(page, await context.newCDPSession(page))};
}

// The walk through every screen. At each: the geometry at every size, then
// back at the walk's size, presses on its buttons and the tap that goes on.
async function walk(browser, url, errors, profile, home) {
  const {context, page, screen} = await open(browser, url, profile, home, errors);
  const s = screen;
  const here = async (name, buttons) => {
    await s.everySize(`${profile} ${name}`);
    await s.resize(home);
    await sleep(100);
    await s.shot(`${profile}-${home.name}-${name}`);
    await s.press(`${profile} ${name}`, buttons);
  };
  await s.sees('comFiles/xieziUp.png', 20);
  await here('main-menu', ['comFiles/xieziUp.png', 'comFiles/jiangjieUp.png',
                           'comFiles/jianghuUp.png', 'comFiles/aboutUp.png']);

  await s.finger.tap('comFiles/xieziUp.png');
  await s.sees('comFiles/cancleUp.png');
  await sleep(500);
  await here('chapter-menu', ['comFiles/cancleUp.png', 'comFiles/xsUp.png', 'comFiles/yzqUp.png',
                              'comFiles/lgqUp.png', 'comFiles/oyxUp.png', 'comFiles/zmfUp.png',
                              'comFiles/cslUp.png', 'comFiles/sjxUp.png']);

  await s.finger.tap('comFiles/xsUp.png');
  await s.sees('MainGame/start_up.png');
  await sleep(1500);
  await here('tracing-start', ['MainGame/start_up.png']);
  await s.finger.tap('MainGame/start_up.png');
  await s.sees('MainGame/pause_up.png');
  await sleep(1500);
  await here('tracing', ['MainGame/pause_up.png', 'MainGame/back_up.png',
                         'MainGame/finish_btn_1.png', 'MainGame/help_btn_1.png']);
  await s.finger.tap('MainGame/pause_up.png');
  await sleep(500);
  await here('tracing-paused', ['MainGame/start_up.png']);
  await s.finger.tap('MainGame/start_up.png');
  await sleep(500);
  await s.finger.tap('MainGame/help_btn_1.png');
  await s.sees('AboutUs/help_text.png');
  await sleep(300);
  await here('tracing-help', ['AboutUs/help_back_1.png']);
  await s.finger.tap('AboutUs/help_back_1.png');
  await sleep(500);

  // Twenty characters, each a short stroke and finish (the finish button
  // ignores a sheet left blank): the score screen, a failure.
  const {design} = await s.scene();
  const middle = {x: design[0] / 2, y: design[1] / 2};
  for (let k = 0; k < 120 && !(await s.hasClass('ScoreView')); ++k) {
    await s.finger.drag([middle, {x: middle.x + 80, y: middle.y - 40}]);
    const finish = (await s.controls()).found.find((node) =>
      showing(node, 'MainGame/finish_btn_1.png'));
    if (finish) {
      const [x, y, w, h] = finish.bounds;
      await s.finger.tapAt({x: x + w / 2, y: y + h / 2});
    }
    await sleep(200);
  }
  if (!(await s.hasClass('ScoreView'))) fail(`${profile}: no score screen after 20 characters`);
  await s.sees('ScoreView/button/reStart_up.png');
  await sleep(2500);
  await here('score', ['ScoreView/button/reStart_up.png', 'ScoreView/button/backHome_up.png']);
  await s.finger.tap('ScoreView/button/backHome_up.png');
  await s.sees('comFiles/xieziUp.png', 10);
  await sleep(1500);

  await s.finger.tap('comFiles/xieziUp.png');
  await s.sees('comFiles/yzqUp.png');
  await sleep(500);
  await s.finger.tap('comFiles/yzqUp.png');
  await s.sees('MainGame/start_up.png');
  await sleep(1500);
  await s.finger.tap('MainGame/start_up.png');
  await s.sees('MainGame/pause_up.png');
  await sleep(1000);
  await here('calligraphy', ['MainGame/pause_up.png', 'MainGame/back_up.png',
                             'MainGame/finish_btn_1.png', 'MainGame/help_btn_1.png']);
  await s.finger.tap('MainGame/back_up.png');
  await s.sees('comFiles/jiangjieUp.png', 10);
  await sleep(1500);

  await s.finger.tap('comFiles/jiangjieUp.png');
  await s.sees('comFiles/cancleUp.png');
  await sleep(500);
  await here('lesson-explanation', ['comFiles/cancleUp.png']);
  await s.finger.tap('comFiles/cancleUp.png');
  await sleep(500);
  await here('lesson', ['JiagouImage/xinUp.png', 'JiagouImage/feiUp.png', 'JiagouImage/geUp.png',
                        'JiagouImage/shaoUp.png', 'JiagouImage/renUp.png',
                        'JiagouImage/againUp.png', 'MainGame/back_up.png']);
  await s.finger.tap('MainGame/back_up.png');
  await s.sees('comFiles/jianghuUp.png', 10);
  await sleep(1500);

  await s.finger.tap('comFiles/jianghuUp.png');
  await s.sees('comFiles/cancleUp.png');
  await sleep(500);
  await here('puzzle-intro', ['comFiles/cancleUp.png']);
  await s.finger.tap('comFiles/cancleUp.png');
  await sleep(500);
  await here('puzzle', ['PinziGame/nanduUp.png', 'PinziGame/rongyiUp.png', 'comFiles/yzqUp.png',
                        'MainGame/back_up.png']);
  await s.finger.tap('comFiles/yzqUp.png');
  await sleep(500);
  // A piece taken from the grid grows into the draggable piece in 2.4 s.
  const takePiece = async () => {
    const button = (await s.controls()).found.find((node) => node.tag >= 10000);
    if (!button) fail(`${profile}: no piece button on the puzzle`);
    const [x, y, w, h] = button.bounds;
    await s.finger.tapAt({x: x + w / 2, y: y + h / 2});
    await sleep(2600);
  };
  await s.finger.tap('PinziGame/rongyiUp.png');
  await sleep(500);
  await takePiece();
  await here('puzzle-easy', ['PinziGame/nextUp.png', 'comFiles/finishUp.png',
                             'PinziGame/nanduUp.png']);
  await s.finger.tap('PinziGame/nanduUp.png');
  await sleep(500);
  await takePiece();
  await here('puzzle-hard', ['PinziGame/nextUp.png', 'PinziGame/rongyiUp.png']);
  await context.close();
}

// Started upright (the turn picture shows), then turned: the game fits the
// landscape viewport and its buttons answer.
async function turned(browser, url, errors) {
  const upright = {name: '390x844', width: 390, height: 844, ratio: 3};
  const {context, page, screen} = await open(browser, url, 'iphone', upright, errors);
  await screen.sees('comFiles/xieziUp.png', 20);
  const turn = () => page.evaluate(() =>
    getComputedStyle(document.getElementById('turn')).display !== 'none');
  if (!(await turn())) fail('no turn picture upright');
  await screen.resize(sizes[0]);
  if (await turn()) fail('the turn picture stays after turning');
  await screen.checkGeometry('turned to 844x390');
  await screen.shot('iphone-turned-844x390');
  await screen.finger.tap('comFiles/xieziUp.png');
  await screen.sees('comFiles/cancleUp.png', 5);
  await context.close();
}

// With a notch and a home bar the game keeps out of both, and a tap on the
// backdrop beside it reaches nothing.
async function notchAndBackdrop(browser, url, errors) {
  const {context, page, screen} = await open(browser, url, 'android', sizes[0], errors);
  await screen.sees('comFiles/xieziUp.png', 20);
  await screen.cdp.send('Emulation.setSafeAreaInsetsOverride',
                        {insets: {left: 47, right: 47, bottom: 21}});
  await until('the canvas inside the safe area', async () => {
    const {canvas} = await screen.scene();
    return canvas[0] >= 47 && canvas[0] + canvas[2] <= 844 - 47 && canvas[1] + canvas[3] <= 369;
  }, 5);
  await screen.checkGeometry('844x390 with a notch');
  await screen.shot('android-notch-844x390');
  const {canvas, transform} = await screen.scene();
  const button = await page.evaluate(() => window.bimoDebug.find('comFiles/xieziUp.png'));
  // Beside the canvas, at the button's height: where the bare cover fit
  // would have put a button.
  const beside = {x: canvas[0] / 2, y: transform.top + (640 - button.y) * transform.scale};
  if (await page.evaluate(({x, y}) => window.bimoDebug.toDesign(x, y), beside))
    fail('a touch on the backdrop lands in the game');
  if ((await page.evaluate(({x, y}) => document.elementFromPoint(x, y).id, beside)) !== 'backdrop')
    fail('no backdrop beside the game');
  await screen.cdp.send('Input.dispatchTouchEvent',
                        {type: 'touchStart', touchPoints: [{...beside, id: 1}]});
  await sleep(60);
  await screen.cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await sleep(300);
  if ((await screen.controls()).found.some((node) => node.selected))
    fail('a tap on the backdrop pressed a button');
  if (await screen.hasClass('ZhangjieLayer')) fail('a tap on the backdrop opened the chapter menu');
  await context.close();
}

async function main() {
  if (shots) mkdirSync(shots, {recursive: true});
  const {server, url} = await serve(site);
  const browser = await launchChromium();
  const errors = [];
  const started = Date.now();
  try {
    await notchAndBackdrop(browser, url, errors);
    await turned(browser, url, errors);
    await walk(browser, url, errors, 'android', sizes[0]);
    await walk(browser, url, errors, 'ipad', sizes[4]);
    if (errors.length) fail(`console errors:\n  ${errors.join('\n  ')}`);
    console.log(`viewports: passed; ${sizes.length} sizes on every screen, ` +
                `${((Date.now() - started) / 1000).toFixed(0)} s`);
  } finally {
    await browser.close();
    server.kill();
  }
}

main().catch((error) => {
  console.error(`viewports: FAILED: ${error.message}`);
  process.exit(1);
});
