// Single-entry receipts of customer checks in a real browser: cashbank on a new demo database
// whose suite setup is switched to single entry; the user's ten lists and the single-entry
// box set in the module defaults window; Receive Checks from the menu opens the single-entry
// list; a new receipt of PT Maju Jaya with a check on line 1 and amounts on lines 1 and 8 is
// saved, approved and posted. Screenshots go to <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { artifacts, enabled, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('single-entry-checks');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

const sql = (statement) =>
  execFileSync('sqlite3', ['-cmd', '.timeout 5000', session.database, statement]).toString().trim();
const top = () => page.locator('section.window:not([inert])').last();
const caption = (name, pattern) =>
  page.waitForFunction(([n, p]) => {
    const b = document.querySelector(`section.window:not([inert]) [data-name="${n}"]`);
    return b && new RegExp(p).test(b.textContent);
  }, [name, pattern]);

test('a single-entry receipt with a check on line 1 is entered, approved and posted', async () => {
  sql("UPDATE QYSETUP SET Column_5 = '2' WHERE ID = 1");
  sql("UPDATE CACONTRAACCLIST SET PmtAlloc_ = 0 WHERE ListID LIKE 'SE-%'");
  const menu = windowTitled(page, 'Cash and Bank');

  // The user's defaults: single entry, and the ten lists of the demo.
  await menu.locator('.tab', { hasText: 'Setup' }).click();
  await menu.locator('[data-name="?SETUP"] tr', { hasText: /^\s*Module Defaults\s*$/ }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  const defaults = page.locator('section.window', { has: page.locator('[data-name="?GLO:RECEIVECHECK"]') });
  await defaults.waitFor();
  await defaults.locator('[data-name="?GLO:RECEIVECHECK"]').check();
  await defaults.locator('.tab', { hasText: 'List ID for Receive Check' }).click();
  const lists = ['SE-AR1', 'SE-AR2', 'SE-AR3', 'SE-AR4', 'SE-AR5', 'SE-AR6', 'SE-AR7',
    'SE-CASH', 'SE-BANK', 'SE-ROUND'];
  for (const [i, list] of lists.entries()) {
    await defaults.locator(`[data-name="?GLO:LISTID${i + 1}"]`).fill(list);
    await page.keyboard.press('Tab');
  }
  await defaults.locator('[data-name="?OK"]').click();
  await defaults.waitFor({ state: 'detached' });

  // Receive Checks now opens the single-entry list: no Ccy or Amount column.
  await menu.locator('.tab', { hasText: 'Transactions' }).click();
  await menu.locator('[data-name="?TRANSACTIONS"] tr', { hasText: 'Receive Checks' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  const vouchers = windowTitled(page, 'Receive Checks');
  await vouchers.waitFor();
  const headers = await vouchers.locator('[data-name="?LIST"] th').allTextContents();
  assert.ok(!headers.some((h) => h.trim() === 'Amount'), headers.join('|'));
  await vouchers.locator('[data-name="?INSERT"]').click();

  const form = windowTitled(page, 'New Receive Checks');
  await form.waitFor();
  await form.locator('[data-name="?TRTYPESTR"]').selectOption({ label: 'Receive checks' });
  await form.locator('[data-name="?CAT4:HDRREMARKS"]').fill('C001');
  await page.keyboard.press('Tab');
  await enabled(page, '?CL1');
  assert.equal(await form.locator('[data-name="?LOC:LISTID1"]').textContent().then((t) => t.trim()), 'SE-AR1');

  // Line 1: 1,000,000; line 8: 50,000 of cash beside the check.
  for (const [line, amount] of [[1, '1050000'], [8, '50000']]) {
    await form.locator(`[data-name="?CL${line}"]`).click();
    const detail = windowTitled(page, 'Changing transaction detail');
    await detail.waitFor();
    await detail.locator('[data-name="?CAT2:AMOUNT"]').fill(amount);
    await page.keyboard.press('Tab');
    await detail.locator('[data-name="?OK"]').click();
    await detail.waitFor({ state: 'detached' });
  }
  // The check of 1,000,000 on line 1.
  await enabled(page, '?CHECKS');
  await form.locator('[data-name="?CHECKS"]').click();
  const checks = windowTitled(page, 'Browse Checks Records');
  await checks.waitFor();
  await checks.locator('[data-name="?INSERT"]').click();
  const check = top();
  await check.locator('[data-name="?NEWGIRO"]').fill('BG-555001');
  await page.keyboard.press('Tab');
  await check.locator('[data-name="?BANKACCSTR"]').selectOption({ index: 0 });
  await check.locator('[data-name="?LOC:BANKIDFROMCABANKS"]').fill('BNI');
  await page.keyboard.press('Tab');
  await check.locator('[data-name="?CAC4:AMOUNT"]').fill('1000000');
  await page.keyboard.press('Tab');
  await check.locator('[data-name="?OK"]').click();
  await checks.locator('[data-name="?LIST"] tr', { hasText: 'BG-555001' }).waitFor();
  await checks.locator('[data-name="?EXIT"]').click();
  await checks.waitFor({ state: 'detached' });
  await form.locator('[data-name="?OK"]').click();
  await form.waitFor({ state: 'detached' });

  // (The program's text collation is not the shell's: the columns are compared as expressions.)
  const number = sql("SELECT TrNo FROM CATRHDR WHERE HdrRemarks || '' = 'C001' AND " +
    "DocType || '' = '5' ORDER BY CATRSys DESC LIMIT 1");
  assert.match(number, /^RC/);
  const row = vouchers.locator('[data-name="?LIST"] tr', { hasText: number });
  await row.click();
  await enabled(page, '?APPROVE');
  await vouchers.locator('[data-name="?APPROVE"]').click();
  await enabled(page, '?POSTED');
  await caption('?POSTED', '^(?!.*Unpost).*Post');
  await vouchers.locator('[data-name="?POSTED"]').click();
  const batch = windowTitled(page, 'Determine G/L Batch ID');
  await batch.waitFor();
  await batch.locator('[data-name="?BATCHIDSTR"]').selectOption({ label: 'Demo journal batch' });
  await batch.locator('[data-name="?OK"]').click();
  await batch.waitFor({ state: 'detached' });
  await caption('?POSTED', 'Unpost');
  await page.screenshot({ path: path.join(artifacts, 'single-entry-checks-posted.png') });
  assert.equal(sql(`SELECT Approved || Posted FROM CATRHDR WHERE TrNo || '' = '${number}'`), '11');
  await vouchers.locator('[data-name="?EXIT"]').click();
  await vouchers.waitFor({ state: 'detached' });
});
