// Transaction types in a real browser: cashbank started on a new database of its own, the
// transaction-type list opened from the menu, a new type added through its form (its approval
// set picked with the approval-set list's popup menu; its creator becomes its one user), and the type's counter row shown and corrected in the numbering
// windows after another workstation took a number. Screenshots go to <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { artifacts, build, openAtMenu, windowTitled } from './helpers.js';

const takerPath = path.join(build, 'tests', 'numbering_taker');

let session, page, database;

before(async () => {
  assert.ok(existsSync(takerPath), `the numbering helper is missing: ${takerPath}`);
  session = await openAtMenu('types');
  ({ page, database } = session);
});

after(async () => {
  if (session) await session.stop();
});

const typeList = () => windowTitled(page, 'Transaction Type');
const cells = (win, list) =>
  win.locator(`[data-name="${list}"] tbody tr`).evaluateAll((trs) =>
    trs.map((tr) => [...tr.querySelectorAll('td')].map((td) => td.textContent.trim())));

test('the menu opens the transaction-type list', async () => {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('[data-name="?MASTER"] tr', { hasText: 'Transaction Types' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  await typeList().waitFor();
  await page.waitForFunction(() =>
    [...document.querySelectorAll('[data-name="?LIST"] tbody tr')].some((tr) => tr.cells[0].textContent === 'CR'));
  await page.screenshot({ path: path.join(artifacts, 'types-list.png') });
});

test('a new type is stored with its creator as its one user', async () => {
  await typeList().locator('[data-name="?INSERT"]').click();
  const form = windowTitled(page, 'New Transaction Type');
  await form.waitFor();
  assert.equal(await form.locator('[data-name="?CAT:CL"]').isDisabled(), true);  // manual at first
  await form.locator('[data-name="?CAT:TrType"]').fill('TX');
  await form.locator('[data-name="?CAT:Description"]').fill('Test cash receipts');
  await form.locator('[data-name="?CAT:Numbering"]').selectOption({ label: 'Continuous' });
  await page.waitForFunction(() => !document.querySelector('[data-name="?CAT:CL"]').disabled);
  await form.locator('[data-name="?CAT:CL"]').fill('5');
  // An approval set that does not exist opens the approval-set list; its popup menu picks.
  await form.locator('[data-name="?CAT:AppSetID"]').fill('ZZ');
  await page.keyboard.press('Tab');
  const sets = windowTitled(page, 'Select Approval Set Record');
  await sets.waitFor();
  await sets.locator('[data-name="?LIST"] tr', { hasText: 'AS2' }).click();
  await sets.locator('[data-name="?LIST"] tr', { hasText: 'AS2' }).click({ button: 'right' });
  const popup = page.locator('.popupmenu');
  await popup.waitFor();
  assert.deepEqual(await popup.locator('button').allTextContents(), ['Select', 'Exit']);
  await page.screenshot({ path: path.join(artifacts, 'types-approval-popup.png') });
  await popup.locator('button', { hasText: 'Select' }).click();
  await sets.waitFor({ state: 'detached' });
  await page.waitForFunction(() => document.querySelector('[data-name="?CAT:AppSetID"]').value === 'AS2');
  await form.locator('[data-name="?CAT:Code"]').fill('1101.01');
  await page.keyboard.press('Tab');
  await page.waitForFunction(() => document.querySelector('[data-name="?LOC:Entity"]').textContent.trim() === 'E01');
  await page.screenshot({ path: path.join(artifacts, 'types-form.png') });
  await form.locator('[data-name="?OK"]').click();
  await form.waitFor({ state: 'detached' });
  await page.waitForFunction(() =>
    [...document.querySelectorAll('[data-name="?LIST"] tbody tr')].some((tr) => tr.cells[0].textContent === 'TX'));

  await typeList().locator('[data-name="?LIST"] tr', { hasText: 'Test cash receipts' }).click();
  await typeList().locator('[data-name="?CHANGE"]').click();
  const change = windowTitled(page, 'Change/View Transaction Type');
  await change.waitFor();
  await change.locator('button.tab', { hasText: 'Users' }).click();
  await page.waitForFunction(() => document.querySelectorAll('[data-name="?LIST10"] tbody tr').length > 0);
  assert.deepEqual(await cells(change, '?LIST10'), [['ADMIN']]);
  await change.locator('[data-name="?Cancel"]').click();
  await change.waitFor({ state: 'detached' });
});

test('the new type\'s counter row is shown and corrected in the numbering windows', async () => {
  // Another workstation takes the type's first number.
  const taken = execFileSync(takerPath, [database, 'TX', '0', '1']).toString().trim();
  assert.equal(taken, 'TX00001');

  await typeList().locator('[data-name="?LIST"] tr', { hasText: 'Test cash receipts' }).click();
  const button = typeList().locator('[data-name="?Numbering"]');
  await page.waitForFunction(() => !document.querySelector('[data-name="?Numbering"]').disabled);
  await button.click();
  const numbering = windowTitled(page, 'Update CA Numbering');
  await numbering.waitFor();
  await page.waitForFunction(() => document.querySelectorAll('section.window:not([inert]) [data-name="?LIST"] tbody tr').length === 1);
  assert.equal((await numbering.locator('[data-name="?CAT:TrType"]').textContent()).trim(), 'TX');
  assert.equal(await numbering.locator('[data-name="?INSERT"]').isDisabled(), true);
  assert.deepEqual((await cells(numbering, '?LIST'))[0].at(-1), '2');
  await numbering.locator('[data-name="?CHANGE"]').click();
  const form = page.locator('section.window:not([inert])', { has: page.locator('[data-name="?CAN:NextNo"]') });
  await form.waitFor();
  await form.locator('[data-name="?CAN:NextNo"]').fill('100');
  await form.locator('[data-name="?OK"]').click();
  await form.waitFor({ state: 'detached' });
  await page.waitForFunction(() => [...document.querySelectorAll('section.window:not([inert]) [data-name="?LIST"] tbody td')]
    .some((td) => td.textContent.trim() === '100'));
  await page.screenshot({ path: path.join(artifacts, 'types-numbering.png') });
  await numbering.locator('[data-name="?EXIT"]').click();
  await numbering.waitFor({ state: 'detached' });
  assert.equal(execFileSync(takerPath, [database, 'TX', '0', '1']).toString().trim(), 'TX00100');
});
