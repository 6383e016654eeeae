// Bank receipts in a real browser: cashbank started on a new database of its own, the bank
// receipt list opened from the menu, the demo's approved receipt posted into the demo batch
// and unposted; then a receipt entered in the bank receipt form with a line, approved and
// posted. Screenshots go to <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { artifacts, enabled, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('bank');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

const receipts = () => windowTitled(page, 'Bank Receipt');
const caption = (name, pattern) =>
  page.waitForFunction(([n, p]) => {
    const b = document.querySelector(`section.window:not([inert]) [data-name="${n}"]`);
    return b && new RegExp(p).test(b.textContent);
  }, [name, pattern]);

test('the menu opens the bank receipt list with the demo receipts', async () => {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('.tab', { hasText: 'Transactions' }).click();
  await menu.locator('[data-name="?TRANSACTIONS"] tr', { hasText: 'Bank Receipts' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  await receipts().waitFor();
  await receipts().locator('[data-name="?LIST"] tr', { hasText: 'Payment of INV-0001 (in approval)' }).waitFor();
  await receipts().locator('[data-name="?LIST"] tr', { hasText: 'Branch transfer (reconciled)' }).waitFor();
  // The surety bond windows are registered: Create Bond opens its window.
  assert.equal(await receipts().locator('[data-name="?BB"]').isDisabled(), false);
  await page.screenshot({ path: path.join(artifacts, 'bank-receipts-list.png') });
});

test('an approved receipt is posted into the demo batch and unposted', async () => {
  const row = receipts().locator('[data-name="?LIST"] tr', { hasText: 'Payment of INV-0002 (approved)' });
  await row.click();
  await enabled(page, '?POSTED');
  await caption('?POSTED', '^(?!.*Unpost).*Post');
  await receipts().locator('[data-name="?POSTED"]').click();
  const batch = windowTitled(page, 'Determine G/L Batch ID');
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

// The demo's bank receipt type is approved by two groups in turn: ADMIN gives it the set in
// which one approver approves alone, as a supervisor would, before entering the receipt.
test('a receipt entered in the form is approved and posted', async () => {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('.tab', { hasText: 'Master' }).click();
  await menu.locator('[data-name="?MASTER"] tr', { hasText: 'Transaction Types' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  const types = windowTitled(page, 'Transaction Type');
  await types.waitFor();
  await types.locator('[data-name="?LIST"] tr', { hasText: 'Bank receipt BCA' }).click();
  await types.locator('[data-name="?CHANGE"]').click();
  const type = windowTitled(page, 'Change/View Transaction Type');
  await type.waitFor();
  await type.locator('[data-name="?CAT:AppSetID"]').fill('AS1');
  await page.keyboard.press('Tab');
  await type.locator('[data-name="?OK"]').click();
  await type.waitFor({ state: 'detached' });
  await types.locator('[data-name="?EXIT"]').click();
  await types.waitFor({ state: 'detached' });

  await menu.locator('.tab', { hasText: 'Transactions' }).click();
  await menu.locator('[data-name="?TRANSACTIONS"] tr', { hasText: 'Bank Receipts' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  await receipts().waitFor();
  await receipts().locator('[data-name="?INSERT"]').click();
  const form = windowTitled(page, 'New Bank Receipt');
  await form.waitFor();
  await form.locator('[data-name="?TRTYPESTR"]').selectOption({ label: 'Bank receipt BCA' });
  await enabled(page, '?INSERT');
  await form.locator('[data-name="?INSERT"]').click();
  const line = windowTitled(page, 'Adding transaction detail');
  await line.waitFor();
  await line.locator('[data-name="?CAT2:LISTID"]').fill('REVENUE');
  await page.keyboard.press('Tab');
  await line.locator('[data-name="?CAT2:AMOUNT"]').fill('1250000');
  await page.keyboard.press('Tab');
  await line.locator('[data-name="?CAT2:REMARKS"]').fill('Transfer from the market stall');
  await page.keyboard.press('Tab');
  await page.screenshot({ path: path.join(artifacts, 'bank-receipt-line.png') });
  await line.locator('[data-name="?OK"]').click();
  await line.waitFor({ state: 'detached' });
  await form.locator('button.tab', { hasText: 'Remark' }).click();
  await form.locator('[data-name="?CAT4:HDRREMARKS"]').fill('Market takings (entered)');
  // The bank date and the reconciled flag are the user's to set on the Remark tab.
  assert.equal(await form.locator('[data-name="?CAT4:BANKDATE"]').isEditable(), true);
  assert.equal(await form.locator('[data-name="?CAT4:RECONCILED"]').isEditable(), true);
  await page.screenshot({ path: path.join(artifacts, 'bank-receipt-form.png') });
  await form.locator('[data-name="?OK"]').click();
  await form.waitFor({ state: 'detached' });

  const row = receipts().locator('[data-name="?LIST"] tr', { hasText: 'Market takings (entered)' });
  await row.waitFor();
  await row.click();
  await enabled(page, '?APPROVE');
  await receipts().locator('[data-name="?APPROVE"]').click();
  await enabled(page, '?POSTED');
  await receipts().locator('[data-name="?POSTED"]').click();
  const batch = windowTitled(page, 'Determine G/L Batch ID');
  await batch.waitFor();
  await batch.locator('[data-name="?BATCHIDSTR"]').selectOption({ label: 'Demo journal batch' });
  await batch.locator('[data-name="?OK"]').click();
  await batch.waitFor({ state: 'detached' });
  await caption('?POSTED', 'Unpost');
  assert.match((await row.locator('td').nth(8).textContent()).trim(), /^BR\d+$/);
  assert.match(await row.textContent(), /1,250,000\.00/);
  await page.screenshot({ path: path.join(artifacts, 'bank-receipt-posted.png') });
  await receipts().locator('[data-name="?EXIT"]').click();
  await receipts().waitFor({ state: 'detached' });
});
