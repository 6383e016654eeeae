// Contra-account lists in a real browser: cashbank started on a new database of its own, the
// contra-list maintenance list opened from the menu and a new list added through its form, its
// account chosen from the account pick list. Screenshots go to <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { artifacts, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('contra');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

const contraList = () => windowTitled(page, 'Contra Account List');
const cells = (win, list) =>
  win.locator(`[data-name="${list}"] tbody tr`).evaluateAll((trs) =>
    trs.map((tr) => [...tr.querySelectorAll('td')].map((td) => td.textContent.trim())));

test('a contra list is added from the menu with its account from the account pick list', async () => {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('[data-name="?MASTER"] tr', { hasText: 'Contra-Account Lists' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  await contraList().waitFor();
  await contraList().locator('[data-name="?INSERT"]').click();
  const form = windowTitled(page, 'New Contra Account List');
  await form.waitFor();
  await form.locator('[data-name="?CAC5:ListID"]').fill('TSTCL');
  await form.locator('[data-name="?CAC5:Description"]').fill('Test contra list');
  await form.locator('[data-name="?LookupCode"]').click();
  const accounts = windowTitled(page, 'Chart of Accounts');
  await accounts.waitFor();
  const row = accounts.locator('[data-name="?LIST"] tbody tr').first();
  const code = (await row.locator('td').first().textContent()).trim();
  await row.click();
  await page.screenshot({ path: path.join(artifacts, 'contra-account-pick.png') });
  await accounts.locator('[data-name="?SELECT"]').click();
  await accounts.waitFor({ state: 'detached' });
  await page.waitForFunction((want) => document.querySelector('[data-name="?CAC5:Code"]').value === want, code);
  await page.screenshot({ path: path.join(artifacts, 'contra-form.png') });
  await form.locator('[data-name="?OK"]').click();
  await form.waitFor({ state: 'detached' });
  await page.waitForFunction(() => [...document.querySelectorAll('[data-name="?LIST"] tbody tr')]
    .some((tr) => tr.cells[0].textContent === 'TSTCL'));
  const cells = await contraList().locator('[data-name="?LIST"] tbody tr', { hasText: 'TSTCL' })
    .locator('td').allTextContents();
  assert.deepEqual(cells.map((t) => t.trim()), ['TSTCL', 'Test contra list', code]);
  await contraList().locator('[data-name="?EXIT"]').click();
  await contraList().waitFor({ state: 'detached' });
});
