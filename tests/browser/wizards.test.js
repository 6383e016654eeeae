// The check wizards in a real browser: cashbank started on a new database of its own. The
// deposit list opened from the menu runs its Checks Wizard on the deposit wizard: the demo's
// checks waiting for deposit filled into the session and deposited, and the new deposits shown
// in the list when the wizard returns. The clear-or-cancel list runs its Checks Wizard on the
// clear wizard: one issued check of the demo picked into an empty session and cleared, its new
// voucher shown in the list and found in the database. Screenshots go to
// <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { artifacts, enabled, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('wizards');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

const box = () => page.locator('.messagebox');
// The program's texts compare with its own collation, which the shell has not: `|| ''` makes
// them plain texts.
const sql = (statement) =>
  execFileSync('sqlite3', ['-cmd', '.timeout 5000', session.database, statement]).toString().trim();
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

test("the clear-or-cancel list's Checks Wizard clears an issued check and lists its new voucher", async () => {
  const cleared = () => sql("SELECT Cleared_ FROM CACHECKS WHERE ChkNo || '' = 'CK-400001'");
  const clearings = () => sql(
    "SELECT count(*) FROM CATRHDR h JOIN CACHECKDTL c ON c.SiteID || '' = h.SiteID || '' AND " +
    "c.CATRSys = h.CATRSys WHERE c.ChkNo || '' = 'CK-400001' AND c.TransID = 6 AND h.DocType || '' = '7'");
  assert.equal(cleared(), '0');
  assert.equal(clearings(), '0');
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('.tab', { hasText: 'Transactions' }).click();
  await menu.locator('[data-name="?TRANSACTIONS"] tr', { hasText: 'Clear/Cancel Issued Checks' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  const vouchers = windowTitled(page, 'Clear/Cancel Issued Checks');
  await vouchers.waitFor();
  const rows = vouchers.locator('[data-name="?LIST"] tbody tr');
  await rows.first().waitFor();
  const before = await rows.count();

  // The clear wizard is chosen, only the clear and cancel wizards are offered, and the session
  // starts empty: the check is picked by hand.
  await vouchers.locator('[data-name="?WIZARD"]').click();
  const entry = windowTitled(page, 'Check Processing Wizard');
  await entry.waitFor();
  assert.equal(await entry.locator('[data-name="?RADIO1"] input').isChecked(), true);
  assert.equal(await entry.locator('[data-name="?RADIO2"] input').isDisabled(), true);
  assert.equal(await entry.locator('[data-name="?RADIO3"] input').isDisabled(), false);
  assert.equal(await entry.locator('[data-name="?LOC:NOTCREATECL"] input').isChecked(), true);
  await entry.locator('[data-name="?OK"]').click();

  const list = windowTitled(page, 'Clear Issued Checks Wizard');
  await list.waitFor();
  const checks = list.locator('[data-name="?LIST"] tbody tr', { hasText: /CK-/ });
  assert.equal(await checks.count(), 0);
  await list.locator('[data-name="?INSERT"]').click();
  const form = windowTitled(page, 'Adding Checks To Process Record');
  await form.waitFor();
  await form.locator('[data-name="?CALLLOOKUP"]').click();
  const pick = windowTitled(page, 'Select Checks...');
  await pick.waitFor();
  await pick.locator('[data-name="?LIST"] tr', { hasText: 'CK-400001' }).click();
  await pick.locator('[data-name="?SELECT"]').click();
  await pick.waitFor({ state: 'detached' });
  assert.equal(await form.locator('[data-name="?CAC6:ChkNo"]').inputValue(), 'CK-400001');
  await form.locator('[data-name="?OK"]').click();
  await form.waitFor({ state: 'detached' });
  await checks.first().waitFor();
  assert.equal(await checks.count(), 1);
  assert.match(await checks.first().textContent(), /CK-400001/);
  await page.screenshot({ path: path.join(artifacts, 'wizard-clear-session.png') });
  await enabled(page, '?CREATE');
  await list.locator('[data-name="?CREATE"]').click();

  const create = windowTitled(page, 'Create Clear Issued Checks');
  await create.waitFor();
  await create.locator('[data-name="?TRTYPESTR"]').selectOption({ label: 'Clear or cancel issued checks' });
  await create.locator('[data-name="?OK"]').click();
  await box().waitFor();
  assert.match(await box().textContent(), /1 check\(s\) ready to process\./);
  await box().locator('button', { hasText: 'OK' }).click();
  await create.waitFor({ state: 'detached' });
  await list.waitFor({ state: 'detached' });
  await entry.waitFor({ state: 'detached' });

  // The new clearing shows in the list the wizard was started from.
  await vouchers.locator('[data-name="?LIST"] tr', { hasText: 'Check CK-400001' }).waitFor();
  assert.equal(await rows.count(), before + 1);
  await page.screenshot({ path: path.join(artifacts, 'wizard-clearing.png') });
  assert.equal(cleared(), '1');
  assert.equal(clearings(), '1');
  assert.equal(sql('SELECT count(*) FROM CACHECKSTOPROCESS'), '0');
  await vouchers.locator('[data-name="?EXIT"]').click();
  await vouchers.waitFor({ state: 'detached' });
});
