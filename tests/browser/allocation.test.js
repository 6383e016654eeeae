// Payment allocation in a real browser: cashbank started on a new database of its own,
// allocation-copy mode switched on in the module defaults, the line of the demo's cash receipt
// "Cash sales of the week" made a payment of customer C001 (the customer payments list) and
// allocated on its Payment Allocation tab to two of the customer's schedules; the line's amount
// becomes their sum, and Invoices Paid of the header form shows both. Screenshots go to
// <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { artifacts, changeDemoReceipt, enabled, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('allocation');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

const sql = (statement) =>
  execFileSync('sqlite3', ['-cmd', '.timeout 5000', session.database, statement]).toString().trim();

const demoLine = "SiteID COLLATE BINARY = 'JKT' AND CATRSys = 1 AND CA_DetSys = 1";

// Row `row` of the pick list the tab's lookup opens chosen, then saved.
async function allocate(line, row) {
  await line.locator('[data-name="?CALLLOOKUP:2"]').click();
  const pick = windowTitled(page, 'Browse Invoice to Pay Records...');
  await pick.waitFor();
  await pick.locator('[data-name="?LIST"] tbody tr').nth(row).click();
  await pick.locator('[data-name="?SELECT"]').click();
  await pick.waitFor({ state: 'detached' });
  await enabled(page, '?SAVE');
  await line.locator('[data-name="?SAVE"]').click();
}

test('a customer line allocated on its tab in copy mode, then seen in Invoices Paid', async () => {
  // Allocation-copy mode, from the module defaults.
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('.tab', { hasText: 'Setup' }).click();
  await menu.locator('[data-name="?SETUP"] tr', { hasText: /^\s*Module Defaults\s*$/ }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  const defaults = page.locator('section.window', { has: page.locator('[data-name="?GLO:CACOPYALLOCATION"]') });
  await defaults.waitFor();
  await defaults.locator('[data-name="?GLO:CACOPYALLOCATION"]').check();
  await defaults.locator('[data-name="?OK"]').click();
  await defaults.waitFor({ state: 'detached' });

  const { header } = await changeDemoReceipt(page);
  await header.locator('[data-name="?LIST"] tbody tr', { hasText: 'Counter sales' }).click();
  await enabled(page, '?CHANGE');
  await header.locator('[data-name="?CHANGE"]').click();
  const line = windowTitled(page, 'Changing transaction detail');
  await line.waitFor();
  // The line becomes C001's payment: the customer payments list, then the customer.
  await line.locator('[data-name="?CAT2:LISTID"]').fill('AR');
  await page.keyboard.press('Tab');
  await enabled(page, '?CAT2:CUSTOMERID');
  await line.locator('[data-name="?CAT2:CUSTOMERID"]').fill('C001');
  await page.keyboard.press('Tab');
  await line.locator('.tab', { hasText: 'Payment Allocation' }).click();
  // The customer's first open schedule, then the first of those left: in copy mode each is
  // taken whole, and the line's amount is the sum of its allocations after each Save.
  const shown = () => page.evaluate(() =>
    document.querySelector('section.window:not([inert]) [data-name="?CAT2:AMOUNT"]').value.trim());
  const allocated = () => Number(sql("SELECT CAST(coalesce(sum(Amount), 0) AS INTEGER) FROM " +
                                     `RPPMTALLOCATION WHERE ${demoLine}`));
  const money = (n) => n.toLocaleString('en-US', { minimumFractionDigits: 2 });
  await allocate(line, 0);
  await page.waitForFunction((before) =>
    document.querySelector('section.window:not([inert]) [data-name="?CAT2:AMOUNT"]').value.trim() !== before,
    '1,500,000.00');
  const first = allocated();
  assert.equal(await shown(), money(first));
  await allocate(line, 0);
  await page.waitForFunction((before) =>
    document.querySelector('section.window:not([inert]) [data-name="?CAT2:AMOUNT"]').value.trim() !== before,
    money(first));
  const total = allocated();
  assert.ok(total > first);
  assert.equal(await shown(), money(total));
  await page.screenshot({ path: path.join(artifacts, 'allocation-tab.png') });
  await line.locator('[data-name="?OK"]').click();
  await line.waitFor({ state: 'detached' });

  // Stored: the line's amounts in every currency are its allocations' sum, on two schedules.
  assert.equal(sql(`SELECT CAST(Amount AS INTEGER), CAST(AmountCA AS INTEGER), CAST(Amount1 AS INTEGER) FROM CATRDTL WHERE ${demoLine}`),
               `${total}|${total}|${total}`);
  assert.equal(sql(`SELECT count(DISTINCT SchSys || '/' || SchNo_) FROM RPPMTALLOCATION WHERE ${demoLine}`), '2');

  // Invoices Paid of the line, from the header form: the line allocates now.
  await enabled(page, '?PMT_ALLOCATION');
  await header.locator('[data-name="?PMT_ALLOCATION"]').click();
  const paid = windowTitled(page, 'Invoices Paid');
  await paid.waitFor();
  const rows = paid.locator('[data-name="?LIST"] tbody tr');
  assert.equal(await rows.count(), 2);
  assert.match(await rows.nth(0).textContent(), /INV-\d+/);
  assert.equal((await paid.locator('[data-name="?LOC:TOTAL_ALOKASI"]').textContent()).trim(), money(total));
  await page.screenshot({ path: path.join(artifacts, 'allocation-invoices-paid.png') });
  await paid.locator('[data-name="?EXIT"]').click();
  await paid.waitFor({ state: 'detached' });
});
