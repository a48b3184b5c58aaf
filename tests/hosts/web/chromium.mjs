// Debian's headless chromium as the browser tests start it (BIMO_CHROMIUM
// names another).
import {chromium} from 'playwright-core';

export function launchChromium() {
  return chromium.launch({
    executablePath: process.env.BIMO_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-sandbox'],
  });
}
