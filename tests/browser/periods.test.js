// The period close in a real browser: cashbank started on a new database of its own, Period
// Close opened from the menu and refused, since the demo's current period still holds
// unposted vouchers; the period stays open.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { artifacts, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('periods');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

const box = () => page.locator('.messagebox');

test('Period Close is refused while the period holds an unposted voucher', async () => {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('.tab', { hasText: 'Process' }).click();
  await menu.locator('[data-name="?PROCESS"] tr', { hasText: 'Period Close' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  const close = windowTitled(page, 'CA Closing Accounting Period');
  await close.waitFor();
  await close.locator('[data-name="?CLOSE"]').click();
  await box().waitFor();
  assert.match(await box().textContent(), /There are some transactions that have not been posted/);
  await page.screenshot({ path: path.join(artifacts, 'period-close-refused.png') });
  await box().locator('button', { hasText: 'OK' }).click();
  await close.waitFor({ state: 'detached' });

  // Opened again, the period is still open: Close is offered.
  await menu.locator('[data-name="?OPEN"]').click();
  await close.waitFor();
  assert.equal(await close.locator('[data-name="?CLOSE"]').isDisabled(), false);
  await close.locator('[data-name="?Cancel"]').click();
  await close.waitFor({ state: 'detached' });
});
