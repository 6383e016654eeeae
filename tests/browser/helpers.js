// What the browser tests share: finding Debian's chromium, starting a program of the build that
// prints the address of its browser display, and a logged-in page at the program's menu.
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));

// The build folder: CB_BUILD_DIR, else the source tree's build/.
export const build = path.resolve(process.env.CB_BUILD_DIR || path.join(here, '../../build'));
export const artifacts = path.join(build, 'browser-artifacts');

export function findChromium() {
  if (process.env.CB_CHROMIUM) return process.env.CB_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* next */ }
  }
  throw new Error('chromium not found: install Debian\'s chromium or set CB_CHROMIUM');
}

export function launchChromium() {
  return chromium.launch({ executablePath: findChromium(), args: ['--no-sandbox'] });
}

// The window of `page` whose title bar holds `title`.
export const windowTitled = (page, title) =>
  page.locator('section.window', { has: page.locator('h2.title', { hasText: title }) });

// Waits until the control `name` of the window the user works in (the one not under another
// window or a box) can be used.
export const enabled = (page, name) =>
  page.waitForFunction((n) => {
    const b = document.querySelector(`section.window:not([inert]) [data-name="${n}"]`);
    return b && !b.disabled;
  }, name);

// Starts `program` with `args` and waits until it prints its address. Gives the child, the
// address, everything it printed up to then, `printed()` for all it has printed so far, and a
// promise of its exit code (or the signal that ended it). A program that prints no address in
// time is stopped.
export async function startProgram(program, args = [], timeout = 15000) {
  const child = spawn(program, args, { stdio: ['ignore', 'pipe', 'inherit'] });
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve(signal || code)));
  let output = '';
  const address = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error(`${program} printed no address:\n${output}`));
    }, timeout);
    child.on('error', (e) => { clearTimeout(timer); reject(e); });
    child.on('exit', () => { clearTimeout(timer); reject(new Error(`${program} ended:\n${output}`)); });
    child.stdout.on('data', (d) => {
      output += d;
      const m = /http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]{64}/.exec(output);
      if (m) { clearTimeout(timer); resolve(m[0]); }
    });
  });
  return { child, address, output, exited, printed: () => output };
}

// Times key presses in `page`: from each keydown to the page having drawn the state the press
// led to (the page marks the state it shows in body[data-version]), and to the frame after
// it. Presses are made one after another, as a person holding a key would not outrun the
// screen. Gives both lists of times in ms, sorted; a press that led to no state within a
// second is left out.
export async function timeKeyPresses(page, keys) {
  await page.evaluate(() => {
    window.presses = [];
    // Once a page: a second timing on the same page must not note each press twice.
    if (window.timingPresses) return;
    window.timingPresses = true;
    document.addEventListener('keydown', () => window.presses.push({ down: performance.now() }), true);
    new MutationObserver(() => {
      const last = window.presses[window.presses.length - 1];
      if (!last || last.drawn) return;
      last.drawn = performance.now();
      requestAnimationFrame(() => { last.painted = performance.now(); });
    }).observe(document.body, { attributes: true, attributeFilter: ['data-version'] });
  });
  for (const [i, key] of keys.entries()) {
    await page.keyboard.press(key);
    await page.waitForFunction((n) => window.presses[n] && window.presses[n].painted, i,
                               { timeout: 1000 }).catch(() => {});
  }
  const presses = (await page.evaluate(() => window.presses)).filter((p) => p.painted);
  const sorted = (f) => presses.map(f).sort((a, b) => a - b);
  return { drawn: sorted((p) => p.drawn - p.down), painted: sorted((p) => p.painted - p.down) };
}

// The rows the list `name` of the window in use shows, beside the rows of the program's state
// the page shows (asked of the session with the page's own key, once the page has drawn the
// newest state): [{ row, selected, cells }] each, the cells' texts as shown (a decimal cell
// shows its text without surrounding blanks).
export async function listBesideState(page, name) {
  return page.evaluate(async (name) => {
    const key = document.querySelector('meta[name="cb-key"]').content;
    for (;;) {
      const res = await fetch('/api/state?since=0', { headers: { 'X-CB-Key': key }, credentials: 'omit' });
      const state = await res.json();
      if (String(state.version) !== document.body.dataset.version) {
        await new Promise((r) => setTimeout(r, 20));
        continue;
      }
      const win = state.windows.find((w) => w.top && w.controls.some((c) => c.name === name));
      const c = win.controls.find((x) => x.name === name);
      const list = document.querySelector(`section.window[data-window="${win.id}"] [data-name="${name}"]`);
      const shown = [...list.querySelectorAll('tbody tr')].map((tr) => ({
        row: Number(tr.dataset.row),
        selected: tr.getAttribute('aria-selected') === 'true',
        cells: [...tr.children].map((td) => td.textContent.trim()),
      }));
      const expected = c.rows.map((r, i) => ({
        row: i + 1,
        selected: c.selected === i + 1,
        cells: c.format.columns.map((_, j) => (r.cells[j] ? r.cells[j].text : '').trim()),
      }));
      return { shown, expected };
    }
  }, name);
}

// Ends a program started by `startProgram`: SIGTERM, and SIGKILL when it has not ended five
// seconds later. A program that has ended already is left as it is.
async function endProgram(program) {
  if (program.child.exitCode !== null || program.child.signalCode !== null) return;
  program.child.kill('SIGTERM');
  const timer = setTimeout(() => program.child.kill('SIGKILL'), 5000);
  await program.exited;
  clearTimeout(timer);
}

// A program of the build on a new database of its own (a file in a new folder, or `database`
// when given: a server's connection string), and a browser page logged in as the demo's ADMIN
// on the context the window offers first, showing the menu, its windows in `language` ("en"
// or "id"). With `fill` ({ filler, rows }) the new database is first made by a start of its
// own, then grown by the build's test program `filler` to `rows` rows before the program
// starts on it. `stop()` closes the browser, ends the program and removes its folder.
export async function openAtMenu(name, { database: given, language = 'en', viewport, fill } = {}) {
  const programPath = path.join(build, 'cashbank');
  assert.ok(existsSync(programPath), `the program is missing: ${programPath}`);
  const fillPath = fill && path.join(build, 'tests', fill.filler);
  if (fill) assert.ok(existsSync(fillPath), `the filler is missing: ${fillPath}`);
  mkdirSync(artifacts, { recursive: true });
  const folder = mkdtempSync(path.join(os.tmpdir(), `cashbank-${name}-`));
  const database = given || path.join(folder, 'cashbank.db');
  const args = ['--database', database, '--port', '0', '--language', language];
  let program, browser;
  const stop = async () => {
    if (browser) await browser.close();
    if (program) await endProgram(program);
    rmSync(folder, { recursive: true, force: true });
  };
  try {
    // The demo's logins are printed by the start that makes the database.
    program = await startProgram(programPath, args);
    const login = /^\s*ADMIN\s+password\s+(\S+)/m.exec(program.output);
    assert.ok(login, `no demo password for ADMIN in:\n${program.output}`);
    if (fill) {
      await endProgram(program);
      program = null;
      execFileSync(fillPath, [database, String(fill.rows)]);
      program = await startProgram(programPath, args);
    }
    browser = await launchChromium();
    const context = await browser.newContext({ viewport: viewport || { width: 1280, height: 900 } });
    const page = await context.newPage();
    page.on('pageerror', (e) => { throw e; });
    await page.goto(program.address);
    // The windows are found by their controls, which keep their names in either language.
    const holding = (name) => page.locator('section.window', { has: page.locator(`[data-name="${name}"]`) });
    const form = holding('?LOC:Login');
    await form.locator('[data-name="?LOC:Login"]').fill('ADMIN');
    await form.locator('[data-name="?LOC:Password"]').fill(login[1]);
    await form.locator('[data-name="?OK"]').click();
    await form.waitFor({ state: 'detached' });
    await holding('?LOC:Site').locator('[data-name="?OK"]').click();
    await holding('?GROUPS').waitFor();
    return { program, browser, context, page, folder, database, stop };
  } catch (e) {
    await stop();
    throw e;
  }
}

// The cash receipt list opened from the menu's Transactions tab; gives its window.
export async function openCashReceipts(page) {
  const menu = windowTitled(page, 'Cash and Bank');
  await menu.locator('.tab', { hasText: 'Transactions' }).click();
  await menu.locator('[data-name="?TRANSACTIONS"] tr', { hasText: 'Cash Receipts' }).click();
  await menu.locator('[data-name="?OPEN"]').click();
  const receipts = windowTitled(page, 'Cash Receipt');
  await receipts.waitFor();
  return receipts;
}

// The demo's cash receipt "Cash sales of the week" opened for change from the cash receipt
// list; gives the list's and the header form's windows.
export async function changeDemoReceipt(page) {
  const receipts = await openCashReceipts(page);
  await receipts.locator('[data-name="?LIST"] tr', { hasText: 'Cash sales of the week' }).click();
  await enabled(page, '?CHANGE');
  await receipts.locator('[data-name="?CHANGE"]').click();
  const header = windowTitled(page, 'Change/View Cash Receipt');
  await header.waitFor();
  return { receipts, header };
}

// A new cash receipt of the type "Cash receipt" inserted from the cash receipt list; gives the
// list's and the header form's windows.
export async function newCashReceipt(page) {
  const receipts = await openCashReceipts(page);
  await receipts.locator('[data-name="?INSERT"]').click();
  const form = windowTitled(page, 'New Cash Receipt');
  await form.waitFor();
  await form.locator('[data-name="?TRTYPESTR"]').selectOption({ label: 'Cash receipt' });
  return { receipts, form };
}
