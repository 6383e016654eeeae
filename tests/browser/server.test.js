// The program on a database server: cashbank started on a schema of its own on the test run's
// PostgreSQL cluster (CB_TEST_PG, which scripts/test.sh provides), where it creates the demo
// company; a page logs in and the cash receipt list shows the demo's receipts in the states
// the server's voucher rules gave them. Without CB_TEST_PG the test is skipped.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { openAtMenu } from './helpers.js';

const server = process.env.CB_TEST_PG;
const schema = `cbt_host_${process.pid}`;
let session;

function psql(sql) {
  return execFileSync('psql', ['-X', '-q', '-A', '-t', '-v', 'ON_ERROR_STOP=1', '-c', sql, server],
                      { stdio: 'pipe' }).toString().trim();
}

before(async () => {
  if (!server) return;
  psql(`CREATE SCHEMA ${schema}`);
  const database = `${server}${server.includes('?') ? '&' : '?'}options=-csearch_path%3D${schema}`;
  session = await openAtMenu('server', { database });
});

after(async () => {
  if (session) await session.stop();
  if (server) psql(`DROP SCHEMA IF EXISTS ${schema} CASCADE`);
});

test('the program starts on a server, creates the demo company there and a page logs in',
  { skip: !server && 'no PostgreSQL server for the tests (CB_TEST_PG)' }, async () => {
    const { program, page } = session;
    assert.match(program.output, /^Database: postgresql:.*\(new: demo company created\)$/m);
    const windowTitled = (title) =>
      page.locator('section.window', { has: page.locator('h2.title', { hasText: title }) });
    const menu = windowTitled('Cash and Bank');
    await menu.locator('.tab', { hasText: 'Transactions' }).click();
    await menu.locator('[data-name="?TRANSACTIONS"] tr', { hasText: 'Cash Receipts' }).click();
    await menu.locator('[data-name="?OPEN"]').click();
    const receipts = windowTitled('Cash Receipt');
    await receipts.locator('[data-name="?LIST"] tr', { hasText: 'Cash sales of the week' }).waitFor();
    await receipts.locator('[data-name="?LIST"] tr', { hasText: 'Market sales' }).waitFor();
    // The server derived the demo's approvals and posted what the demo posts.
    const states = psql(`SELECT count(*) FILTER (WHERE approved = 1) || '/' || count(*) FILTER (WHERE posted = 1)
                         FROM ${schema}.catrhdr`).split('/').map(Number);
    assert.ok(states[0] > 0 && states[1] > 0, `approved/posted vouchers: ${states}`);
  });
