// A cash receipt entered in a real browser: cashbank started on a new database of its own,
// the cash receipt list opened from the menu, a new receipt with two lines entered through the
// header form and the line form, saved and numbered, then opened again and approved on its
// Approval tab. Screenshots go to <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { artifacts, enabled, newCashReceipt, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('receipt-form');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

const active = (name) => page.locator(`section.window:not([inert]) [data-name="${name}"]`);

async function addLine(form, amount, remark) {
  await form.locator('[data-name="?INSERT"]').click();
  const line = windowTitled(page, 'Adding transaction detail');
  await line.waitFor();
  await line.locator('[data-name="?CAT2:LISTID"]').fill('REVENUE');
  await page.keyboard.press('Tab');
  await line.locator('[data-name="?CAT2:AMOUNT"]').fill(amount);
  await page.keyboard.press('Tab');
  await line.locator('[data-name="?CAT2:REMARKS"]').fill(remark);
  await page.keyboard.press('Tab');
  await line.locator('[data-name="?OK"]').click();
  await line.waitFor({ state: 'detached' });
}

test('a cash receipt with two lines is entered from the menu and approved', async () => {
  const { receipts, form } = await newCashReceipt(page);
  await enabled(page, '?INSERT');
  await addLine(form, '150000', 'Counter sales Monday');
  await addLine(form, '250000', 'Counter sales Tuesday');
  await form.locator('[data-name="?LIST"] tbody tr', { hasText: 'Counter sales Tuesday' }).waitFor();
  await page.waitForFunction(() =>
    /400,000/.test(document.querySelector('section.window:not([inert]) [data-name="?VSU1:TAMOUNTCA"]').textContent));
  await page.screenshot({ path: path.join(artifacts, 'receipt-form-lines.png') });
  await form.locator('[data-name="?OK"]').click();
  await form.waitFor({ state: 'detached' });

  // The new receipt in the list, numbered by its type.
  const row = receipts.locator('[data-name="?LIST"] tbody tr', { hasText: '400,000' });
  await row.waitFor();
  const number = (await row.locator('td').nth(7).textContent()).trim();
  assert.match(number, /^CR\d+$/);
  await row.click();
  await receipts.locator('[data-name="?CHANGE"]').click();

  const saved = windowTitled(page, `Change/View Cash Receipt   (${number})`);
  await saved.waitFor();
  await saved.locator('button.tab', { hasText: 'Approval' }).click();
  await saved.locator('[data-name="?LIST:2"] tbody tr').first().click();
  await enabled(page, '?APPROVE');
  await active('?APPROVE').click();
  await saved.locator('button.tab', { hasText: 'Approved' }).waitFor();
  await page.screenshot({ path: path.join(artifacts, 'receipt-form-approved.png') });
  await saved.locator('[data-name="?OK"]').click();
  await saved.waitFor({ state: 'detached' });
  await receipts.locator('[data-name="?EXIT"]').click();
  await receipts.waitFor({ state: 'detached' });
});
