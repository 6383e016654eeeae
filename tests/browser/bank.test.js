// Bank receipts in a real browser: cashbank started on a new database of its own, the bank
// receipt list opened from the menu, the demo's receipt in approval approved by the second
// group, posted into the demo batch and unposted. Screenshots go to <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { artifacts, openAtMenu } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('bank');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

const windowTitled = (title) =>
  page.locator('section.window', { has: page.locator('h2.title', { hasText: title }) });
const receipts = () => windowTitled('Bank Receipt');
const enabled = (name) =>
  page.waitForFunction((n) => {
    const b = document.querySelector(`section.window:not([inert]) [data-name="${n}"]`);
    return b && !b.disabled;
  }, name);
const caption = (name, pattern) =>
  page.waitForFunction(([n, p]) => {
    const b = document.querySelector(`section.window:not([inert]) [data-name="${n}"]`);
    return b && new RegExp(p).test(b.textContent);
  }, [name, pattern]);

test('the menu opens the bank receipt list with the demo receipts', async () => {
  const menu = windowTitled('Cash and Bank');
  await menu.locator('.tab', { hasText: 'Transactions' }).click();
  await menu.locator('[data-name="?TRANSACTIONS"] tr', { hasText: 'Bank Receipts' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  await receipts().waitFor();
  await receipts().locator('[data-name="?LIST"] tr', { hasText: 'Payment of INV-0001 (in approval)' }).waitFor();
  await receipts().locator('[data-name="?LIST"] tr', { hasText: 'Branch transfer (reconciled)' }).waitFor();
  assert.equal(await receipts().locator('[data-name="?BB"]').isDisabled(), true);
  await page.screenshot({ path: path.join(artifacts, 'bank-receipts-list.png') });
});

test('a receipt in approval is approved, posted into the demo batch and unposted', async () => {
  const row = receipts().locator('[data-name="?LIST"] tr', { hasText: 'Payment of INV-0001 (in approval)' });
  await row.click();
  await enabled('?APPROVE');
  await receipts().locator('[data-name="?APPROVE"]').click();
  await enabled('?POSTED');
  await caption('?POSTED', '^(?!.*Unpost).*Post');
  await receipts().locator('[data-name="?POSTED"]').click();
  const batch = windowTitled('Determine G/L Batch ID');
  await batch.waitFor();
  await batch.locator('[data-name="?BATCHIDSTR"]').selectOption({ label: 'Demo journal batch' });
  await batch.locator('[data-name="?OK"]').click();
  await batch.waitFor({ state: 'detached' });
  await caption('?POSTED', 'Unpost');
  const number = (await row.locator('td').nth(8).textContent()).trim();
  assert.match(number, /^BR\d+$/);
  await page.screenshot({ path: path.join(artifacts, 'bank-receipts-posted.png') });
  await receipts().locator('[data-name="?POSTED"]').click();
  await caption('?POSTED', '^(?!.*Unpost).*Post');
  await receipts().locator('[data-name="?EXIT"]').click();
  await receipts().waitFor({ state: 'detached' });
});
