// Receipt lines in a real browser: cashbank started on a new database of its own, the demo's
// new cash receipt opened from the cash receipt list, and a line added through the line form
// with its customer picked from the customer pick list. Screenshots go to
// <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { artifacts, changeDemoReceipt, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('lines');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

const visible = (name) =>
  page.waitForFunction((n) => {
    const c = document.querySelector(`section.window:not([inert]) [data-name="${n}"]`);
    return c && c.offsetParent !== null;
  }, name);

test('a receipt line is entered with its customer picked from the customer pick list', async () => {
  const { header } = await changeDemoReceipt(page);
  await header.locator('[data-name="?LIST"] tbody tr', { hasText: 'Cash sales' }).waitFor();
  await header.locator('[data-name="?INSERT"]').click();

  const line = windowTitled(page, 'Adding transaction detail');
  await line.waitFor();
  await line.locator('[data-name="?CAT2:LISTID"]').fill('AR');
  await page.keyboard.press('Tab');
  await visible('?CAT2:CUSTOMERID');
  await line.locator('[data-name="?CALLLOOKUP:3"]').click();

  const customers = windowTitled(page, 'Browse Customer Records');
  await customers.waitFor();
  const row = customers.locator('[data-name="?LIST"] tbody tr').first();
  const id = (await row.locator('td').first().textContent()).trim();
  await row.click();
  await page.screenshot({ path: path.join(artifacts, 'lines-customer-pick.png') });
  await customers.locator('[data-name="?SELECT"]').click();
  await customers.waitFor({ state: 'detached' });
  await page.waitForFunction((want) =>
    document.querySelector('section.window:not([inert]) [data-name="?CAT2:CUSTOMERID"]').value.trim() === want, id);

  await line.locator('[data-name="?CAT2:AMOUNT"]').fill('125000');
  await page.keyboard.press('Tab');
  await page.waitForFunction(() =>
    document.querySelector('section.window:not([inert]) [data-name="?CAT2:AMOUNT1"]').value.trim() === '125,000.00');
  await page.screenshot({ path: path.join(artifacts, 'lines-form.png') });
  await line.locator('[data-name="?OK"]').click();
  await line.waitFor({ state: 'detached' });

  // The header's line list shows the new line, and its totals count it.
  const added = header.locator('[data-name="?LIST"] tbody tr', { hasText: 'Customer payments' });
  await added.waitFor();
  const cells = (await added.locator('td').allTextContents()).map((t) => t.trim());
  assert.equal(cells[1], 'AR');
  assert.ok(cells.includes('125,000.00'), cells.join('|'));
  await page.waitForFunction(() =>
    document.querySelector('section.window:not([inert]) [data-name="?VSU1:TAMOUNTCA"]').textContent.trim() === '1,625,000.00');
  await page.screenshot({ path: path.join(artifacts, 'lines-header.png') });
});
