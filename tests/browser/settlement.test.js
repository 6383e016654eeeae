// Advance settlement in a real browser: the settlement list opened from the menu, a new
// settlement of the demo's open travel advance with one line, numbered on OK, approved and
// posted from the list. Screenshots go to <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { artifacts, enabled, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('settlement');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

const list = () => windowTitled(page, 'Advance Settlement');

test('a settlement of an open advance is entered, numbered, approved and posted', async () => {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('.tab', { hasText: 'Transactions' }).click();
  await menu.locator('[data-name="?TRANSACTIONS"] tr', { hasText: 'Advance Settlement' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  await list().waitFor();
  await list().locator('[data-name="?LIST"] tr', { hasText: 'Receipts handed in' }).first().waitFor();
  const before = await list().locator('[data-name="?LIST"] tbody tr').count();
  await list().locator('[data-name="?INSERT"]').click();

  const form = windowTitled(page, 'New Advance Settlement');
  await form.waitFor();
  await form.locator('[data-name="?TRTYPESTR"]').selectOption({ label: 'Advance settlement' });
  await form.locator('[data-name="?CAT4:EMPLOYEEID"]').fill('EMP002');
  await page.keyboard.press('Tab');
  // The advance from the pick list of the employee's open advances.
  await enabled(page, '?CALLLOOKUP:3');
  await form.locator('[data-name="?CALLLOOKUP:3"]').click();
  const pick = windowTitled(page, 'Cash Settlement');
  await pick.waitFor();
  await pick.locator('[data-name="?LIST"] tr', { hasText: '5,000,000' }).click();
  await pick.locator('[data-name="?SELECT"]').click();
  await pick.waitFor({ state: 'detached' });
  await enabled(page, '?INSERT');
  await page.screenshot({ path: path.join(artifacts, 'settlement-form.png') });

  await form.locator('[data-name="?INSERT"]').click();
  const line = windowTitled(page, 'Adding transaction detail');
  await line.waitFor();
  // Bank charges: an account without a cost-centre split.
  await line.locator('[data-name="?CAT2:LISTID"]').fill('BANKCHG');
  await page.keyboard.press('Tab');
  await enabled(page, '?CAT2:AMOUNT');
  await line.locator('[data-name="?CAT2:AMOUNT"]').fill('250,000');
  await page.keyboard.press('Tab');
  await line.locator('[data-name="?OK"]').click();
  await page.screenshot({ path: path.join(artifacts, 'settlement-line.png') });
  await line.waitFor({ state: 'detached' });
  await form.locator('[data-name="?LIST"] tbody tr').first().waitFor();
  await form.locator('[data-name="?OK"]').click();
  await form.waitFor({ state: 'detached' });

  // The new settlement is numbered by its type and approved by the demo's one login.
  const rows = list().locator('[data-name="?LIST"] tbody tr');
  await page.waitForFunction((n) =>
    document.querySelectorAll('section.window:not([inert]) [data-name="?LIST"] tbody tr').length > n,
    before);
  const row = rows.last();
  const number = (await row.locator('td').nth(7).textContent()).trim();
  assert.match(number, /^AS/);
  await row.click();
  await enabled(page, '?APPROVE');
  await list().locator('[data-name="?APPROVE"]').click();
  await enabled(page, '?POSTED');
  await list().locator('[data-name="?POSTED"]').click();
  const batch = windowTitled(page, 'Determine G/L Batch ID');
  await batch.waitFor();
  await batch.locator('[data-name="?BATCHIDSTR"]').selectOption({ label: 'Demo journal batch' });
  await batch.locator('[data-name="?OK"]').click();
  await batch.waitFor({ state: 'detached' });
  await page.waitForFunction(() =>
    /Unpost/.test(document.querySelector('section.window:not([inert]) [data-name="?POSTED"]').textContent));
  await page.screenshot({ path: path.join(artifacts, 'settlement-posted.png') });
});
