// The pending approval list in a real browser: cashbank started on a new database of its own,
// Pending Approval opened from the menu, the demo's new cash receipt chosen there and approved
// (it leaves the list, and the cash receipt list offers to post it), then Period Close opened
// from the menu and refused, since the approved voucher is still unposted; the period stays
// open. Screenshots go to <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { artifacts, enabled, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('pending-approval');
  ({ page } = session);
  // What a control of the window in use shows: an entry's value, a string's text.
  await page.evaluate(() => {
    window.shownText = (name) => {
      const e = document.querySelector(`section.window:not([inert]) [data-name="${name}"]`);
      if (!e) return undefined;
      return ('value' in e ? e.value : e.textContent).trim();
    };
  });
});

after(async () => {
  if (session) await session.stop();
});

const box = () => page.locator('.messagebox');
const remarks = 'Cash sales of the week (new)';

async function openFromMenu(tab, list, entry, title) {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('.tab', { hasText: tab }).click();
  await menu.locator(`[data-name="${list}"] tr`, { hasText: entry }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  const window = windowTitled(page, title);
  await window.waitFor();
  return window;
}

// The pending rows' numbers, as the list shows them (its second column).
async function pendingNumbers(pending) {
  const rows = pending.locator('[data-name="?LIST"] tr');
  const out = [];
  for (const row of await rows.all()) {
    const cells = (await row.locator('td').allTextContents()).map((t) => t.trim());
    if (cells.length > 1) out.push(cells[1]);
  }
  return out;
}

test('a voucher approved in the pending list; Period Close then refused for it', async () => {
  const pending = await openFromMenu('Transactions', '?TRANSACTIONS', 'Pending Approval',
                                     'Cash Pending Approval for User : ADMIN');
  // The demo's new cash receipt waits for ADMIN alone: its row, found by the remarks the
  // window shows for the chosen row.
  const numbers = await pendingNumbers(pending);
  let number;
  for (const n of new Set(numbers)) {
    await pending.locator('[data-name="?LIST"] tr', { hasText: n }).first().click();
    await page.waitForFunction((v) => shownText('?CAT4:TRNO') === v, n);
    if ((await page.evaluate(() => shownText('?CAT4:HDRREMARKS'))) === remarks) {
      number = n;
      break;
    }
  }
  assert.ok(number, `no pending row of "${remarks}" among ${numbers.join(', ')}`);
  assert.equal(await page.evaluate(() => shownText('?LOC:DOCNAME')), 'Cash Receipt');
  await page.screenshot({ path: path.join(artifacts, 'pending-approval-chosen.png') });
  await enabled(page, '?APPROVE');
  await pending.locator('[data-name="?APPROVE"]').click();
  await pending.locator('[data-name="?LIST"] tr', { hasText: number }).waitFor({ state: 'detached' });
  assert.equal(await box().count(), 0);
  assert.ok(!(await pendingNumbers(pending)).includes(number));
  await pending.locator('[data-name="?EXIT"]').click();
  await pending.waitFor({ state: 'detached' });

  // In the cash receipt list the voucher is approved: it can be posted now.
  const receipts = await openFromMenu('Transactions', '?TRANSACTIONS', 'Cash Receipts', 'Cash Receipt');
  await receipts.locator('[data-name="?LIST"] tr', { hasText: number }).click();
  await enabled(page, '?POSTED');
  await receipts.locator('[data-name="?EXIT"]').click();
  await receipts.waitFor({ state: 'detached' });

  // Approved but not posted: the period cannot be closed.
  const close = await openFromMenu('Process', '?PROCESS', 'Period Close', 'CA Closing Accounting Period');
  await close.locator('[data-name="?CLOSE"]').click();
  await box().waitFor();
  assert.match(await box().textContent(), /There are some transactions that have not been posted/);
  await page.screenshot({ path: path.join(artifacts, 'pending-approval-close-refused.png') });
  await box().locator('button', { hasText: 'OK' }).click();
  await close.waitFor({ state: 'detached' });
});
