// System-generated vouchers in a real browser: cashbank started on a new database of its own,
// the system-generated voucher list opened from the menu, the demo's new system bank receipt
// opened in its form, its bank date given on the Remarks tab and saved, the form opened again
// on the saved date, and the voucher printed from the list, the printed PDF read back.
// Screenshots go to <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { artifacts, enabled, openAtMenu, windowTitled } from './helpers.js';

let session, program, page, folder, origin;

before(async () => {
  session = await openAtMenu('system-generated');
  ({ program, page, folder } = session);
  origin = new URL(program.address).origin;
});

after(async () => {
  if (session) await session.stop();
});

const list = () => windowTitled(page, 'System Generated Transaction');
const remarks = 'Direct debit of INV-0001 (system)';

// Today as the date entries show it, day-month-year.
function today() {
  const d = new Date();
  const two = (n) => String(n).padStart(2, '0');
  return `${two(d.getDate())}-${two(d.getMonth() + 1)}-${d.getFullYear()}`;
}

async function openForm(number) {
  await list().locator('[data-name="?LIST"] tr', { hasText: remarks }).click();
  await enabled(page, '?CHANGE');
  await list().locator('[data-name="?CHANGE"]').click();
  const form = windowTitled(page, `Change/View Bank Receipt (${number})`);
  await form.waitFor();
  await form.locator('button.tab', { hasText: 'Remarks' }).click();
  return form;
}

test('a system voucher gets its bank date in its form and is printed from the list', async () => {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('.tab', { hasText: 'Transactions' }).click();
  await menu.locator('[data-name="?TRANSACTIONS"] tr', { hasText: 'System-Generated Vouchers' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  const row = list().locator('[data-name="?LIST"] tr', { hasText: remarks });
  await row.waitFor();
  const cells = (await row.locator('td').allTextContents()).map((t) => t.trim());
  const number = cells.find((t) => t.startsWith('SBR'));
  assert.ok(number, cells.join('|'));

  // Only the bank date and the couple number can be changed; OK saves them.
  let form = await openForm(number);
  assert.equal(await form.locator('[data-name="?CAT4:HDRREMARKS"]').isDisabled(), true);
  const date = form.locator('[data-name="?CAT4:BANKDATE"]');
  assert.equal(await date.isEditable(), true);
  await date.fill(today());
  await date.press('Tab');
  await page.screenshot({ path: path.join(artifacts, 'system-generated-bank-date.png') });
  await form.locator('[data-name="?OK"]').click();
  await form.waitFor({ state: 'detached' });

  // Opened again, the form shows the saved date.
  form = await openForm(number);
  assert.equal(await form.locator('[data-name="?CAT4:BANKDATE"]').inputValue(), today());
  await form.locator('[data-name="?CANCEL"]').click();
  await form.waitFor({ state: 'detached' });

  await row.click();
  await enabled(page, '?PRINT');
  await list().locator('[data-name="?PRINT"]').click();
  const notice = page.locator('#notices a', { hasText: 'CA System Generated' });
  await notice.waitFor();
  const url = await notice.getAttribute('href');
  const key = await page.evaluate(() => sessionStorage.getItem('cb-key'));
  const res = await fetch(origin + url, { headers: { 'X-CB-Key': key } });
  assert.equal(res.status, 200);
  const file = path.join(folder, 'system-generated.pdf');
  writeFileSync(file, Buffer.from(await res.arrayBuffer()));
  const text = execFileSync('pdftotext', ['-layout', file, '-']).toString().replace(/\s+/g, ' ');
  assert.ok(text.includes(number), text);
  assert.match(text, /Collected by direct debit/);
  assert.match(text, /5,000,000\.00/);
  await page.screenshot({ path: path.join(artifacts, 'system-generated-printed.png') });
  await list().locator('[data-name="?EXIT"]').click();
  await list().waitFor({ state: 'detached' });
});
