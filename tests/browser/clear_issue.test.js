// Clearing issued checks in a real browser: cashbank started on a new database of its own, the
// clear-or-cancel list opened from the menu, the demo's new clearing of CK-200006 approved and
// posted into the demo batch. Screenshots go to <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { artifacts, enabled, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('clear-issue');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

const list = () => windowTitled(page, 'Clear/Cancel Issued Checks');
const caption = (name, pattern) =>
  page.waitForFunction(([n, p]) => {
    const b = document.querySelector(`section.window:not([inert]) [data-name="${n}"]`);
    return b && new RegExp(p).test(b.textContent);
  }, [name, pattern]);

test('the menu opens the clear-or-cancel list; the demo clearing is approved and posted', async () => {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('.tab', { hasText: 'Transactions' }).click();
  await menu.locator('[data-name="?TRANSACTIONS"] tr', { hasText: 'Clear/Cancel Issued Checks' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  await list().waitFor();
  const row = list().locator('[data-name="?LIST"] tr', { hasText: 'Clearing of CK-200006 (new)' });
  await row.waitFor();
  assert.equal(await list().locator('[data-name="?INSERT"]').isDisabled(), true);
  assert.equal(await list().locator('[data-name="?WIZARD"]').isDisabled(), false);
  await row.click();
  await enabled(page, '?APPROVE');
  await list().locator('[data-name="?APPROVE"]').click();
  await enabled(page, '?POSTED');
  await caption('?POSTED', '^(?!.*Unpost).*Post');
  await list().locator('[data-name="?POSTED"]').click();
  const batch = windowTitled(page, 'Determine G/L Batch ID');
  await batch.waitFor();
  await batch.locator('[data-name="?BATCHIDSTR"]').selectOption({ label: 'Demo journal batch' });
  await batch.locator('[data-name="?OK"]').click();
  await batch.waitFor({ state: 'detached' });
  await caption('?POSTED', 'Unpost');
  await page.screenshot({ path: path.join(artifacts, 'clear-issue-posted.png') });
  await list().locator('[data-name="?EXIT"]').click();
  await list().waitFor({ state: 'detached' });
});
