// Cash and bank accounts in a real browser: cashbank started on a new database of its own,
// the account list opened from the menu, a bank account changed in its form (its bank chosen
// from the bank drop list) and saved, and the account shown in the bank-account list.
// Screenshots go to <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { build, artifacts, launchChromium, startProgram } from './helpers.js';

const programPath = path.join(build, 'cashbank');

let program, browser, page, folder;

before(async () => {
  assert.ok(existsSync(programPath), `the program is missing: ${programPath}`);
  mkdirSync(artifacts, { recursive: true });
  folder = mkdtempSync(path.join(os.tmpdir(), 'cashbank-cash-'));
  program = await startProgram(programPath,
    ['--database', path.join(folder, 'cashbank.db'), '--port', '0', '--language', 'en']);
  const login = /^\s*ADMIN\s+password\s+(\S+)/m.exec(program.output);
  assert.ok(login, `no demo password for ADMIN in:\n${program.output}`);
  browser = await launchChromium();
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  page = await context.newPage();
  page.on('pageerror', (e) => { throw e; });
  await page.goto(program.address);
  const form = windowTitled('Login');
  await form.locator('[data-name="?LOC:Login"]').fill('ADMIN');
  await form.locator('[data-name="?LOC:Password"]').fill(login[1]);
  await form.locator('[data-name="?OK"]').click();
  await windowTitled('Working Context').locator('[data-name="?OK"]').click();
  await windowTitled('Cash and Bank').waitFor();
});

after(async () => {
  if (browser) await browser.close();
  if (program && program.child.exitCode === null && program.child.signalCode === null) {
    program.child.kill('SIGTERM');
    const timer = setTimeout(() => program.child.kill('SIGKILL'), 5000);
    await program.exited;
    clearTimeout(timer);
  }
  if (folder) rmSync(folder, { recursive: true, force: true });
});

const windowTitled = (title) =>
  page.locator('section.window', { has: page.locator('h2.title', { hasText: title }) });
const openFromMenu = async (entry) => {
  const menu = windowTitled('Cash and Bank');
  await menu.locator('button.tab', { hasText: 'Setup' }).click();
  await menu.locator('[data-name="?SETUP"] td').filter({ hasText: new RegExp(`^\\s*${entry}\\s*$`) }).first().click();
  await menu.locator('[data-name="?OPEN"]').click();
};

test('a bank account takes its bank from the drop list and shows in the bank-account list', async () => {
  await openFromMenu('Cash and Bank Accounts');
  const list = windowTitled('Cash/Bank Accounts');
  await list.waitFor();
  const row = list.locator('[data-name="?LIST"] tbody tr', { hasText: '1111.01' });
  await row.waitFor();
  await row.click();
  await list.locator('[data-name="?CHANGE"]').click();
  const form = windowTitled('Change/View Cash/Bank Account');
  await form.waitFor();
  await form.locator('[data-name="?BankDrop"]').selectOption({ label: 'Citibank N.A.' });
  await form.locator('button.tab', { hasText: 'Bank Info' }).click();
  await form.locator('[data-name="?CAC3:BankDescription"]').fill('Citibank Jakarta Branch');
  await page.keyboard.press('Tab');
  await page.screenshot({ path: path.join(artifacts, 'cash-account-form.png') });
  await form.locator('[data-name="?OK"]').click();
  await form.waitFor({ state: 'detached' });
  await list.locator('[data-name="?EXIT"]').click();
  await list.waitFor({ state: 'detached' });

  await openFromMenu('Bank Accounts');
  const banks = windowTitled('Cash/Bank Accounts');
  await banks.waitFor();
  await page.waitForFunction(() =>
    [...document.querySelectorAll('section.window:not([inert]) [data-name="?LIST"] tbody td')]
      .some((td) => td.textContent.trim() === 'Citibank Jakarta Branch'));
  await page.screenshot({ path: path.join(artifacts, 'cash-bank-accounts.png') });
  await banks.locator('[data-name="?EXIT"]').click();
  await banks.waitFor({ state: 'detached' });
});
