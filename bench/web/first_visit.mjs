// The web-load rows of the benchmark: a first visit to the built page, as a
// child's tablet on a mobile network makes it. The page is served by the
// project's own server (hosts/web/tools/serve.py, with its brotli and gzip
// copies) and opened in a fresh Chromium context, no cache and no service
// worker, with the network throttled by the DevTools protocol
// (Network.emulateNetworkConditions); the rows are the bytes received
// before the first frame and the time from the navigation to it, on the
// Android profile (its first frame is the splash) and the iPhone's (the
// main menu), and the whole page as a browser receives it.
//
// Usage: node first_visit.mjs <site folder> <result file>
// The result file, read by bench_game --first-visit: one
// "row<TAB>case<TAB>value<TAB>unit<TAB>target" line per row, or a single
// "not measured: <reason>" line.
import {existsSync, readFileSync, statSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

import {until as waitFor} from '../../tests/hosts/web/polling.mjs';
import {serve} from '../../tests/hosts/web/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, '../..');
const {chromium} = createRequire(join(repo, 'tests/hosts/web/package.json'))('playwright-core');

const [site, resultFile] = process.argv.slice(2).map((p) => resolve(p));
const chromiumPath = process.env.BIMO_CHROMIUM || '/usr/bin/chromium';
const MB = 1e6;
const transferGoalMB = 3;
const packageGoalMB = 12;
// Download rates in bits a second, latency in ms, goal in ms. The slow one
// is the "slow 4G" of Chromium's own throttling presets.
const networks = [
  {name: '10 Mbit/s, 70 ms', bits: 10e6, latency: 70, goal: 3000},
  {name: '1.6 Mbit/s, 150 ms', bits: 1.6e6, latency: 150, goal: 12000},
];
const profiles = ['android', 'iphone'];

class NotMeasured extends Error {}

const until = (what, check, seconds) => waitFor(what, check, seconds, NotMeasured);


// What a browser that takes brotli receives for the whole game with the
// SIMD module: every file the service worker caches but the other module.
function packageBytes() {
  const worker = readFileSync(join(site, 'sw.js'), 'utf8');
  const files = JSON.parse(/var FILES = (\[.*\]);/.exec(worker)[1])
      .filter((f) => f !== './' && !/bimo-scalar/.test(f));
  let raw = 0;
  let sent = 0;
  for (const file of files) {
    const path = join(site, file);
    raw += statSync(path).size;
    sent += statSync(existsSync(`${path}.br`) ? `${path}.br` : path).size;
  }
  return {raw, sent};
}

// Bytes received (headers and bodies as they came over the wire) and the
// milliseconds from the navigation to the first frame.
async function firstVisit(browser, url, network, profile) {
  const context = await browser.newContext({
    viewport: {width: 960, height: 540}, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
    serviceWorkers: 'block',
  });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const received = new Map();
  cdp.on('Network.dataReceived', (e) =>
    received.set(e.requestId, (received.get(e.requestId) || 0) + e.encodedDataLength));
  cdp.on('Network.loadingFinished', (e) => received.set(e.requestId, e.encodedDataLength));
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', {cacheDisabled: true});
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: network.latency,
    downloadThroughput: network.bits / 8, uploadThroughput: network.bits / 8,
  });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(`${url}index.html?profile=${profile}`, {waitUntil: 'commit'});
  const at = await until('the first frame', () =>
    page.evaluate(() => window.bimoDebug && window.bimoDebug.firstFrameAt), 120);
  let bytes = 0;
  for (const length of received.values()) bytes += length;
  if (errors.length) throw new NotMeasured(`page errors: ${errors.join('; ')}`);
  await context.close();
  return {bytes, milliseconds: at};
}

async function main() {
  if (!site || !resultFile) throw new Error('usage: node first_visit.mjs <site> <result file>');
  let lines;
  try {
    if (!existsSync(join(site, 'resources.json'))) throw new NotMeasured(`no web build in ${site}`);
    if (!existsSync(chromiumPath)) throw new NotMeasured(`no Chromium at ${chromiumPath}`);
    const {server, url} = await serve(site);
    const browser = await chromium.launch({
      executablePath: chromiumPath, headless: true,
      args: ['--disable-gpu', '--no-first-run', '--disable-background-networking',
             '--disable-component-update', '--disable-sync', '--no-sandbox'],
    });
    try {
      const size = packageBytes();
      lines = [`row\twhole page as sent (brotli; ${(size.raw / MB).toFixed(1)} MB of files)\t` +
               `${(size.sent / MB).toFixed(3)}\tMB\t${packageGoalMB}`];
      for (const profile of profiles) {
        for (const network of networks) {
          const visit = await firstVisit(browser, url, network, profile);
          lines.push(`row\tfirst frame, ${profile}, ${network.name}\t` +
                     `${visit.milliseconds.toFixed(0)}\tms\t${network.goal}`);
          if (network === networks[0]) {
            lines.push(`row\treceived before the first frame, ${profile}\t` +
                       `${(visit.bytes / MB).toFixed(3)}\tMB\t${transferGoalMB}`);
          }
        }
      }
    } finally {
      await browser.close();
      server.kill();
    }
  } catch (error) {
    lines = [`not measured: ${error instanceof NotMeasured ? '' : 'the browser failed: '}` +
             String(error.message).split('\n')[0]];
  }
  writeFileSync(resultFile, `${lines.join('\n')}\n`);
  console.log(`first visit: ${lines.join('; ').replace(/\t/g, ' ')}`);
}

main().catch((error) => {
  console.error(`first visit: ${error.message}`);
  process.exit(1);
});
