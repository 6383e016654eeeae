// What the browser tests share: finding Debian's chromium and starting a program of the
// build that prints the address of its browser display.
import { spawn, execFileSync } from 'node:child_process';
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
