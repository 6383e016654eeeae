// The program a person uses, in a real browser: cashbank started on a new database of its own
// and a free port, driven through Debian's chromium by Playwright. Logs in with the demo login
// it prints, chooses the working context, opens the bank list from the menu and works with a
// bank from insert to delete, prints the Master Bank report, and checks that a wrong password
// and requests without the page's key get nothing, and that a second start on the same port
// fails with its message. Screenshots of the menu, the bank
// list and the bank form go to <build>/browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { artifacts, build, launchChromium, startProgram, windowTitled } from './helpers.js';

const programPath = path.join(build, 'cashbank');

let program, origin, password, browser, context, page, folder;
let demoBanks;  // the list's rows as the demo company has them

before(async () => {
  assert.ok(existsSync(programPath), `the program is missing: ${programPath}`);
  mkdirSync(artifacts, { recursive: true });
  folder = mkdtempSync(path.join(os.tmpdir(), 'cashbank-browser-'));
  // The command line wins over the environment, so a developer's own settings do not leak in.
  program = await startProgram(programPath, [
    '--database', path.join(folder, 'cashbank.db'), '--port', '0', '--language', 'en',
  ]);
  origin = new URL(program.address).origin;
  const login = /^\s*ADMIN\s+password\s+(\S+)/m.exec(program.output);
  assert.ok(login, `no demo password for ADMIN in:\n${program.output}`);
  password = login[1];
  browser = await launchChromium();
  context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  page = await context.newPage();
  page.on('pageerror', (e) => { throw e; });
});

after(async () => {
  if (browser) await browser.close();
  if (program && program.child.exitCode === null && program.child.signalCode === null) {
    // Stopped as Ctrl+C stops it; a program that does not end in time is killed.
    program.child.kill('SIGTERM');
    const timer = setTimeout(() => program.child.kill('SIGKILL'), 5000);
    await program.exited;
    clearTimeout(timer);
  }
  if (folder) rmSync(folder, { recursive: true, force: true });
});

// The window the user works in: the one neither under another window nor under a box.
const activeWindow = () => page.locator('section.window:not([inert])');
const box = () => page.locator('.messagebox');
const bankList = () => windowTitled(page, 'Browse Bank Records');
const bankRows = async () =>
  bankList().locator('[data-name="?LIST"] tbody tr').evaluateAll((trs) =>
    trs.map((tr) => [...tr.querySelectorAll('td')].map((td) => td.textContent)));
const selectedBank = () =>
  bankList().locator('[data-name="?LIST"] tr[aria-selected="true"] td').first();

async function waitForBank(id, description) {
  await page.waitForFunction(([want, text]) =>
    [...document.querySelectorAll('[data-name="?LIST"] tbody tr')].some((tr) =>
      tr.cells[0].textContent === want && tr.cells[1].textContent === text), [id, description]);
}

// The cell that holds a field and its lookup buttons.
const cellOf = (win, name) =>
  win.locator('.field-cell', { has: page.locator(`[data-name="${name}"]`) });

// The page's key, as the page sends it.
async function sessionKey() {
  return { 'X-CB-Key': await page.evaluate(() => sessionStorage.getItem('cb-key')) };
}

async function logIn(login, secret) {
  const form = windowTitled(page, 'Login');
  await form.locator('[data-name="?LOC:Login"]').fill(login);
  await form.locator('[data-name="?LOC:Password"]').fill(secret);
  await form.locator('[data-name="?OK"]').click();
}

// The page is opened well after the start, as a person would open it: the splash is still
// shown to this first browser, for the host's time, and the login comes only after it.
test('the splash is shown to the first browser for its time, then the login', async () => {
  await new Promise((r) => setTimeout(r, 3000));  // longer than the splash's 2.5 s
  await page.goto(program.address);
  const first = page.locator('section.window').first();
  await first.waitFor();
  const shownAt = Date.now();
  const state = await page.evaluate(async () => (await fetch('/api/state?since=0',
    { headers: { 'X-CB-Key': sessionStorage.getItem('cb-key') } })).json());
  assert.deepEqual(state.windows.map((w) => w.procedure), ['CA_Logo']);
  assert.equal(await windowTitled(page, 'Login').count(), 0, 'the login is not drawn over the splash');
  await windowTitled(page, 'Login').waitFor();
  assert.equal(await page.locator('section.window').count(), 1, 'the splash has gone');
  assert.ok(Date.now() - shownAt >= 2000, `the splash was shown only ${Date.now() - shownAt} ms`);
});

test('requests without the page key are refused', async () => {
  for (const p of ['/api/state?since=0', '/api/printed/1']) {
    const res = await fetch(origin + p);
    assert.equal(res.status, 403, p);
  }
  const forged = await fetch(`${origin}/?token=${'0'.repeat(64)}`, { redirect: 'manual' });
  assert.equal(forged.status, 403);
  // With the login window up, an action on it without the key changes nothing.
  await page.goto(program.address);
  await windowTitled(page, 'Login').waitFor();
  const state = await (await fetch(`${origin}/api/state?since=0`,
                                   { headers: await sessionKey() })).json();
  const login = state.windows.find((w) => w.title === 'Login');
  const action = await fetch(`${origin}/api/action`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ window: login.id, kind: 'close' }),
  });
  assert.equal(action.status, 403);
  const after = await (await fetch(`${origin}/api/state?since=0`,
                                   { headers: await sessionKey() })).json();
  assert.ok(after.windows.some((w) => w.id === login.id), 'the login window was closed');
});

test('a wrong password is refused; before a login only the splash and the login are served', async () => {
  // The password is drawn as dots, never as its text.
  const secret = windowTitled(page, 'Login').locator('[data-name="?LOC:Password"]');
  assert.equal(await secret.getAttribute('type'), 'password');
  // OK stays with Cancel in the window's button bar: a short caption makes no lookup button.
  assert.deepEqual(await windowTitled(page, 'Login').locator('.buttons.footer .button').allTextContents(),
    ['OK', 'Cancel']);
  assert.equal(await cellOf(windowTitled(page, 'Login'), '?LOC:Password').locator('button').count(), 0);
  await page.screenshot({ path: path.join(artifacts, 'host-login.png') });
  // The typed password reaches the program but never comes back in the state it sends.
  const typed = `${password}x`;
  await windowTitled(page, 'Login').locator('[data-name="?LOC:Login"]').fill('ADMIN');
  await secret.fill(typed);
  await page.keyboard.press('Tab');
  let sent;
  for (const until = Date.now() + 10000; Date.now() < until; await new Promise((r) => setTimeout(r, 50))) {
    sent = await page.evaluate(async () => (await fetch('/api/state?since=0',
      { headers: { 'X-CB-Key': sessionStorage.getItem('cb-key') } })).text());
    const login = JSON.parse(sent).windows.find((w) => w.procedure === 'ds_Login');
    if (login && login.controls.find((c) => c.name === '?LOC:Password').filled) break;
  }
  assert.ok(!sent.includes(typed), 'the password is in the state');
  assert.match(sent, /"filled":true/);
  await logIn('ADMIN', typed);
  await box().waitFor();
  assert.match(await box().textContent(), /The login or the password is wrong\./);
  await page.keyboard.press('Enter');
  await box().waitFor({ state: 'detached' });
  const state = await page.evaluate(async () => (await fetch('/api/state?since=0',
    { headers: { 'X-CB-Key': sessionStorage.getItem('cb-key') } })).json());
  assert.equal(state.loggedIn, false);
  for (const w of state.windows) assert.match(w.procedure, /^(CA_Logo|ds_Login)$/i);
  assert.equal(await secret.inputValue(), '');  // the refused password is not kept
});

test('the printed demo login opens the context; the choice reaches the menu', async () => {
  await logIn('ADMIN', password);
  const choice = windowTitled(page, 'Working Context');
  await choice.waitFor();
  const site = choice.locator('[data-name="?LOC:Site"]');
  // Not the first site and entity, which the window starts on.
  const chosenSite = (await site.locator('option').allTextContents()).at(-1);
  await site.selectOption({ label: chosenSite });
  const entities = choice.locator('[data-name="?LOC:Entity"]');
  const entity = (await entities.locator('option').allTextContents()).at(-1);
  await entities.selectOption({ label: entity });
  const period = await choice.locator('[data-name="?LOC:Period"] option:checked').textContent();
  await choice.locator('[data-name="?OK"]').click();
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.waitFor();
  const line = await menu.locator('[data-name="?LOC:Context"]').textContent();
  // "ADMIN - site JKT - entity E01 PT Demo Kas Jakarta - December 2026"
  assert.ok(line.startsWith('ADMIN'), line);
  assert.ok(line.includes(`site ${chosenSite.split(' - ')[0]}`), `${line} / ${chosenSite}`);
  assert.ok(line.includes(`entity ${entity.split(' - ')[0]}`), `${line} / ${entity}`);
  assert.ok(line.includes(period.replace(/ \(.*\)$/, '')), `${line} / ${period}`);
  await page.screenshot({ path: path.join(artifacts, 'host-menu.png') });
});

// Opened twice, the defaults window has its description's width both times, and at that
// width each "..." button stays in its field's row and no check box label wraps.
test('the module defaults window keeps its size and its rows', async () => {
  const menu = windowTitled(page, 'Cash and Bank');
  const widths = [];
  for (let i = 0; i < 2; i++) {
    await menu.locator('.tab', { hasText: 'Setup' }).click();
    await menu.locator('[data-name="?SETUP"] tr', { hasText: 'Module Defaults' }).first().click();
    await menu.locator('[data-name="?OPEN"]').click();
    const defaults = windowTitled(page, 'Set Default');
    await defaults.waitFor();
    await page.waitForFunction(() => [...document.querySelectorAll('section.window')]
      .some((w) => w.querySelector('h2.title').textContent === 'Set Default' &&
                   !w.classList.contains('busy')));
    widths.push(Math.round((await defaults.boundingBox()).width));
    for (const name of ['?LOOKUPCONTRA', '?LOOKUPBANK']) {
      const button = await defaults.locator(`[data-name="${name}"]`).boundingBox();
      const field = await defaults.locator(`[data-name="${name}"]`).evaluate((b) =>
        b.closest('.field-cell').querySelector('input').getBoundingClientRect().toJSON());
      assert.ok(Math.abs(button.y + button.height / 2 - (field.y + field.height / 2)) < 4,
        `${name} is not in its field's row`);
      assert.ok(button.x > field.x + field.width - 1, `${name} is not after its field`);
    }
    for (const label of await defaults.locator('label.check:visible').all()) {
      const { height, line } = await label.evaluate((l) =>
        ({ height: l.getBoundingClientRect().height, line: parseFloat(getComputedStyle(l).lineHeight) || 20 }));
      assert.ok(height < 1.6 * line, `"${await label.textContent()}" wraps`);
    }
    if (i === 0) await page.screenshot({ path: path.join(artifacts, 'host-defaults.png') });
    await defaults.locator('[data-name="?CANCEL"]').click();
    await defaults.waitFor({ state: 'detached' });
  }
  assert.equal(widths[0], widths[1]);
  assert.ok(Math.abs(widths[0] - Math.round(351 * 1.75)) <= 2, `the window is ${widths[0]} px wide`);
  await menu.locator('.tab', { hasText: 'Master' }).click();
});

test('the menu opens the bank list', async () => {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('[data-name="?MASTER"] tr', { hasText: 'Banks' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  await bankList().waitFor();
  assert.equal(await menu.evaluate((el) => el.inert), true);  // the menu waits underneath
  await waitForBank('BCA', 'Bank Central Asia');
  demoBanks = await bankRows();
  // "Search: [entry] [x]" and "Sort By: [drop list] [refresh]", each one row, the pictures
  // drawn by the display's images: the image
  // buttons stand between the prompt and its field in the description.
  const search = cellOf(bankList(), '?LOCATOR');
  const clear = search.locator('[data-name="?BUTTONLOCATORCLEAR"]');
  assert.equal(await clear.locator('img.icon').getAttribute('src'), 'icon-clear.svg');
  assert.equal(await clear.getAttribute('title'), 'Clear Locator');
  const label = bankList().locator('label.prompt', { hasText: 'Search:' });
  assert.equal(await label.getAttribute('for'),
               await bankList().locator('[data-name="?LOCATOR"]').getAttribute('id'));
  const sort = cellOf(bankList(), '?SORTLIST').locator('[data-name="?SORTBUTTON"]');
  assert.equal(await sort.locator('img.icon').getAttribute('src'), 'icon-refresh.svg');
  assert.match(await sort.getAttribute('title'), /^Click again for reverse sorting,\nwithout/);
  await page.screenshot({ path: path.join(artifacts, 'host-bank-list.png') });
});

test('a second start on the same port fails with its message', async () => {
  const port = new URL(program.address).port;
  const second = spawn(programPath, ['--database', path.join(folder, 'second.db'), '--port', port,
                                     '--language', 'en'], { stdio: ['ignore', 'pipe', 'pipe'] });
  let printed = '';
  second.stdout.on('data', (d) => { printed += d; });
  second.stderr.on('data', (d) => { printed += d; });
  const code = await new Promise((resolve) => second.on('exit', (c, signal) => resolve(signal || c)));
  assert.equal(code, 1, printed);
  assert.match(printed, new RegExp(`port ${port} on 127\\.0\\.0\\.1 is taken`));
  assert.doesNotMatch(printed, /token=/);  // it never offered an address of its own
  // Nor made a database whose demo passwords nobody would ever see.
  assert.doesNotMatch(printed, /Demo logins/);
  assert.ok(!existsSync(path.join(folder, 'second.db')));
});

test('a bank inserted through the form is in the list and found by the search entry', async () => {
  await bankList().locator('[data-name="?INSERT"]').click();
  const form = windowTitled(page, 'Record Will Be Added');
  await form.waitFor();
  await form.locator('[data-name="?CAB:BankID"]').fill('PERMATA');
  await form.locator('[data-name="?CAB:Description"]').fill('Bank Permata');
  await page.screenshot({ path: path.join(artifacts, 'host-bank-form.png') });
  await form.locator('[data-name="?OK"]').click();
  await form.waitFor({ state: 'detached' });
  await waitForBank('PERMATA', 'Bank Permata');
  // Move away from the new row, then let the search entry find it again.
  await bankList().locator('[data-name="?LIST"] tr', { hasText: 'BCA' }).click();
  await page.waitForFunction(() => document.querySelector(
    '[data-name="?LIST"] tr[aria-selected="true"] td').textContent === 'BCA');
  await bankList().locator('[data-name="?LOCATOR"]').fill('PE');
  await page.keyboard.press('Tab');
  await page.waitForFunction(() => document.querySelector(
    '[data-name="?LIST"] tr[aria-selected="true"] td').textContent === 'PERMATA');
});

test('Change opens the found bank in the form and the list shows the new description', async () => {
  await bankList().locator('[data-name="?CHANGE"]').click();
  const form = windowTitled(page, 'Record Will Be Changed');
  await form.waitFor();
  assert.equal(await form.locator('[data-name="?CAB:BankID"]').inputValue(), 'PERMATA');
  assert.equal(await form.locator('[data-name="?CAB:Description"]').inputValue(), 'Bank Permata');
  await form.locator('[data-name="?CAB:Description"]').fill('PT Bank Permata Tbk');
  await page.keyboard.press('Enter');  // the form's default button
  await form.waitFor({ state: 'detached' });
  await waitForBank('PERMATA', 'PT Bank Permata Tbk');
  assert.equal(await selectedBank().textContent(), 'PERMATA');
});

test('Print gives the Master Bank report with the banks as they are now', async () => {
  await bankList().locator('[data-name="?PRINT"]').click();
  const notice = page.locator('#notices a', { hasText: 'Master Bank' });
  await notice.waitFor();
  const url = await notice.getAttribute('href');
  assert.match(url, /^\/api\/printed\/\d+\?k=[0-9a-f]{64}$/);
  // Opened as the browser would (a tab of its own), and read back as text.
  const [tab] = await Promise.all([context.waitForEvent('page'), notice.click()]);
  await tab.waitForLoadState();
  assert.equal(tab.url(), origin + url);
  await tab.close();
  const res = await fetch(origin + url, { headers: await sessionKey() });
  assert.equal(res.status, 200);
  assert.equal(res.headers.get('Content-Type'), 'application/pdf');
  const bytes = Buffer.from(await res.arrayBuffer());
  assert.equal(bytes.subarray(0, 5).toString(), '%PDF-');
  const file = path.join(folder, 'master-bank.pdf');
  writeFileSync(file, bytes);
  const text = execFileSync('pdftotext', ['-layout', file, '-']).toString().replace(/\s+/g, ' ');
  assert.match(text, /Master Bank/);
  assert.match(text, /BCA Bank Central Asia/);
  assert.match(text, /PERMATA PT Bank Permata Tbk/);
  // Its first page as a picture beside the screenshots (the browser's own PDF viewer draws
  // nothing in a headless screenshot).
  execFileSync('pdftoppm', ['-png', '-r', '80', '-singlefile', file,
                            path.join(artifacts, 'host-master-bank')]);
  // Without the page's document key the document is not given.
  const forged = url.replace(/k=[0-9a-f]+/, `k=${'0'.repeat(64)}`);
  assert.equal((await fetch(origin + forged)).status, 403);
});

test('Delete shows the bank, asks, and only Yes removes it', async () => {
  await bankList().locator('[data-name="?DELETE"]').click();
  const form = activeWindow();
  await page.waitForFunction(() => document.querySelectorAll('section.window').length === 3);
  assert.equal(await form.locator('[data-name="?CAB:BankID"]').inputValue(), 'PERMATA');
  await form.locator('[data-name="?OK"]').click();
  await box().waitFor();
  assert.match(await box().textContent(), /Are you sure you want to delete this record\?/);
  assert.equal(await box().locator('.button.default').textContent(), 'No');
  await page.screenshot({ path: path.join(artifacts, 'host-bank-delete.png') });
  await box().locator('button', { hasText: 'No' }).click();
  await box().waitFor({ state: 'detached' });
  // No leaves the bank alone and the form open; OK again and Yes deletes it.
  assert.equal(await form.locator('[data-name="?CAB:BankID"]').inputValue(), 'PERMATA');
  await form.locator('[data-name="?OK"]').click();
  await box().locator('button', { hasText: 'Yes' }).click();
  await page.waitForFunction(() => document.querySelectorAll('section.window').length === 2);
  await page.waitForFunction(() =>
    ![...document.querySelectorAll('[data-name="?LIST"] tbody td')]
      .some((td) => td.textContent === 'PERMATA'));
  assert.deepEqual(await bankRows(), demoBanks);
});

test('Exit leaves the list for the menu, and the menu Exit ends the program', async () => {
  await bankList().locator('[data-name="?EXIT"]').click();
  await bankList().waitFor({ state: 'detached' });
  const menu = windowTitled(page, 'Cash and Bank');
  assert.equal(await menu.evaluate((el) => el.inert), false);
  await menu.locator('[data-name="?EXIT"]').click();
  assert.equal(await program.exited, 0);
  assert.match(program.printed(), /The program has ended: the user chose Exit\./);
  // The page says so plainly: no windows, no print notice left, no banner asking to reload.
  await page.locator('#banner', { hasText: 'The program has ended.' }).waitFor();
  assert.equal(await page.locator('section.window').count(), 0);
  assert.equal(await page.locator('#notices > *').count(), 0);
  assert.doesNotMatch(await page.locator('#banner').textContent(), /[Rr]eload/);
});
