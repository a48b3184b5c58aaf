// A finger on the page, shared by the browser tests: design units (origin
// bottom left) to CSS pixels through the transform the page reports
// (bimoDebug.scene()), touches sent through Chromium's DevTools protocol.
import {sleep, until} from './polling.mjs';

export class Finger {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
  }

  async toPage(point) {
    const {transform, design} = await this.page.evaluate(() => window.bimoDebug.scene());
    return {x: transform.left + point.x * transform.scale,
            y: transform.top + (design[1] - point.y) * transform.scale};
  }

  async send(type, point) {
    const touchPoints = point ? [{...(await this.toPage(point)), id: 1}] : [];
    await this.cdp.send('Input.dispatchTouchEvent', {type, touchPoints});
  }

  async tap(picture) {
    const centre = await until(picture, () =>
      this.page.evaluate((p) => window.bimoDebug.find(p), picture));
    await this.tapAt(centre);
  }

  async tapAt(point) {
    await this.send('touchStart', point);
    await sleep(60);
    await this.send('touchEnd', null);
    await sleep(60);
  }

  // One continuous stroke through `points` at about 1200 design units a
  // second, one move an animation frame.
  async drag(points) {
    await this.send('touchStart', points[0]);
    await sleep(20);
    await this.send('touchMove', {x: points[0].x + 1, y: points[0].y});
    for (let i = 1; i < points.length; ++i) {
      const from = points[i - 1];
      const to = points[i];
      const steps = Math.max(1, Math.ceil(Math.hypot(to.x - from.x, to.y - from.y) / 20));
      for (let k = 1; k <= steps; ++k) {
        await sleep(16);
        await this.send('touchMove', {x: from.x + (to.x - from.x) * k / steps,
                                      y: from.y + (to.y - from.y) * k / steps});
      }
    }
    await sleep(20);
    await this.send('touchEnd', null);
  }
}
