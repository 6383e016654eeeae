// Cash receipts in a real browser: cashbank started on a new database of its own, the cash
// receipt list opened from the menu, the demo's new receipt approved, posted into the demo
// batch and printed, and the printed PDF read back. Screenshots go to <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { artifacts, enabled, openAtMenu, windowTitled } from './helpers.js';

let session, program, page, folder, origin;

before(async () => {
  session = await openAtMenu('receipts');
  ({ program, page, folder } = session);
  origin = new URL(program.address).origin;
});

after(async () => {
  if (session) await session.stop();
});

const receipts = () => windowTitled(page, 'Cash Receipt');

test('the menu opens the cash receipt list with the demo receipts', async () => {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('.tab', { hasText: 'Transactions' }).click();
  await menu.locator('[data-name="?TRANSACTIONS"] tr', { hasText: 'Cash Receipts' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  await receipts().waitFor();
  await receipts().locator('[data-name="?LIST"] tr', { hasText: 'Cash sales of the week' }).waitFor();
  await receipts().locator('[data-name="?LIST"] tr', { hasText: 'Market sales' }).waitFor();
  await page.screenshot({ path: path.join(artifacts, 'receipts-list.png') });
});

test('a new receipt is approved, posted into the demo batch and printed', async () => {
  const row = receipts().locator('[data-name="?LIST"] tr', { hasText: 'Cash sales of the week' });
  await row.click();
  await enabled(page, '?APPROVE');
  await receipts().locator('[data-name="?APPROVE"]').click();
  await enabled(page, '?POSTED');
  await receipts().locator('[data-name="?POSTED"]').click();
  const batch = windowTitled(page, 'Determine G/L Batch ID');
  await batch.waitFor();
  await batch.locator('[data-name="?BATCHIDSTR"]').selectOption({ label: 'Demo journal batch' });
  await page.screenshot({ path: path.join(artifacts, 'receipts-posting.png') });
  await batch.locator('[data-name="?OK"]').click();
  await batch.waitFor({ state: 'detached' });
  await page.waitForFunction(() =>
    /Unpost/.test(document.querySelector('section.window:not([inert]) [data-name="?POSTED"]').textContent));
  const number = (await row.locator('td').nth(7).textContent()).trim();
  assert.match(number, /^CR\d+$/);

  await receipts().locator('[data-name="?PRINT"]').click();
  const notice = page.locator('#notices a', { hasText: 'CA Cash Receipt' });
  await notice.waitFor();
  const url = await notice.getAttribute('href');
  const key = await page.evaluate(() => sessionStorage.getItem('cb-key'));
  const res = await fetch(origin + url, { headers: { 'X-CB-Key': key } });
  assert.equal(res.status, 200);
  const file = path.join(folder, 'receipt.pdf');
  writeFileSync(file, Buffer.from(await res.arrayBuffer()));
  const text = execFileSync('pdftotext', ['-layout', file, '-']).toString().replace(/\s+/g, ' ');
  assert.match(text, /CA Cash Receipt/);
  assert.ok(text.includes(number), text);
  assert.match(text, /Counter sales/);
  assert.match(text, /1,500,000\.00/);
  await page.waitForFunction(() =>
    /Reprint/.test(document.querySelector('section.window:not([inert]) [data-name="?PRINT"]').textContent));
  await page.screenshot({ path: path.join(artifacts, 'receipts-printed.png') });
  await receipts().locator('[data-name="?EXIT"]').click();
  await receipts().waitFor({ state: 'detached' });
});
