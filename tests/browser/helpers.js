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

// A program of the build on a new database of its own (a file in a new folder, or `database`
// when given: a server's connection string), and a browser page logged in as the demo's ADMIN
// on the context the window offers first, showing the menu, its windows in `language` ("en"
// or "id"). `stop()` closes the browser, ends the program and removes its folder.
export async function openAtMenu(name, { database: given, language = 'en', viewport } = {}) {
  const programPath = path.join(build, 'cashbank');
  assert.ok(existsSync(programPath), `the program is missing: ${programPath}`);
  mkdirSync(artifacts, { recursive: true });
  const folder = mkdtempSync(path.join(os.tmpdir(), `cashbank-${name}-`));
  const database = given || path.join(folder, 'cashbank.db');
  let program, browser;
  const stop = async () => {
    if (browser) await browser.close();
    if (program && program.child.exitCode === null && program.child.signalCode === null) {
      program.child.kill('SIGTERM');
      const timer = setTimeout(() => program.child.kill('SIGKILL'), 5000);
      await program.exited;
      clearTimeout(timer);
    }
    rmSync(folder, { recursive: true, force: true });
  };
  try {
    program = await startProgram(programPath, ['--database', database, '--port', '0', '--language', language]);
    const login = /^\s*ADMIN\s+password\s+(\S+)/m.exec(program.output);
    assert.ok(login, `no demo password for ADMIN in:\n${program.output}`);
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
