// The progress book in Debian's headless chromium, as a family would use it:
// nothing is kept while the book is off; a parent turns it on in book.html;
// the child traces a character; after a reload the book page shows it and
// replays its strokes; a file that is not a book is refused whole; delete all
// empties it. Any console error fails.
//
// Usage: node book_test.mjs [build/web]
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

import {launchChromium} from './chromium.mjs';
import {Finger} from './finger.mjs';
import {sleep, until} from './polling.mjs';
import {serve} from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.argv[2] || join(here, '../../../build/web'));

function fail(message) {
  throw new Error(message);
}

// The tracing sheet, one stroke across the writing mat, finish.
async function traceOneCharacter(page) {
  const finger = new Finger(page, await page.context().newCDPSession(page));
  await until('the main menu', () => page.evaluate(() =>
    window.bimoDebug.ready() && window.bimoDebug.find('comFiles/xieziUp.png')), 60);
  for (const button of ['comFiles/xieziUp.png', 'comFiles/xsUp.png', 'MainGame/start_up.png']) {
    await finger.tap(button);
    await sleep(300);
  }
  await sleep(800);
  const {width, height} = await page.evaluate(() => window.bimoDebug.designSize());
  const from = {x: width / 2 - 120, y: height / 2 + 60};
  await finger.drag([from, {x: from.x + 240, y: from.y - 120}]);
  await sleep(200);
  await finger.tap('MainGame/finish_btn_1.png');
  await sleep(500);
}

async function main() {
  const {server, url} = await serve(site);
  const browser = await launchChromium();
  const errors = [];
  try {
    const context = await browser.newContext({
      viewport: {width: 960, height: 540}, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
    });
    const page = await context.newPage();
    page.on('console', (message) => {
      if (message.type() === 'error') errors.push(message.text());
    });
    page.on('pageerror', (error) => errors.push(String(error)));
    page.on('dialog', (dialog) => dialog.accept());

    await page.goto(`${url}index.html?profile=iphone`);
    await traceOneCharacter(page);
    await page.goto(`${url}book.html`);
    await page.waitForSelector('#days .empty');
    if (await page.locator('section.card').count()) fail('the book kept a page while it was off');

    await page.check('#keep');
    if (!(await page.evaluate(() => window.BimoBook.isOn()))) fail('the switch did not turn the book on');
    await page.goto(`${url}index.html?profile=iphone`);
    await traceOneCharacter(page);

    await page.goto(`${url}book.html`);
    await page.reload();
    await page.waitForSelector('section.card');
    const pages = await page.evaluate(() => window.bookPages);
    const traced = pages.filter((p) => p.kind === 'character');
    if (traced.length !== 1) fail(`the book holds ${traced.length} characters, not 1`);
    const [first] = traced;
    if (first.practice !== 'tracing' || first.character !== 1) fail(`kept ${JSON.stringify(first).slice(0, 120)}`);
    if (first.strokes.length !== 1 || first.strokes[0].length < 10) fail('the stroke was not kept whole');
    if (!/^data:image\/png;base64,/.test(first.model)) fail('no model picture');
    if (!(await page.locator('section.card img').evaluate((img) => img.complete && img.naturalWidth > 0)))
      fail('the model picture does not show');

    // The replay starts from an empty sheet and ends with the whole stroke.
    const inked = () => page.locator('section.card canvas').evaluate((canvas) => {
      const {data} = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
      let dark = 0;
      for (let i = 3; i < data.length; i += 4) dark += data[i] > 128;
      return dark;
    });
    const whole = await until('the strokes drawn', async () => (await inked()) || 0, 5);
    await page.click('section.card button[data-speed="1"]');
    await sleep(50);
    const early = await inked();
    await until('the replay to finish', async () => (await inked()) >= whole, 10);
    if (early >= whole) fail(`the replay did not start from an empty sheet (${early} of ${whole})`);
    console.log(`book: 1 character kept, its replay grew from ${early} to ${whole} inked pixels`);

    // A file that is not a book is refused, and nothing of it is added.
    await page.setInputFiles('#import', {name: 'other.json', mimeType: 'application/json',
                                         buffer: Buffer.from('{"bimoBookFile":1,"pages":[{"x":1}]}')});
    await until('the refusal', () => page.evaluate(() =>
      /nothing was imported/.test(document.getElementById('status').textContent)), 5);
    if ((await page.evaluate(() => window.BimoBook.all())).length !== pages.length)
      fail('a refused file changed the book');

    await page.click('#delete');
    await page.waitForSelector('#days .empty');
    if ((await page.evaluate(() => window.BimoBook.all())).length) fail('delete all left pages');
    if (errors.length) fail(`console errors:\n  ${errors.join('\n  ')}`);
    console.log('book: off keeps nothing, on keeps and replays, import refuses, delete all empties');
  } finally {
    await browser.close();
    server.kill();
  }
}

main().catch((error) => {
  console.error(`book test: ${error.message}`);
  process.exit(1);
});
