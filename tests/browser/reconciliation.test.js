// Bank reconciliation in a real browser: cashbank started on a new database of its own, the
// workspace of the demo's BCA account opened from the menu, a bank date given to one bank
// transaction, a statement line entered for the next one, the two ticked and matched, and the
// match undone again from the Reconciled tab through the unmatch window. Screenshots go to
// <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { artifacts, enabled, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('reconciliation');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

const today = () => {
  const d = new Date();
  const two = (n) => String(n).padStart(2, '0');
  return `${two(d.getDate())}-${two(d.getMonth() + 1)}-${d.getFullYear()}`;
};
const rows = (win, list) => win.locator(`[data-name="${list}"] tbody tr`);

test('a bank date, a statement line matched with a transaction, then unmatched', async () => {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('.tab', { hasText: 'Transactions' }).click();
  await menu.locator('[data-name="?TRANSACTIONS"] tr', { hasText: 'Bank Reconciliation' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  const accounts = windowTitled(page, 'Bank Accounts to Reconciled');
  await accounts.waitFor();
  await rows(accounts, '?LIST').filter({ hasText: '1111.01' }).click();
  await accounts.locator('[data-name="?RECONCILIATION"]').click();
  const ws = windowTitled(page, 'Reconcile Transactions');
  await ws.waitFor();
  const bank = rows(ws, '?LIST:2');
  await bank.first().waitFor();
  const before = await bank.count();
  assert.ok(before >= 2, `the demo's bank has ${before} open transactions`);

  // The first transaction gets today's date as its bank date and leaves the tab.
  const first = (await bank.first().textContent()).match(/BR\d+|BD\d+/)[0];
  await bank.first().click();
  await ws.locator('[data-name="?LOC:DATE"]').fill(today());
  await page.keyboard.press('Tab');
  await enabled(page, '?SAVE');
  await ws.locator('[data-name="?SAVE"]').click();
  await bank.filter({ hasText: first }).waitFor({ state: 'detached' });

  // A statement line of the next transaction's amount, on its side.
  const next = bank.first();
  const number = (await next.textContent()).match(/BR\d+|BD\d+/)[0];
  const cells = await next.locator('td').allTextContents();
  const debit = cells[7].trim(), credit = cells[8].trim();
  const receipt = debit !== '' && debit !== '0.00';
  await ws.locator('[data-name="?INSERT"]').click();
  const line = windowTitled(page, 'Record Will Be Added');
  await line.waitFor();
  if (!receipt) await line.locator('[data-name="?BankType:Disbursement"]').click();
  await line.locator('[data-name="?CR2:BankDate"]').fill(today());
  await line.locator('[data-name="?CR2:Remark1"]').fill('web statement line');
  await line.locator('[data-name="?LOC:Amount"]').fill((receipt ? debit : credit).replace(/,/g, ''));
  await page.keyboard.press('Tab');
  await line.locator('[data-name="?OK"]').click();
  await line.waitFor({ state: 'detached' });

  // Both ticked, balanced, matched: they leave the Unreconciled tab.
  const statement = rows(ws, '?LIST').filter({ hasText: 'web statement line' });
  const ticked = (row) => row.locator('.cell-icon[data-icon-name="~yes3.ico"]').waitFor();
  // Each row chosen first: the window's answer to a new row redraws the list, and a double
  // click must land on the row as drawn.
  const tick = async (row) => {
    await row.click();
    await row.and(page.locator('tr.selected')).waitFor();
    await row.dblclick();
    await ticked(row);
  };
  await tick(statement);
  await tick(bank.filter({ hasText: number }));
  await enabled(page, '?MATCH');
  await page.screenshot({ path: path.join(artifacts, 'reconciliation-ticked.png') });
  await ws.locator('[data-name="?MATCH"]').click();
  await bank.filter({ hasText: number }).waitFor({ state: 'detached' });
  await statement.waitFor({ state: 'detached' });

  // On the Reconciled tab the match is chosen and undone.
  await ws.locator('.tab', { hasText: /^\s*Reconciled\s*$/ }).click();
  await bank.filter({ hasText: number }).dblclick();
  await enabled(page, '?UNMATCH');
  await ws.locator('[data-name="?UNMATCH"]').click();
  const unmatch = windowTitled(page, 'Unmatch Transaction');
  await unmatch.waitFor();
  await rows(unmatch, '?LIST').filter({ hasText: 'web statement line' }).waitFor();
  await page.screenshot({ path: path.join(artifacts, 'reconciliation-unmatch.png') });
  await unmatch.locator('[data-name="?UNMATCH"]').click();
  await unmatch.waitFor({ state: 'detached' });
  await ws.locator('.tab', { hasText: /^\s*Unreconciled\s*$/ }).click();
  await bank.filter({ hasText: number }).waitFor();
  await rows(ws, '?LIST').filter({ hasText: 'web statement line' }).waitFor();
  await ws.locator('[data-name="?EXIT"]').click();
  await ws.waitFor({ state: 'detached' });
  await accounts.locator('[data-name="?EXIT"]').click();
  await accounts.waitFor({ state: 'detached' });
});
