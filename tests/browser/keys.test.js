// Key presses in a long list, timed in a real browser: cashbank on a database of its own whose
// bank table holds 1,000,000 made-up banks beside the demo company's, the bank list opened
// from the menu, 20 Down and 20 Page Down presses. Prints the median and the slowest press
// (docs/browser.md keeps the figures); fails only far from the goal, so a loaded machine does
// not fail it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { artifacts, build, launchChromium, startProgram, timeKeyPresses, windowTitled } from './helpers.js';

const programPath = path.join(build, 'cashbank');
const fillPath = path.join(build, 'tests/fill_banks');
const rows = 1000000;

let program, password, browser, page, folder;

async function stop(p) {
  if (p.child.exitCode !== null || p.child.signalCode !== null) return;
  p.child.kill('SIGTERM');
  const timer = setTimeout(() => p.child.kill('SIGKILL'), 5000);
  await p.exited;
  clearTimeout(timer);
}

before(async () => {
  assert.ok(existsSync(programPath), `the program is missing: ${programPath}`);
  assert.ok(existsSync(fillPath), `the bank filler is missing: ${fillPath}`);
  mkdirSync(artifacts, { recursive: true });
  folder = mkdtempSync(path.join(os.tmpdir(), 'cashbank-keys-'));
  const database = path.join(folder, 'cashbank.db');
  const args = ['--database', database, '--port', '0', '--language', 'en'];
  // 1. A first start makes the demo company and prints its logins; then the long bank list.
  const first = await startProgram(programPath, args);
  const login = /^\s*ADMIN\s+password\s+(\S+)/m.exec(first.output);
  assert.ok(login, `no demo password for ADMIN in:\n${first.output}`);
  password = login[1];
  await stop(first);
  execFileSync(fillPath, [database, String(rows)]);
  // 2. The program on it.
  program = await startProgram(programPath, args);
  browser = await launchChromium();
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  page = await context.newPage();
  page.on('pageerror', (e) => { throw e; });
});

after(async () => {
  if (browser) await browser.close();
  if (program) await stop(program);
  if (folder) rmSync(folder, { recursive: true, force: true });
});


test(`key presses in a bank list of ${rows} rows (timing printed)`, async () => {
  await page.goto(program.address);
  const form = windowTitled(page, 'Login');
  await form.locator('[data-name="?LOC:Login"]').fill('ADMIN');
  await form.locator('[data-name="?LOC:Password"]').fill(password);
  await form.locator('[data-name="?OK"]').click();
  await windowTitled(page, 'Working Context').locator('[data-name="?OK"]').click();
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('[data-name="?MASTER"] tr', { hasText: 'Banks' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  const list = windowTitled(page, 'Browse Bank Records');
  await list.locator('[data-name="?LIST"] tbody tr').first().waitFor({ timeout: 30000 });
  await list.locator('[data-name="?LIST"] tbody tr').first().click();
  const keys = [...Array(20).fill('ArrowDown'), ...Array(20).fill('PageDown')];
  const { drawn, painted } = await timeKeyPresses(page, keys);
  assert.ok(painted.length > 0, 'no key press reached the program');
  const median = (t) => t[Math.floor(t.length / 2)].toFixed(1);
  const slowest = (t) => t[t.length - 1].toFixed(1);
  console.log(`bank list of ${rows} rows, ${painted.length} of ${keys.length} presses: ` +
              `key press to state drawn median ${median(drawn)} ms, slowest ${slowest(drawn)} ms; ` +
              `to the next frame median ${median(painted)} ms, slowest ${slowest(painted)} ms`);
  await page.screenshot({ path: path.join(artifacts, 'keys-bank-list.png') });
  assert.ok(Number(median(painted)) < 200, `median ${median(painted)} ms`);
  await list.locator('[data-name="?EXIT"]').click();
  await menu.locator('[data-name="?EXIT"]').click();
  assert.equal(await program.exited, 0);
});
