// Cost centres in a real browser: cashbank started on a new database of its own, a new cash
// receipt with a line on office expenses (an account that needs a department split), split on
// the line form's Cost Center tab with the demo template, the split looked at in the
// allocation window from the header's Cost Center button, and the voucher approved.
// Screenshots go to <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { artifacts, enabled, newCashReceipt, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('cost-centres');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

const active = (name) => page.locator(`section.window:not([inert]) [data-name="${name}"]`);

test('a receipt line is split with the demo template and the voucher approved', async () => {
  const { receipts, form } = await newCashReceipt(page);
  await enabled(page, '?INSERT');
  // A revenue line first: the expense line is then chosen from the header's list.
  await form.locator('[data-name="?INSERT"]').click();
  const revenue = windowTitled(page, 'Adding transaction detail');
  await revenue.waitFor();
  await revenue.locator('[data-name="?CAT2:LISTID"]').fill('REVENUE');
  await page.keyboard.press('Tab');
  await revenue.locator('[data-name="?CAT2:AMOUNT"]').fill('50000');
  await page.keyboard.press('Tab');
  await revenue.locator('[data-name="?OK"]').click();
  await revenue.waitFor({ state: 'detached' });
  await form.locator('[data-name="?INSERT"]').click();
  const line = windowTitled(page, 'Adding transaction detail');
  await line.waitFor();
  await line.locator('[data-name="?CAT2:LISTID"]').fill('EXP-OFF');
  await page.keyboard.press('Tab');
  await line.locator('[data-name="?CAT2:AMOUNT"]').fill('100000');
  await page.keyboard.press('Tab');
  await line.locator('[data-name="?CAT2:REMARKS"]').fill('Paper');
  await page.keyboard.press('Tab');
  // The account needs a split: the Cost Center tab, the demo template of three departments.
  await line.locator('button.tab', { hasText: 'Cost Center' }).click();
  await line.locator('[data-name="?LOC:USETPL"]').check();
  await line.locator('[data-name="?LOC:TPL"]').fill('dept3');
  await page.keyboard.press('Tab');
  await line.locator('[data-name="?LIST:2"] tbody tr', { hasText: 'ADM' }).waitFor();
  await page.waitForFunction(() =>
    document.querySelector('section.window:not([inert]) [data-name="?LOC:TPCT"]').textContent.trim() === '100.000');
  await page.screenshot({ path: path.join(artifacts, 'cost-centres-line-tab.png') });
  await line.locator('[data-name="?OK"]').click();
  await line.waitFor({ state: 'detached' });

  await form.locator('[data-name="?OK"]').click();
  await form.waitFor({ state: 'detached' });

  // Opened again, the header's Cost Center button opens the allocation window on the line.
  const row = receipts.locator('[data-name="?LIST"] tbody tr', { hasText: '150,000' });
  await row.waitFor();
  const number = (await row.locator('td').nth(7).textContent()).trim();
  await row.click();
  await receipts.locator('[data-name="?CHANGE"]').click();
  const saved = windowTitled(page, `Change/View Cash Receipt   (${number})`);
  await saved.waitFor();
  await saved.locator('[data-name="?LIST"] tbody tr', { hasText: 'Paper' }).waitFor();
  await saved.locator('[data-name="?LIST"] tbody tr', { hasText: 'Paper' }).click();
  await enabled(page, '?COSTCENTER');
  await active('?COSTCENTER').click();
  const split = windowTitled(page, 'Cost Center Allocation');
  await split.waitFor();
  await split.locator('[data-name="?List"] tbody tr', { hasText: 'ADM' }).waitFor();
  assert.equal(await split.locator('[data-name="?List"] tbody tr').count(), 3);
  await page.screenshot({ path: path.join(artifacts, 'cost-centres-window.png') });
  await split.locator('[data-name="?EXIT"]').click();
  await split.waitFor({ state: 'detached' });

  // Approved on its Approval tab: the split adds up, so nothing refuses it.
  await saved.locator('button.tab', { hasText: 'Approval' }).click();
  await saved.locator('[data-name="?LIST:2"] tbody tr').first().click();
  await enabled(page, '?APPROVE');
  await active('?APPROVE').click();
  await saved.locator('button.tab', { hasText: 'Approved' }).waitFor();
  await page.screenshot({ path: path.join(artifacts, 'cost-centres-approved.png') });
  await saved.locator('[data-name="?OK"]').click();
  await saved.waitFor({ state: 'detached' });
  await receipts.locator('[data-name="?EXIT"]').click();
  await receipts.waitFor({ state: 'detached' });
});
