// Deposits of received checks in a real browser: cashbank started on a new database of its
// own, the deposit list opened from the menu, the demo's new deposit (with the check of CV
// Sinar's approved receipt) approved and posted into the demo batch. Screenshots go to
// <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { artifacts, enabled, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('deposits');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

const deposits = () => windowTitled(page, 'Deposit Received Checks');
const caption = (name, pattern) =>
  page.waitForFunction(([n, p]) => {
    const b = document.querySelector(`section.window:not([inert]) [data-name="${n}"]`);
    return b && new RegExp(p).test(b.textContent);
  }, [name, pattern]);

test('the menu opens the deposit list; the demo deposit is approved and posted', async () => {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('.tab', { hasText: 'Transactions' }).click();
  await menu.locator('[data-name="?TRANSACTIONS"] tr', { hasText: 'Deposit Received Checks' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  await deposits().waitFor();
  const row = deposits().locator('[data-name="?LIST"] tr', { hasText: "Deposit of the CV Sinar check" });
  await row.waitFor();
  assert.equal(await deposits().locator('[data-name="?INSERT"]').isDisabled(), true);
  assert.equal(await deposits().locator('[data-name="?WIZARD"]').isDisabled(), false);
  await row.click();
  await enabled(page, '?APPROVE');
  await deposits().locator('[data-name="?APPROVE"]').click();
  await enabled(page, '?POSTED');
  await caption('?POSTED', '^(?!.*Unpost).*Post');
  await deposits().locator('[data-name="?POSTED"]').click();
  const batch = windowTitled(page, 'Determine G/L Batch ID');
  await batch.waitFor();
  await batch.locator('[data-name="?BATCHIDSTR"]').selectOption({ label: 'Demo journal batch' });
  await batch.locator('[data-name="?OK"]').click();
  await batch.waitFor({ state: 'detached' });
  await caption('?POSTED', 'Unpost');
  await page.screenshot({ path: path.join(artifacts, 'deposit-posted.png') });
  await deposits().locator('[data-name="?EXIT"]').click();
  await deposits().waitFor({ state: 'detached' });
});
