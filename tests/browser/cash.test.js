// Cash and bank accounts in a real browser: cashbank started on a new database of its own,
// the account list opened from the menu, a bank account changed in its form (its bank chosen
// from the bank drop list) and saved, and the account shown in the bank-account list.
// Screenshots go to <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import path from 'node:path';
import { artifacts, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('cash');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

const openFromMenu = async (entry) => {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('button.tab', { hasText: 'Setup' }).click();
  await menu.locator('[data-name="?SETUP"] td').filter({ hasText: new RegExp(`^\\s*${entry}\\s*$`) }).first().click();
  await menu.locator('[data-name="?OPEN"]').click();
};

test('a bank account takes its bank from the drop list and shows in the bank-account list', async () => {
  await openFromMenu('Cash and Bank Accounts');
  const list = windowTitled(page, 'Cash/Bank Accounts');
  await list.waitFor();
  const row = list.locator('[data-name="?LIST"] tbody tr', { hasText: '1111.01' });
  await row.waitFor();
  await row.click();
  await list.locator('[data-name="?CHANGE"]').click();
  const form = windowTitled(page, 'Change/View Cash/Bank Account');
  await form.waitFor();
  await form.locator('[data-name="?BankDrop"]').selectOption({ label: 'Citibank N.A.' });
  await form.locator('button.tab', { hasText: 'Bank Info' }).click();
  await form.locator('[data-name="?CAC3:BankDescription"]').fill('Citibank Jakarta Branch');
  await page.keyboard.press('Tab');
  await page.screenshot({ path: path.join(artifacts, 'cash-account-form.png') });
  await form.locator('[data-name="?OK"]').click();
  await form.waitFor({ state: 'detached' });
  await list.locator('[data-name="?EXIT"]').click();
  await list.waitFor({ state: 'detached' });

  await openFromMenu('Bank Accounts');
  const banks = windowTitled(page, 'Cash/Bank Accounts');
  await banks.waitFor();
  await page.waitForFunction(() =>
    [...document.querySelectorAll('section.window:not([inert]) [data-name="?LIST"] tbody td')]
      .some((td) => td.textContent.trim() === 'Citibank Jakarta Branch'));
  await page.screenshot({ path: path.join(artifacts, 'cash-bank-accounts.png') });
  await banks.locator('[data-name="?EXIT"]').click();
  await banks.waitFor({ state: 'detached' });
});
