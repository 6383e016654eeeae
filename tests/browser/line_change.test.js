// A stored receipt line changed in a real browser: cashbank started on a new database of its
// own, the demo's line of "Cash sales of the week" made stale in the database (the side of a
// payment and no rate of the cash account, as an older program might have left it), then
// opened from the header form and given a new amount. The line is saved with the receipt's side
// and its amounts in every currency, and the header's total counts it. Screenshots go to
// <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { artifacts, changeDemoReceipt, enabled, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('line-change');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

// The program's own database file, read and written beside it. The program compares its texts
// with a collation of its own, which the shell does not know: the key is compared bytewise.
const sql = (statement) =>
  execFileSync('sqlite3', ['-cmd', '.timeout 5000', session.database, statement]).toString().trim();

const demoLine = "SiteID COLLATE BINARY = 'JKT' AND CATRSys = 1 AND CA_DetSys = 1";

// The line's own triggers (the book's kept totals among them) compare texts with that collation
// too, so the stale line is written with them set aside and put back as they were, in one
// transaction: the book's totals then miss the stale line's change, as with the older program.
const writeLines = (statement) => {
  const names = sql("SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'CATRDTL'")
    .split('\n').filter(Boolean);
  const texts = names.map((name) => sql(`SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = '${name}'`));
  sql(['BEGIN', ...names.map((name) => `DROP TRIGGER "${name}"`), statement, ...texts, 'COMMIT'].join(';\n'));
};

test('a stored receipt line changed in the browser keeps the right side and amounts', async () => {
  writeLines(`UPDATE CATRDTL SET DC = 'D', XRRateCA = 0, AmountCA = 0 WHERE ${demoLine}`);

  const { header } = await changeDemoReceipt(page);
  await header.locator('[data-name="?LIST"] tbody tr', { hasText: 'Counter sales' }).click();
  await enabled(page, '?CHANGE');
  await header.locator('[data-name="?CHANGE"]').click();

  const line = windowTitled(page, 'Changing transaction detail');
  await line.waitFor();
  // The focus starts on the contra list.
  await page.waitForFunction(() => document.activeElement.dataset.name === '?CAT2:LISTID');
  await line.locator('[data-name="?CAT2:AMOUNT"]').fill('1750000');
  await page.keyboard.press('Tab');
  await page.waitForFunction(() =>
    document.querySelector('section.window:not([inert]) [data-name="?CAT2:AMOUNT1"]').value.trim() === '1,750,000.00');
  await page.screenshot({ path: path.join(artifacts, 'line-change-form.png') });
  await line.locator('[data-name="?OK"]').click();
  await line.waitFor({ state: 'detached' });

  // Stored with the receipt's side, the cash account's rate and the amount in its currency.
  assert.equal(sql(`SELECT DC, XRRateCA, Amount, AmountCA, Amount1 FROM CATRDTL WHERE ${demoLine}`),
               'C|1.0|1750000|1750000|1750000');
  // The header's total is built from it.
  await page.waitForFunction(() =>
    document.querySelector('section.window:not([inert]) [data-name="?VSU1:TAMOUNTCA"]').textContent.trim() === '1,750,000.00');
  await page.screenshot({ path: path.join(artifacts, 'line-change-header.png') });
});
