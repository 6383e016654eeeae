// The check book in a real browser: cashbank started on a new database of its own, the bank
// account list opened from the menu, the highlighted account's check book opened from it, a
// run of numbers registered for that account with the run window (the account picked from the
// bank-account pick list), and one of the new numbers voided with a reason. Screenshots go to
// <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { artifacts, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('checkbook');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

const box = () => page.locator('.messagebox');
const rowOf = (win, number) => win.locator('[data-name="?LIST"] tbody tr', { hasText: number });

test('a run of check numbers is created for a bank account and one of them is voided', async () => {
  // The bank accounts, from the menu; the first one's check book.
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('button.tab', { hasText: 'Setup' }).click();
  await menu.locator('[data-name="?SETUP"] td').filter({ hasText: /^\s*Bank Accounts\s*$/ }).first().click();
  await menu.locator('[data-name="?OPEN"]').click();
  const accounts = windowTitled(page, 'Cash/Bank Accounts');
  await accounts.waitFor();
  await accounts.locator('[data-name="?LIST"] tbody tr').first().click();
  await accounts.locator('[data-name="?CheckBook"]').click();
  const book = windowTitled(page, 'Check Book');
  await book.waitFor();

  // A run of three numbers, the account picked from the pick list.
  await book.locator('[data-name="?CreateCheck"]').click();
  const run = windowTitled(page, 'Create Check Process');
  await run.waitFor();
  await run.locator('[data-name="?LookupAccount"]').click();
  const pick = windowTitled(page, 'Select Bank Accounts');
  await pick.waitFor();
  await pick.locator('[data-name="?LIST"] tbody tr').first().dblclick();
  await pick.waitFor({ state: 'detached' });
  await page.waitForFunction(() =>
    [...document.querySelectorAll('section.window:not([inert]) [data-name="?LOC:BankInfo"]')]
      .some((e) => e.textContent.includes(' - ')));
  await run.locator('[data-name="?LOC:Prefix"]').fill('WEB');
  await run.locator('[data-name="?LOC:StartNo"]').fill('1');
  await run.locator('[data-name="?LOC:EndNo"]').fill('3');
  await run.locator('[data-name="?LOC:CounterLength"]').fill('4');
  await page.keyboard.press('Tab');
  await page.screenshot({ path: path.join(artifacts, 'checkbook-run.png') });
  await run.locator('[data-name="?OK"]').click();
  await box().waitFor();
  assert.match(await box().textContent(), /Create Check Success\./);
  await box().locator('button[data-button="ok"]').click();
  await run.waitFor({ state: 'detached' });
  for (const number of ['WEB0001', 'WEB0002', 'WEB0003']) await rowOf(book, number).waitFor();

  // The second number voided with its reason; the list then shows it void.
  await rowOf(book, 'WEB0002').click();
  await book.locator('[data-name="?Void"]').click();
  const form = windowTitled(page, 'Changing a Check');
  await form.waitFor();
  await form.locator('[data-name="?CCB:Remarks"]').fill('Spoiled while printing');
  await page.keyboard.press('Tab');
  await form.locator('[data-name="?OK"]').click();
  await form.waitFor({ state: 'detached' });
  await rowOf(book, 'WEB0002').locator('.cell-icon[data-icon-name="~wizcncl.ico"]').waitFor();
  assert.equal(await rowOf(book, 'WEB0001').locator('.cell-icon[data-icon-name="~wizcncl.ico"]').count(), 0);
  await page.screenshot({ path: path.join(artifacts, 'checkbook-void.png') });
  await book.locator('[data-name="?EXIT"]').click();
  await book.waitFor({ state: 'detached' });
  await accounts.locator('[data-name="?EXIT"]').click();
  await accounts.waitFor({ state: 'detached' });
});
