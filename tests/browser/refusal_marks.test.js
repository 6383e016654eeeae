// A form that refuses with the focus only marks the field to mend in the page: the cash receipt
// type made hand-numbered in the transaction-type form, a new receipt's OK without a number
// leaves the number entry marked (drawn as a refused entry is, aria-invalid), and typing a
// number clears the mark. With Indonesian windows a refused date's reason is shown in
// Indonesian. Screenshots go to <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { artifacts, enabled, newCashReceipt, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('refusal-marks');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

const box = () => page.locator('.messagebox');
const invalid = (name) =>
  page.evaluate((n) => {
    const e = document.querySelector(`section.window:not([inert]) [data-name="${n}"]`);
    return e ? e.getAttribute('aria-invalid') : 'missing';
  }, name);

test('the cash receipt type is made hand-numbered', async () => {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('[data-name="?MASTER"] tr', { hasText: 'Transaction Types' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  const types = windowTitled(page, 'Transaction Type');
  await types.waitFor();
  const row = types.locator('[data-name="?LIST"] tbody tr').filter({ has: page.locator('td:first-child', { hasText: /^CR$/ }) });
  await row.click();
  await types.locator('[data-name="?CHANGE"]').click();
  const form = windowTitled(page, 'Change/View Transaction Type');
  await form.waitFor();
  await form.locator('[data-name="?CAT:Numbering"]').selectOption({ label: 'Manual' });
  await page.waitForFunction(() => document.querySelector('[data-name="?CAT:CL"]').disabled);
  await form.locator('[data-name="?OK"]').click();
  await form.waitFor({ state: 'detached' });
  await types.locator('[data-name="?EXIT"]').click();
  await types.waitFor({ state: 'detached' });
});

test('OK without a hand-made number marks the number until it is typed', async () => {
  const { receipts, form } = await newCashReceipt(page);
  await enabled(page, '?INSERT');
  assert.equal(await invalid('?CAT4:TRNO'), null, 'nothing is marked before OK');

  await form.locator('[data-name="?OK"]').click();
  // The refusal gives no box: the number gets the focus and is drawn as a refused entry.
  await page.waitForFunction(() =>
    document.querySelector('section.window:not([inert]) [data-name="?CAT4:TRNO"]').getAttribute('aria-invalid') === 'true');
  await page.waitForFunction(() => document.activeElement?.dataset?.name === '?CAT4:TRNO');
  assert.equal(await box().count(), 0);
  assert.equal(await form.isVisible(), true);
  const colours = await form.locator('[data-name="?CAT4:TRNO"]').evaluate((e) => getComputedStyle(e).borderTopColor);
  assert.equal(colours, 'rgb(166, 27, 27)');
  await page.screenshot({ path: path.join(artifacts, 'refusal-marks-number.png') });

  // The next action on the field ends the mark.
  await form.locator('[data-name="?CAT4:TRNO"]').fill('CR-HAND-1');
  await page.keyboard.press('Tab');
  await page.waitForFunction(() =>
    !document.querySelector('section.window:not([inert]) [data-name="?CAT4:TRNO"]').hasAttribute('aria-invalid'));

  await form.locator('[data-name="?CANCEL"]').click();
  await box().locator('button', { hasText: 'Yes' }).click();
  await form.waitFor({ state: 'detached' });
  await receipts.locator('[data-name="?EXIT"]').click();
  await receipts.waitFor({ state: 'detached' });
});

// With Indonesian windows a refused entry's reason is said in Indonesian, its form kept.
test('in Indonesian a refused date says what it expects in Indonesian', async () => {
  const id = await openAtMenu('refusal-marks-id', { language: 'id' });
  try {
    const p = id.page;
    const holding = (name) => p.locator('section.window:not([inert])', { has: p.locator(`[data-name="${name}"]`) });
    const menu = holding('?GROUPS');
    await menu.locator('.tab', { hasText: 'Transaksi' }).click();
    await menu.locator('[data-name="?TRANSACTIONS"] tr', { hasText: 'Kas Masuk' }).click();
    await menu.locator('[data-name="?OPEN"]').click();
    const receipts = holding('?INSERT');
    await receipts.waitFor();
    await receipts.locator('[data-name="?INSERT"]').click();
    const form = holding('?CAT4:TRDATE');
    await form.waitFor();
    await form.locator('[data-name="?CAT4:TRDATE"]').fill('31-13-2026');
    await p.keyboard.press('Tab');
    await p.waitForFunction(() =>
      document.querySelector('section.window:not([inert]) [data-name="?CAT4:TRDATE"]').getAttribute('aria-invalid') === 'true');
    assert.equal((await form.locator('footer.status').textContent()).trim(),
      'Ini bukan tanggal. Ketik tanggal dengan format dd-mm-yyyy.');
    await p.screenshot({ path: path.join(artifacts, 'refusal-marks-date-id.png') });
  } finally {
    await id.stop();
  }
});
