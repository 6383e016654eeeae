// Employees in a real browser: cashbank started on a new database of its own, the employee list
// opened from the menu, an ID with a blank refused with its warning, a new employee stored with
// the user's entity, and an employee another module names opened with its ID fixed.
// Screenshots go to <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { artifacts, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('employees');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

const employeeList = () => windowTitled(page, 'Browse Employee Records...');
const box = () => page.locator('.messagebox');
const listed = (id) =>
  page.waitForFunction((id) =>
    [...document.querySelectorAll('[data-name="?LIST"] tbody tr')].some((tr) => tr.cells[1].textContent.trim() === id), id);

test('the menu opens the employee list', async () => {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('[data-name="?MASTER"] tr', { hasText: 'Employees' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  await employeeList().waitFor();
  await listed('EMP004');
  await page.screenshot({ path: path.join(artifacts, 'employees-list.png') });
});

test('an ID with a blank is refused and a new employee is stored', async () => {
  await employeeList().locator('[data-name="?INSERT"]').click();
  const form = windowTitled(page, 'Record Will Be Added');
  await form.waitFor();
  await form.locator('[data-name="?QYEM:EmployeeID"]').fill('EMP 9');
  await page.keyboard.press('Tab');
  await box().waitFor();
  assert.match(await box().textContent(), /Cannot contain any of the following characters/);
  await page.screenshot({ path: path.join(artifacts, 'employees-bad-id.png') });
  await box().locator('button', { hasText: 'OK' }).click();
  await box().waitFor({ state: 'detached' });
  // The program clears the refused ID once the box is answered.
  await page.waitForFunction(() => document.querySelector('[data-name="?QYEM:EmployeeID"]').value === '');
  await form.locator('[data-name="?QYEM:EmployeeID"]').fill('EMP009');
  await form.locator('[data-name="?QYEM:EmpName"]').fill('Dewi Lestari');
  await form.locator('[data-name="?OK"]').click();
  await form.waitFor({ state: 'detached' });
  await listed('EMP009');
});

test('an employee another module names keeps its ID', async () => {
  await employeeList().locator('[data-name="?LIST"] tr', { hasText: 'EMP002' }).click();
  await employeeList().locator('[data-name="?CHANGE"]').click();
  const form = windowTitled(page, 'Record Will Be Changed');
  await form.waitFor();
  assert.equal(await form.locator('[data-name="?QYEM:EmployeeID"]').isDisabled(), true);
  await form.locator('button.tab', { hasText: 'Entities' }).click();
  await page.waitForFunction(() =>
    [...document.querySelectorAll('[data-name="?LIST6"] tbody tr')].map((tr) => tr.cells[0].textContent.trim())
      .join(',') === 'E01,E02');
  await page.screenshot({ path: path.join(artifacts, 'employees-form.png') });
  await form.locator('[data-name="?Cancel"]').click();
  await form.waitFor({ state: 'detached' });
});
