// A cash disbursement entered in a real browser: cashbank started on a new database of its
// own, the cash disbursement list opened from the menu, a new disbursement with a supplier line
// entered in the disbursement line form (the supplier picked from its pick list), saved and
// numbered, approved (the demo's one login holds both steps of the type's set: the list gives
// the first, the form's Approval tab the second), posted and printed, the PDF read back.
// Screenshots go to <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { artifacts, enabled, openAtMenu, windowTitled } from './helpers.js';

let session, program, page, folder, origin;

before(async () => {
  session = await openAtMenu('disbursement-lines');
  ({ program, page, folder } = session);
  origin = new URL(program.address).origin;
});

after(async () => {
  if (session) await session.stop();
});

const active = (name) => page.locator(`section.window:not([inert]) [data-name="${name}"]`);

test('a cash disbursement with a supplier line is entered, approved, posted and printed', async () => {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('.tab', { hasText: 'Transactions' }).click();
  await menu.locator('[data-name="?TRANSACTIONS"] tr', { hasText: 'Cash Disbursements' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  const list = windowTitled(page, 'Cash Disbursement');
  await list.waitFor();
  await list.locator('[data-name="?INSERT"]').click();
  const form = windowTitled(page, 'New Cash Disbursement   (New)');
  await form.waitFor();
  await form.locator('[data-name="?TRTYPESTR"]').selectOption({ label: 'Cash disbursement' });
  await enabled(page, '?INSERT');
  await form.locator('[data-name="?INSERT"]').click();

  // The supplier line: the line form opens on its contra-list pick list; a supplier advance
  // list, then the supplier from its pick list.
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
  const row = suppliers.locator('[data-name="?LIST"] tbody tr').first();
  const id = (await row.locator('td').first().textContent()).trim();
  await row.click();
  await page.screenshot({ path: path.join(artifacts, 'disbursement-supplier-pick.png') });
  await suppliers.locator('[data-name="?SELECT"]').click();
  await suppliers.waitFor({ state: 'detached' });
  await page.waitForFunction((want) =>
    document.querySelector('section.window:not([inert]) [data-name="?CAT2:SUPPLIERID"]').value.trim() === want, id);
  await line.locator('[data-name="?CAT2:AMOUNT"]').fill('275000');
  await page.keyboard.press('Tab');
  await line.locator('[data-name="?CAT2:REMARKS"]').fill('Supplier down payment');
  await page.keyboard.press('Tab');
  await line.locator('[data-name="?OK"]').click();
  await line.waitFor({ state: 'detached' });
  await form.locator('[data-name="?LIST"] tbody tr', { hasText: 'AP-ADV' }).waitFor();
  await page.waitForFunction(() =>
    /275,000/.test(document.querySelector('section.window:not([inert]) [data-name="?VSU1:TAMOUNTCA"]').textContent));
  await page.screenshot({ path: path.join(artifacts, 'disbursement-lines-form.png') });
  await form.locator('[data-name="?OK"]').click();
  await form.waitFor({ state: 'detached' });

  // Numbered by its type; the list gives the first approval step.
  const saved = list.locator('[data-name="?LIST"] tbody tr', { hasText: '275,000' });
  await saved.waitFor();
  const number = (await saved.locator('td').nth(7).textContent()).trim();
  assert.match(number, /^CD\d+$/);
  await saved.click();
  await enabled(page, '?APPROVE');
  await list.locator('[data-name="?APPROVE"]').click();
  await saved.click();
  await list.locator('[data-name="?CHANGE"]').click();
  const change = windowTitled(page, `Change/View Cash Disbursement  (${number})`);
  await change.waitFor();
  await change.locator('button.tab', { hasText: 'Approval' }).click();
  await change.locator('[data-name="?LIST:2"] tbody tr').nth(1).click();
  await enabled(page, '?APPROVE');
  await active('?APPROVE').click();
  await change.locator('button.tab', { hasText: 'Approved' }).waitFor();
  await change.locator('[data-name="?OK"]').click();
  await change.waitFor({ state: 'detached' });

  await saved.click();
  await enabled(page, '?POSTED');
  await list.locator('[data-name="?POSTED"]').click();
  const batch = windowTitled(page, 'Determine G/L Batch ID');
  await batch.waitFor();
  await batch.locator('[data-name="?BATCHIDSTR"]').selectOption({ label: 'Demo journal batch' });
  await batch.locator('[data-name="?OK"]').click();
  await batch.waitFor({ state: 'detached' });
  await page.waitForFunction(() =>
    /Unpost/.test(document.querySelector('section.window:not([inert]) [data-name="?POSTED"]').textContent));

  await list.locator('[data-name="?PRINT"]').click();
  const notice = page.locator('#notices a', { hasText: 'CA Cash Disbursement' });
  await notice.waitFor();
  const url = await notice.getAttribute('href');
  const key = await page.evaluate(() => sessionStorage.getItem('cb-key'));
  const res = await fetch(origin + url, { headers: { 'X-CB-Key': key } });
  assert.equal(res.status, 200);
  const file = path.join(folder, 'disbursement.pdf');
  writeFileSync(file, Buffer.from(await res.arrayBuffer()));
  const text = execFileSync('pdftotext', ['-layout', file, '-']).toString().replace(/\s+/g, ' ');
  assert.ok(text.includes(number), text);
  assert.match(text, /Supplier down payment/);
  assert.match(text, /275,000\.00/);
  await page.screenshot({ path: path.join(artifacts, 'disbursement-lines-printed.png') });
  await list.locator('[data-name="?EXIT"]').click();
  await list.waitFor({ state: 'detached' });
});
