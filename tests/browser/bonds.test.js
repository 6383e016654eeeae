// Surety bonds in a real browser: cashbank started on a new database of its own, the bond
// groups opened from the menu, a new group with a collateral and a bond, and the bank receipt
// of the demo's disbursed bond made from the bank receipt list's Create Bond.
// Screenshots go to <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { artifacts, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('bonds');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

const groups = () => windowTitled(page, 'Bond Group');
const box = () => page.locator('.messagebox');
const rowOf = (win, list, text) => win.locator(`[data-name="${list}"] tr`, { hasText: text });
const year = new Date().getFullYear();

test('the menu opens the bond groups', async () => {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('[data-name="?MASTER"] tr', { hasText: 'Surety Bond Groups' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  await groups().waitFor();
  await rowOf(groups(), '?LIST', 'SBG-BNI').waitFor();
  await page.screenshot({ path: path.join(artifacts, 'bonds-groups.png') });
});

test('a new group gets a collateral and a bond', async () => {
  await groups().locator('[data-name="?INSERT"]').click();
  let form = windowTitled(page, 'Record Will Be Added');
  await form.waitFor();
  await form.locator('[data-name="?CAG:BondGroupID"]').fill('SBG-WEB');
  await form.locator('[data-name="?CAG:Desc_"]').fill('Bonds entered in the browser');
  await form.locator('[data-name="?CAG:LoanToValueListID"]').fill('SB-LTV');
  await form.locator('[data-name="?CAG:BondStartDate"]').fill(`01-01-${year}`);
  await form.locator('[data-name="?CAG:BondDueDate"]').fill(`31-12-${year}`);
  await form.locator('[data-name="?OK"]').click();
  await form.waitFor({ state: 'detached' });
  await rowOf(groups(), '?LIST', 'SBG-WEB').click();
  await groups().locator('[data-name="?CHANGE"]').click();
  form = windowTitled(page, 'Record Will Be Changed');
  await form.waitFor();
  await form.locator('button.tab', { hasText: 'Collateral' }).click();
  await form.locator('[data-name="?Insert8"]').click();
  const collateral = windowTitled(page, 'Record Will Be Added');
  await collateral.waitFor();
  await collateral.locator('[data-name="?CAR:Type_"]').selectOption({ label: 'Deposit' });
  await collateral.locator('[data-name="?CAR:Amount"]').fill('2000000');
  await collateral.locator('[data-name="?OK"]').click();
  await collateral.waitFor({ state: 'detached' });
  await rowOf(form, '?LIST8', 'Deposit').waitFor();
  await page.waitForFunction(() =>
    document.querySelector('[data-name="?CAG:CreditLimit"]').value.includes('2,000,000'));
  await page.screenshot({ path: path.join(artifacts, 'bonds-group-form.png') });
  await form.locator('[data-name="?OK"]').click();
  await form.waitFor({ state: 'detached' });

  await rowOf(groups(), '?LIST', 'SBG-WEB').click();
  await groups().locator('[data-name="?SuretyBond"]').click();
  const bonds = windowTitled(page, 'Surety Bond');
  await bonds.waitFor();
  await bonds.locator('[data-name="?INSERT"]').click();
  const bond = windowTitled(page, 'Record Will Be Added');
  await bond.waitFor();
  await bond.locator('[data-name="?CAO:BondID"]').fill('SB-WEB');
  await bond.locator('[data-name="?CAO:Desc_"]').fill('Bid bond from the browser');
  await bond.locator('[data-name="?CAO:RequiredAmount"]').fill('1500000');
  await bond.locator('[data-name="?CAO:ValidFromDate"]').fill(`01-02-${year}`);
  await bond.locator('[data-name="?CAO:ValidToDate"]').fill(`30-11-${year}`);
  await bond.locator('[data-name="?OK"]').click();
  await bond.waitFor({ state: 'detached' });
  await rowOf(bonds, '?LIST', 'SB-WEB').waitFor();
  await page.screenshot({ path: path.join(artifacts, 'bonds-list.png') });
  await bonds.locator('[data-name="?EXIT"]').click();
  await bonds.waitFor({ state: 'detached' });
  await groups().locator('[data-name="?EXIT"]').click();
  await groups().waitFor({ state: 'detached' });
});

test('Create Bond of the bank receipts receives the disbursed demo bond', async () => {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('.tab', { hasText: 'Transactions' }).click();
  await menu.locator('[data-name="?TRANSACTIONS"] tr', { hasText: 'Bank Receipts' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  const receipts = windowTitled(page, 'Bank Receipt');
  await receipts.waitFor();
  await receipts.locator('[data-name="?BB"]').click();
  const create = windowTitled(page, 'Create Bank Receipt');
  await create.waitFor();
  await create.locator('[data-name="?PTYPEDESC"]').selectOption({ label: 'Bank receipt BCA' });
  await create.locator('[data-name="?PBOND"]').fill('SB-002');
  await page.keyboard.press('Tab');
  await page.waitForFunction(() =>
    document.querySelector('[data-name="?SBOND"]').textContent.includes('Performance bond'));
  await page.screenshot({ path: path.join(artifacts, 'bonds-create-receipt.png') });
  await create.locator('[data-name="?OKBUTTON"]').click();
  await box().waitFor();
  assert.match(await box().textContent(),
    /Bank Receipt for Surety Bond ID = SB-002 has been created succesfully\./);
  await box().locator('button', { hasText: 'OK' }).click();
  await create.waitFor({ state: 'detached' });
  await page.screenshot({ path: path.join(artifacts, 'bonds-receipt-listed.png') });
});
