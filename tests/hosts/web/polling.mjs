// Waiting on a page, shared by the browser test and the web benchmark.

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Asks `check` every 50 ms until it gives something truthy, and returns
// that; after `seconds`, throws `Timeout` (each caller its own kind of error).
export async function until(what, check, seconds = 20, Timeout = Error) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Timeout(`timed out waiting for ${what}`);
    await sleep(50);
  }
}
