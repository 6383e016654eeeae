// The check wizards in a real browser: cashbank started on a new database of its own, the
// deposit list opened from the menu, its Checks Wizard run on the deposit wizard: the demo's
// two checks waiting for deposit filled into the session and deposited, and the new deposits
// shown in the list when the wizard returns. Screenshots go to <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { artifacts, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('wizards');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

const box = () => page.locator('.messagebox');
const deposits = () => windowTitled(page, 'Deposit Received Checks');

test("the deposit list's Checks Wizard deposits the waiting checks and lists the new vouchers", async () => {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('.tab', { hasText: 'Transactions' }).click();
  await menu.locator('[data-name="?TRANSACTIONS"] tr', { hasText: 'Deposit Received Checks' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  await deposits().waitFor();
  const rows = deposits().locator('[data-name="?LIST"] tbody tr');
  await rows.first().waitFor();
  const before = await rows.count();

  await deposits().locator('[data-name="?WIZARD"]').click();
  const entry = windowTitled(page, 'Check Processing Wizard');
  await entry.waitFor();
  assert.equal(await entry.locator('[data-name="?RADIO1"] input').isDisabled(), true);
  assert.equal(await entry.locator('[data-name="?RADIO2"] input').isChecked(), true);
  await entry.locator('[data-name="?LOC:NOTCREATECL"]').uncheck();
  await entry.locator('[data-name="?OK"]').click();

  const list = windowTitled(page, 'Deposit Received Checks Wizard');
  await list.waitFor();
  const checks = list.locator('[data-name="?LIST"] tbody tr');
  await checks.first().waitFor();
  const count = await checks.count();
  assert.ok(count >= 1, 'the session holds the waiting checks');
  await page.screenshot({ path: path.join(artifacts, 'wizard-session.png') });
  await list.locator('[data-name="?CREATE"]').click();

  const create = windowTitled(page, 'Create Deposit Received Checks');
  await create.waitFor();
  await create.locator('[data-name="?TRTYPESTR"]').selectOption({ label: 'Deposit received checks' });
  await create.locator('[data-name="?OK"]').click();
  await box().waitFor();
  assert.match(await box().textContent(), new RegExp(`${count} check\\(s\\) ready to process\\.`));
  await box().locator('button', { hasText: 'OK' }).click();
  await create.waitFor({ state: 'detached' });
  await list.waitFor({ state: 'detached' });
  await entry.waitFor({ state: 'detached' });

  // One new deposit per check, shown in the list the wizard was started from.
  await page.waitForFunction(
    ([n]) => {
      const w = [...document.querySelectorAll('section.window:not([inert])')].find((s) =>
        s.querySelector('[data-name="?WIZARD"]'));
      return w && w.querySelectorAll('[data-name="?LIST"] tbody tr').length === n;
    },
    [before + count]);
  await page.screenshot({ path: path.join(artifacts, 'wizard-deposits.png') });
  await deposits().locator('[data-name="?EXIT"]').click();
  await deposits().waitFor({ state: 'detached' });
});
