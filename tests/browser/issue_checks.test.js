// Issue checks in a real browser: cashbank started on a new database of its own, the
// issue-checks list opened from the menu, a new voucher with a supplier line entered in the
// disbursement line form and one check entered through the line's check rows, saved and
// numbered, approved and posted into the demo batch. Screenshots go to <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { artifacts, enabled, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('issue-checks');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

const active = (name) => page.locator(`section.window:not([inert]) [data-name="${name}"]`);
const caption = (name, pattern) =>
  page.waitForFunction(([n, p]) => {
    const b = document.querySelector(`section.window:not([inert]) [data-name="${n}"]`);
    return b && new RegExp(p).test(b.textContent);
  }, [name, pattern]);

test('a voucher with a line and a check is entered from the menu, approved and posted', async () => {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('.tab', { hasText: 'Transactions' }).click();
  await menu.locator('[data-name="?TRANSACTIONS"] tr', { hasText: 'Issue Checks' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  const list = windowTitled(page, 'Issue Checks');
  await list.waitFor();
  await list.locator('[data-name="?LIST"] tr', { hasText: 'Check to PT Kertas Nusantara (new)' }).waitFor();
  await list.locator('[data-name="?INSERT"]').click();
  const form = windowTitled(page, 'New Issue Checks  (New)');
  await form.waitFor();
  assert.equal(await form.locator('[data-name="?CHECKS"]').isDisabled(), true);
  await form.locator('[data-name="?TRTYPESTR"]').selectOption({ label: 'Issue checks' });
  await enabled(page, '?INSERT');
  await form.locator('[data-name="?INSERT"]').click();

  // The supplier line: a supplier advance list, then the supplier from its pick list.
  const picking = () => page.locator('section.window:not([inert])', { has: page.locator('[data-name="?SELECT"]') });
  await picking().waitFor();
  await picking().locator('[data-name="?LIST"] tbody tr', { hasText: 'AP-ADV' }).click();
  await picking().locator('[data-name="?SELECT"]').click();
  const line = page.locator('section.window', { has: page.locator('[data-name="?CAT2:SUPPLIERID"]') });
  await page.waitForFunction(() => {
    const e = document.querySelector('section.window:not([inert]) [data-name="?CAT2:SUPPLIERID"]');
    return e && !e.disabled && e.offsetParent !== null;
  });
  await line.locator('[data-name="?CALLLOOKUP:4"]').click();
  const suppliers = page.locator('section.window:not([inert])', { has: page.locator('[data-name="?SELECT"]') });
  await suppliers.waitFor();
  await suppliers.locator('[data-name="?LIST"] tbody tr').first().click();
  await suppliers.locator('[data-name="?SELECT"]').click();
  await suppliers.waitFor({ state: 'detached' });
  // A check voucher's line takes its amount from its checks.
  assert.equal(await line.locator('[data-name="?CAT2:AMOUNT"]').isDisabled(), true);
  await line.locator('[data-name="?CAT2:REMARKS"]').fill('Check for the paper order');
  await page.keyboard.press('Tab');
  await line.locator('[data-name="?OK"]').click();
  await line.waitFor({ state: 'detached' });
  const row = form.locator('[data-name="?LIST"] tbody tr', { hasText: 'AP-ADV' });
  await row.waitFor();

  // The line's check: its number typed, drawn on the BCA account, for the line's amount.
  await row.click();
  await enabled(page, '?CHECKS');
  await form.locator('[data-name="?CHECKS"]').click();
  const rows = windowTitled(page, 'Browse Checks Records');
  await rows.waitFor();
  await rows.locator('[data-name="?INSERT"]').click();
  const check = windowTitled(page, 'New Check Detail');
  await check.waitFor();
  await check.locator('[data-name="?NEWGIRO"]').fill('CK-900001');
  await page.keyboard.press('Tab');
  await check.locator('[data-name="?BANKACCSTR"]').selectOption({ index: 0 });
  await check.locator('[data-name="?CAC4:AMOUNT"]').fill('275000');
  await page.keyboard.press('Tab');
  await page.screenshot({ path: path.join(artifacts, 'issue-checks-check.png') });
  await check.locator('[data-name="?OK"]').click();
  await check.waitFor({ state: 'detached' });
  await rows.locator('[data-name="?LIST"] tbody tr', { hasText: 'CK-900001' }).waitFor();
  await rows.locator('[data-name="?EXIT"]').click();
  await rows.waitFor({ state: 'detached' });
  await page.waitForFunction(() =>
    /275,000/.test(document.querySelector('section.window:not([inert]) [data-name="?VSU1:TAMOUNTCA"]').textContent));
  await form.locator('[data-name="?OK"]').click();
  await form.waitFor({ state: 'detached' });

  // Numbered by its type, approved and posted from the list.
  const saved = list.locator('[data-name="?LIST"] tbody tr', { hasText: '275,000' });
  await saved.waitFor();
  const number = (await saved.locator('td').nth(7).textContent()).trim();
  assert.match(number, /^IC\d+$/);
  await saved.click();
  await enabled(page, '?APPROVE');
  await active('?APPROVE').click();
  await enabled(page, '?POSTED');
  await caption('?POSTED', '^(?!.*Unpost).*Post');
  await list.locator('[data-name="?POSTED"]').click();
  const batch = windowTitled(page, 'Determine G/L Batch ID');
  await batch.waitFor();
  await batch.locator('[data-name="?BATCHIDSTR"]').selectOption({ label: 'Demo journal batch' });
  await batch.locator('[data-name="?OK"]').click();
  await batch.waitFor({ state: 'detached' });
  await caption('?POSTED', 'Unpost');
  await page.screenshot({ path: path.join(artifacts, 'issue-checks-posted.png') });
  await list.locator('[data-name="?EXIT"]').click();
  await list.waitFor({ state: 'detached' });
});
