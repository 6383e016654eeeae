// Key presses in a long list, timed in a real browser: cashbank on a database of its own whose
// bank table holds 1,000,000 made-up banks beside the demo company's, the bank list opened
// from the menu, 20 Down and 20 Page Down presses. Prints the median and the slowest press
// (docs/browser.md keeps the figures); fails only far from the goal, so a loaded machine does
// not fail it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { artifacts, listBesideState, openAtMenu, timeKeyPresses, windowTitled } from './helpers.js';

const rows = 1000000;

let session, page;

before(async () => {
  session = await openAtMenu('keys', { fill: { filler: 'fill_banks', rows }, viewport: { width: 1280, height: 800 } });
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

test(`key presses in a bank list of ${rows} rows (timing printed)`, async () => {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('[data-name="?MASTER"] tr', { hasText: 'Banks' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  const list = windowTitled(page, 'Browse Bank Records');
  await list.locator('[data-name="?LIST"] tbody tr').first().waitFor({ timeout: 30000 });
  await list.locator('[data-name="?LIST"] tbody tr').first().click();
  const keys = [...Array(20).fill('ArrowDown'), ...Array(20).fill('PageDown')];
  const { drawn, painted } = await timeKeyPresses(page, keys);
  assert.ok(painted.length > 0, 'no key press reached the program');
  const median = (t) => t[Math.floor(t.length / 2)].toFixed(1);
  const slowest = (t) => t[t.length - 1].toFixed(1);
  console.log(`bank list of ${rows} rows, ${painted.length} of ${keys.length} presses: ` +
              `key press to state drawn median ${median(drawn)} ms, slowest ${slowest(drawn)} ms; ` +
              `to the next frame median ${median(painted)} ms, slowest ${slowest(painted)} ms`);
  await page.screenshot({ path: path.join(artifacts, 'keys-bank-list.png') });
  assert.ok(Number(median(painted)) < 200, `median ${median(painted)} ms`);
  // The page redraws only the rows that changed: whatever a move did to the rows (one row
  // in at an edge, a new page, the list's ends), the page shows the program's rows, in its
  // order, numbered, with its selection.
  const moves = ['ArrowDown', 'ArrowDown', 'PageDown', ...Array(25).fill('ArrowUp'), 'PageUp', 'End',
                 'ArrowUp', 'PageUp', 'Home', 'ArrowDown'];
  for (const [i, key] of moves.entries()) {
    const version = await page.evaluate(() => document.body.dataset.version);
    await page.keyboard.press(key);
    await page.waitForFunction((v) => document.body.dataset.version !== v, version, { timeout: 2000 })
      .catch(() => {});  // a move at the list's end changes nothing
    const { shown, expected } = await listBesideState(page, '?LIST');
    assert.deepEqual(shown, expected, `after ${key} (move ${i + 1})`);
  }
  await list.locator('[data-name="?EXIT"]').click();
  await menu.locator('[data-name="?EXIT"]').click();
  assert.equal(await session.program.exited, 0);
});
