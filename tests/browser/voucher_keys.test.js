// Key presses in the cash receipt list of a database with 1,000,000 vouchers (cash and bank
// receipts over 100 periods beside the demo company's), timed in a real browser from keydown
// to the repainted page: 20 Down and 20 Page Down presses in the list's opening order, then the
// same sorted by number. Every press must repaint within 40 ms, half of them within 20 ms.
//
// Filling a million vouchers takes about two minutes, so the test runs only when asked:
//   CB_LONG_BROWSER_TESTS=1 CB_BUILD_DIR=build node --test tests/browser/voucher_keys.test.js
// (from tests/browser after `npm ci`, with a throw-away HOME as scripts/test.sh sets it).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { artifacts, listBesideState, openCashReceipts, openAtMenu, timeKeyPresses, windowTitled } from './helpers.js';

const vouchers = Number(process.env.CB_VOUCHER_COUNT || 1000000);
const asked = process.env.CB_LONG_BROWSER_TESTS === '1';

let session, page;

before(async () => {
  if (!asked) return;
  session = await openAtMenu('voucher-keys',
                             { fill: { filler: 'fill_vouchers', rows: vouchers }, viewport: { width: 1280, height: 800 } });
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

test(`key presses in the cash receipt list of ${vouchers} vouchers`, { skip: !asked && 'set CB_LONG_BROWSER_TESTS=1' },
  async () => {
    const menu = windowTitled(page, 'Cash and Bank');
    const list = await openCashReceipts(page);
    const rows = list.locator('[data-name="?LIST"] tbody tr');
    await rows.first().waitFor({ timeout: 30000 });
    const keys = [...Array(20).fill('ArrowDown'), ...Array(20).fill('PageDown')];
    const median = (t) => t[Math.floor(t.length / 2)];
    const slowest = (t) => t[t.length - 1];
    // Until the page has drawn what the program did (no new state for 300 ms): a state still
    // coming for a click would be taken for the first press's.
    const settled = async () => {
      const shown = () => page.evaluate(() => document.body.dataset.version);
      for (let before = await shown(); ; ) {
        await page.waitForTimeout(300);
        const now = await shown();
        if (now === before) return;
        before = now;
      }
    };
    const timed = async (order) => {
      await rows.first().click();
      await settled();
      const { drawn, painted } = await timeKeyPresses(page, keys);
      // The rows drawn by changing only what changed are the program's rows.
      const { shown, expected } = await listBesideState(page, '?LIST');
      assert.deepEqual(shown, expected, order);
      console.log(`cash receipts of ${vouchers} vouchers, ${order}, ${painted.length} of ${keys.length} presses: ` +
                  `key press to state drawn median ${median(drawn).toFixed(1)} ms, ` +
                  `slowest ${slowest(drawn).toFixed(1)} ms; to the next frame median ` +
                  `${median(painted).toFixed(1)} ms, slowest ${slowest(painted).toFixed(1)} ms`);
      return { order, painted };
    };
    // Both orders are measured before either is judged, so a run prints both.
    const judge = ({ order, painted }) => {
      // A press at the end of the list changes nothing and repaints nothing.
      assert.ok(painted.length >= keys.length / 2, `${order}: ${painted.length} presses repainted`);
      assert.ok(median(painted) < 20, `${order}: median ${median(painted).toFixed(1)} ms`);
      assert.ok(slowest(painted) < 40, `${order}: slowest ${slowest(painted).toFixed(1)} ms`);
    };
    const opening = await timed('opening order');
    // By number: a click on the number's column header.
    await list.locator('[data-name="?LIST"] th', { hasText: /^\s*No\.?\s*$/ }).click();
    await settled();
    const byNumber = await timed('sorted by number');
    await page.screenshot({ path: path.join(artifacts, 'keys-cash-receipts.png') });
    judge(opening);
    judge(byNumber);
    await list.locator('[data-name="?EXIT"]').click();
    await menu.locator('[data-name="?EXIT"]').click();
    assert.equal(await session.program.exited, 0);
  });
