// Cash disbursements in a real browser: cashbank started on a new database of its own, the
// cash disbursement list opened from the menu, a new disbursement begun in its header form,
// and the demo's approved disbursement shown in its form, posted into the demo batch from the
// list and printed, the printed PDF read back. Screenshots go to <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { artifacts, enabled, openAtMenu, windowTitled } from './helpers.js';

let session, program, page, folder, origin;

before(async () => {
  session = await openAtMenu('disbursements');
  ({ program, page, folder } = session);
  origin = new URL(program.address).origin;
});

after(async () => {
  if (session) await session.stop();
});

const list = () => windowTitled(page, 'Cash Disbursement');

test('the menu opens the cash disbursement list and its header form', async () => {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('.tab', { hasText: 'Transactions' }).click();
  await menu.locator('[data-name="?TRANSACTIONS"] tr', { hasText: 'Cash Disbursements' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  await list().waitFor();
  await list().locator('[data-name="?LIST"] tr', { hasText: 'Office supplies (' }).waitFor();
  await list().locator('[data-name="?INSERT"]').click();
  const form = windowTitled(page, 'New Cash Disbursement   (New)');
  await form.waitFor();
  await form.locator('[data-name="?TRTYPESTR"]').selectOption({ label: 'Cash disbursement' });
  await enabled(page, '?INSERT');
  // A new voucher without lines is no advance: the employee is not asked for.
  assert.equal(await form.locator('[data-name="?CAT4:EMPLOYEEID"]').isVisible(), false);
  await page.screenshot({ path: path.join(artifacts, 'disbursement-form.png') });
  // The new voucher goes again, with the header written when the form opened.
  await form.locator('[data-name="?CANCEL"]').click();
  const box = page.locator('.messagebox');
  await box.waitFor();
  await box.locator('button[data-button="yes"]').click();
  await form.waitFor({ state: 'detached' });
});

test('the approved demo disbursement is shown locked, posted and printed', async () => {
  const row = list().locator('[data-name="?LIST"] tr', { hasText: 'Office supplies (' });
  await row.click();
  const number = (await row.locator('td').nth(7).textContent()).trim();
  assert.match(number, /^CD/);
  // The demo's one login holds both steps of its set, so the demo approved it.
  await list().locator('[data-name="?CHANGE"]').click();
  const form = windowTitled(page, `Change/View Cash Disbursement  (${number})`);
  await form.waitFor();
  await form.locator('button.tab', { hasText: 'Approved' }).waitFor();
  assert.equal(await form.locator('[data-name="?CAT4:TRDATE"]').isDisabled(), true);
  assert.equal(await form.locator('[data-name="?CAT4:ADVANCE_"]').isDisabled(), true);
  await page.screenshot({ path: path.join(artifacts, 'disbursement-approved.png') });
  await form.locator('[data-name="?CANCEL"]').click();
  await form.waitFor({ state: 'detached' });
  await row.click();
  await enabled(page, '?POSTED');
  await list().locator('[data-name="?POSTED"]').click();
  const batch = windowTitled(page, 'Determine G/L Batch ID');
  await batch.waitFor();
  await batch.locator('[data-name="?BATCHIDSTR"]').selectOption({ label: 'Demo journal batch' });
  await batch.locator('[data-name="?OK"]').click();
  await batch.waitFor({ state: 'detached' });
  await page.waitForFunction(() =>
    /Unpost/.test(document.querySelector('section.window:not([inert]) [data-name="?POSTED"]').textContent));

  await list().locator('[data-name="?PRINT"]').click();
  const notice = page.locator('#notices a', { hasText: 'CA Cash Disbursement' });
  await notice.waitFor();
  const url = await notice.getAttribute('href');
  const key = await page.evaluate(() => sessionStorage.getItem('cb-key'));
  const res = await fetch(origin + url, { headers: { 'X-CB-Key': key } });
  assert.equal(res.status, 200);
  const file = path.join(folder, 'disbursement.pdf');
  writeFileSync(file, Buffer.from(await res.arrayBuffer()));
  const text = execFileSync('pdftotext', ['-layout', file, '-']).toString().replace(/\s+/g, ' ');
  assert.match(text, /CA Cash Disbursement/);
  assert.ok(text.includes(number), text);
  assert.match(text, /Paper and toner/);
  assert.match(text, /750,000\.00/);
  await page.screenshot({ path: path.join(artifacts, 'disbursement-printed.png') });
  await list().locator('[data-name="?EXIT"]').click();
  await list().waitFor({ state: 'detached' });
});
