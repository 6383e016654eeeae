// A pick list only picks: in a real browser, the Delete and Insert keys in the employee pick
// list of a new cash advance receipt ask nothing and remove nothing; the list opened again
// shows the same employees.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { artifacts, enabled, newCashReceipt, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('pick-lists');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

const employeeRows = (list) => list.locator('[data-name="?LIST"] tbody tr');

async function openEmployeePick(form) {
  await form.locator('[data-name="?CALLLOOKUP"]').click();
  const list = windowTitled(page, 'Browse Employee Records...');
  await list.waitFor();
  await employeeRows(list).first().waitFor();
  return list;
}

test('the Delete key in the employee pick list removes nothing', async () => {
  const { form } = await newCashReceipt(page);
  // An advance names its employee: the lookup shows once Advance is ticked.
  await enabled(page, '?CAT4:ADVANCE_');
  await form.locator('[data-name="?CAT4:ADVANCE_"]').click();
  await form.locator('[data-name="?CALLLOOKUP"]').waitFor();
  await enabled(page, '?CALLLOOKUP');

  let list = await openEmployeePick(form);
  const before = await employeeRows(list).allTextContents();
  assert.ok(before.length > 0);
  await employeeRows(list).first().click();
  for (const key of ['Delete', 'Insert', 'Delete']) await page.keyboard.press(key);
  // No question came up and the list is the one the user works in, with every row.
  await enabled(page, '?EXIT');
  assert.equal(await page.locator('section.window:not([inert]) h2.title').first().textContent(),
               'Browse Employee Records...');
  assert.deepEqual(await employeeRows(list).allTextContents(), before);
  await page.screenshot({ path: path.join(artifacts, 'pick-list-after-delete-key.png') });
  await list.locator('[data-name="?EXIT"]').click();
  await list.waitFor({ state: 'detached' });

  // Opened again, the list still shows every employee.
  list = await openEmployeePick(form);
  assert.deepEqual(await employeeRows(list).allTextContents(), before);
  await list.locator('[data-name="?EXIT"]').click();
  await list.waitFor({ state: 'detached' });
});
