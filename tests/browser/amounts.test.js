// Amounts at the edge of what the database holds, typed into a receipt line in a real browser.
// On a new SQLite database: one past the amounts' range is refused where it is typed, with
// the range in the status line and the entry marked; 100,000,000,000.0001 IDR (more digits
// than a double carries) is saved and shown unchanged in every column, and stored to the last
// digit. On the test server (CB_TEST_PG, a schema of the test's own) the same amount is saved
// and shown unchanged too. Screenshots go to <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { artifacts, changeDemoReceipt, openAtMenu, windowTitled } from './helpers.js';

let session, page;

before(async () => {
  session = await openAtMenu('amounts');
  ({ page } = session);
});

after(async () => {
  if (session) await session.stop();
});

// The demo's cash receipt opened for change and a new customer line on it, with its
// customer picked; gives the header and the line windows.
async function newCustomerLine() {
  const { header } = await changeDemoReceipt(page);
  await header.locator('[data-name="?LIST"] tbody tr', { hasText: 'Cash sales' }).waitFor();
  await header.locator('[data-name="?INSERT"]').click();
  const line = windowTitled(page, 'Adding transaction detail');
  await line.waitFor();
  await line.locator('[data-name="?CAT2:LISTID"]').fill('AR');
  await page.keyboard.press('Tab');
  await line.locator('[data-name="?CALLLOOKUP:3"]').click();
  const customers = windowTitled(page, 'Browse Customer Records');
  await customers.waitFor();
  await customers.locator('[data-name="?LIST"] tbody tr').first().click();
  await customers.locator('[data-name="?SELECT"]').click();
  await customers.waitFor({ state: 'detached' });
  return { header, line };
}

const active = 'section.window:not([inert])';

const statusIs = (text) =>
  page.waitForFunction(([sel, want]) => {
    const s = document.querySelector(`${sel} footer`);
    return s && s.textContent.trim() === want;
  }, [active, text]);

const valueIs = (name, want) =>
  page.waitForFunction(([sel, n, w]) => {
    const c = document.querySelector(`${sel} [data-name="${n}"]`);
    return c && c.value.trim() === w;
  }, [active, name, want]);

const sql = (statement) =>
  execFileSync('sqlite3', ['-cmd', '.timeout 5000', session.database, statement]).toString().trim();

test('an amount past the range is refused where typed; one of 16 digits is saved and shown unchanged', async () => {
  // Every amount of the line form with its four decimals, from the module defaults.
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('.tab', { hasText: 'Setup' }).click();
  await menu.locator('[data-name="?SETUP"] tr', { hasText: 'Module Defaults (Previous Window)' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  const defaults = page.locator('section.window', { has: page.locator('[data-name="?AMTFORMAT4"]') });
  await defaults.waitFor();
  await defaults.locator('[data-name="?AMTFORMAT4"] input').check();
  await defaults.locator('[data-name="?OK"]').click();
  await defaults.waitFor({ state: 'detached' });
  const { header, line } = await newCustomerLine();

  const amount = line.locator('[data-name="?CAT2:AMOUNT"]');
  await amount.fill('922,337,203,685,477.5808');
  await page.keyboard.press('Tab');
  await statusIs('An amount lies between -922,337,203,685,477.5808 and 922,337,203,685,477.5807; this one is outside.');
  assert.equal(await amount.getAttribute('aria-invalid'), 'true');
  await page.screenshot({ path: path.join(artifacts, 'amounts-past-the-range.png') });

  await amount.fill('100,000,000,000.0001');
  await page.keyboard.press('Tab');
  await valueIs('?CAT2:AMOUNT1', '100,000,000,000.0001');
  assert.equal(await amount.getAttribute('aria-invalid'), null);
  await valueIs('?CAT2:AMOUNT', '100,000,000,000.0001');
  await page.screenshot({ path: path.join(artifacts, 'amounts-line.png') });
  await line.locator('[data-name="?OK"]').click();
  await line.waitFor({ state: 'detached' });

  const added = header.locator('[data-name="?LIST"] tbody tr', { hasText: 'Customer payments' });
  await added.waitFor();
  const cells = (await added.locator('td').allTextContents()).map((t) => t.trim());
  assert.ok(cells.includes('100,000,000,000.0001'), cells.join('|'));
  // Stored to the last digit: SQLite keeps it as its digits with a mark (0x1F) after them.
  assert.equal(sql("SELECT replace(Amount || '|' || AmountCA || '|' || Amount1, char(31), '') || '|' ||" +
                   " typeof(Amount) FROM CATRDTL WHERE Amount = '100000000000.0001' || char(31)"),
               '100000000000.0001|100000000000.0001|100000000000.0001|text');
  await page.screenshot({ path: path.join(artifacts, 'amounts-header.png') });
});

const server = process.env.CB_TEST_PG;

test('on the server an amount of 16 significant digits is saved and shown unchanged in every column',
  { skip: !server && 'no PostgreSQL server for the tests (CB_TEST_PG)' }, async () => {
    const schema = `cb_browser_amounts_${process.pid}`;
    const psql = (statement) =>
      execFileSync('psql', ['-qAt', '-c', statement, server], {
        env: { ...process.env, PGOPTIONS: '-c client_min_messages=warning' },
      }).toString().trim();
    psql(`CREATE SCHEMA ${schema}`);
    const database = `${server}${server.includes('?') ? '&' : '?'}options=-csearch_path%3D${schema}`;
    await session.stop();
    session = null;
    try {
      session = await openAtMenu('amounts-server', { database });
      ({ page } = session);
      // Every amount of the line form with its four decimals.
      psql(`INSERT INTO ${schema}.qyconfig (configkey, configtype, scope, value) VALUES ('CA_AmtFormat', 'G', 'G', '4')`);
      const { header, line } = await newCustomerLine();
      await line.locator('[data-name="?CAT2:AMOUNT"]').fill('100,000,000,000.0001');
      await page.keyboard.press('Tab');
      await valueIs('?CAT2:AMOUNT1', '100,000,000,000.0001');
      await valueIs('?CAT2:AMOUNT', '100,000,000,000.0001');
      assert.equal(await line.locator('[data-name="?CAT2:AMOUNT"]').getAttribute('aria-invalid'), null);
      await page.screenshot({ path: path.join(artifacts, 'amounts-server-line.png') });
      await line.locator('[data-name="?OK"]').click();
      await line.waitFor({ state: 'detached' });
      const added = header.locator('[data-name="?LIST"] tbody tr', { hasText: 'Customer payments' });
      await added.waitFor();
      const cells = (await added.locator('td').allTextContents()).map((t) => t.trim());
      assert.ok(cells.includes('100,000,000,000.0001'), cells.join('|'));
      assert.equal(psql(`SELECT Amount || '|' || AmountCA || '|' || Amount1 FROM ${schema}.catrdtl WHERE Amount > 1e11`),
                   '100000000000.0001|100000000000.0001|100000000000.0001');
      await page.screenshot({ path: path.join(artifacts, 'amounts-server-header.png') });
    } finally {
      if (session) await session.stop();
      session = null;
      psql(`DROP SCHEMA ${schema} CASCADE`);
    }
  });
