// Receive checks in a real browser: cashbank started on a new database of its own, the
// receive-checks list opened from the menu, the demo's new voucher with its one customer
// check approved and posted into the demo batch. Screenshots go to <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { artifacts, enabled, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('receive-checks');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

const vouchers = () => windowTitled(page, 'Receive Checks');
const caption = (name, pattern) =>
  page.waitForFunction(([n, p]) => {
    const b = document.querySelector(`section.window:not([inert]) [data-name="${n}"]`);
    return b && new RegExp(p).test(b.textContent);
  }, [name, pattern]);

test('the menu opens the receive-checks list; a voucher with one check is approved and posted', async () => {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('.tab', { hasText: 'Transactions' }).click();
  await menu.locator('[data-name="?TRANSACTIONS"] tr', { hasText: 'Receive Checks' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  await vouchers().waitFor();
  const row = vouchers().locator('[data-name="?LIST"] tr', { hasText: 'Check of PT Maju Jaya (new)' });
  await row.waitFor();
  assert.equal(await vouchers().locator('[data-name="?WIZARD"]').isDisabled(), false);
  await row.click();
  await enabled(page, '?APPROVE');
  await vouchers().locator('[data-name="?APPROVE"]').click();
  await enabled(page, '?POSTED');
  await caption('?POSTED', '^(?!.*Unpost).*Post');
  await vouchers().locator('[data-name="?POSTED"]').click();
  const batch = windowTitled(page, 'Determine G/L Batch ID');
  await batch.waitFor();
  await batch.locator('[data-name="?BATCHIDSTR"]').selectOption({ label: 'Demo journal batch' });
  await batch.locator('[data-name="?OK"]').click();
  await batch.waitFor({ state: 'detached' });
  await caption('?POSTED', 'Unpost');
  await page.screenshot({ path: path.join(artifacts, 'receive-checks-posted.png') });
  await vouchers().locator('[data-name="?EXIT"]').click();
  await vouchers().waitFor({ state: 'detached' });
});
