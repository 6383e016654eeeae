// The cash and bank book in a real browser: cashbank started on a new database of its own, the
// book opened from the menu's Reports tab, the demo's cash account's detail, the voucher of its
// office supplies and that line's cost centres; then check status with the received checks and
// one check's history. Screenshots go to <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { artifacts, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('books');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

const rows = (win, list) => win.locator(`[data-name="${list}"] tbody tr`);

async function openReport(entry) {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('.tab', { hasText: 'Reports' }).click();
  await menu.locator('[data-name="?REPORTS"] tr', { hasText: entry }).click();
  await menu.locator('[data-name="?OPEN"]').click();
}

test('the book, an account, a voucher and its line\'s cost centres', async () => {
  await openReport('Cash and Bank Book');
  const book = windowTitled(page, 'Cash & Bank Book for Period');
  await book.waitFor();
  const cash = rows(book, '?LIST').filter({ hasText: '1101.01' });
  await cash.first().waitFor();
  await cash.first().click();
  await cash.first().dblclick();

  const detail = windowTitled(page, 'Browse Cash & Bank Book Records...');
  await detail.waitFor();
  await rows(detail, '?LIST').first().waitFor();
  // The office supplies' voucher, found by the header remarks that follow the row.
  const remarks = detail.locator('[data-name="?LOC:Remarks"]');
  let found = false;
  const count = await rows(detail, '?LIST').count();
  for (let i = 0; i < count && !found; i++) {
    await rows(detail, '?LIST').nth(i).click();
    // The remarks follow the highlighted row once the program has answered the click.
    await page.waitForTimeout(400);
    found = /Office supplies \(in approval\)/.test(await remarks.textContent() || await remarks.inputValue().catch(() => ''));
  }
  assert.ok(found, 'the office supplies voucher is in the cash account\'s book');
  await detail.locator('[data-name="?VOUCHER"]').click();

  const voucher = windowTitled(page, 'Update File');
  await voucher.waitFor();
  await rows(voucher, '?LIST').first().click();
  await voucher.locator('[data-name="?COSTCENTER"]:not([disabled])').waitFor();
  await page.screenshot({ path: path.join(artifacts, 'books-voucher.png') });
  await voucher.locator('[data-name="?COSTCENTER"]').click();

  const split = windowTitled(page, 'Cost Center Allocation');
  await split.waitFor();
  await rows(split, '?List').first().waitFor();
  assert.match(await split.locator('[data-name="?List"]').textContent(), /ADM/);
  await split.locator('[data-name="?EXIT"]').click();
  await split.waitFor({ state: 'detached' });
  await voucher.locator('[data-name="?EXIT"]').click();
  await voucher.waitFor({ state: 'detached' });
  await detail.locator('[data-name="?EXIT"]').click();
  await detail.waitFor({ state: 'detached' });
  await book.locator('[data-name="?EXIT"]').click();
  await book.waitFor({ state: 'detached' });
});

test('check status of the received checks and one check\'s history', async () => {
  await openReport('Check Status');
  const status = windowTitled(page, 'All Checks');
  await status.waitFor();
  await status.locator('.tab', { hasText: 'IN' }).click();
  const check = rows(status, '?LIST').filter({ hasText: 'BG-100001' });
  await check.waitFor();
  await check.click();
  await status.locator('[data-name="?HISTORY"]:not([disabled])').waitFor();
  await status.locator('[data-name="?HISTORY"]').click();
  const history = windowTitled(page, 'Check Transaction History');
  await history.waitFor();
  await rows(history, '?LIST').first().waitFor();
  await page.screenshot({ path: path.join(artifacts, 'books-check-history.png') });
  await history.locator('[data-name="?EXIT"]').click();
  await history.waitFor({ state: 'detached' });
  await status.locator('[data-name="?EXIT"]').click();
  await status.waitFor({ state: 'detached' });
});
