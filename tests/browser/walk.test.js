// Every window as its user sees it. cashbank on a new database, at 1280x800: the walk opens
// every window the menu reaches, and from each the forms and pick lists it opens (its Insert
// and Change buttons and its lookup buttons, two levels down), shows every tab of each, and
// checks the page: no control overlaps another, no text is cut (a text's scroll width within
// its box), OK and Cancel visible without scrolling, every picture button and list icon with
// its image, every group bar with a caption. The walk knows no window by name: a window joins
// it by being reachable. The same walk in Indonesian finds no text the translation table has
// in English only: every such text on the page (titles, prompts, buttons, tabs, headings, list
// rows, drop-list items, the boxes' texts and buttons) shows its Indonesian pair.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { artifacts, openAtMenu } from './helpers.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const VIEWPORT = { width: 1280, height: 800 };
const DEPTH = 2;  // the menu's windows are at 0; their forms at 1; those forms' pick lists at 2
const SILENT_WORK = 600;  // ms: longer than the program waits before it shows an action's window as busy

// The pairs of the translation table whose Indonesian text differs from the English one: an
// English text of these on an Indonesian page was not translated. The accelerator mark is
// not shown, so "&Print" is looked for as "Print".
function englishOnly() {
  const file = readFileSync(path.join(here, '../../resources/translation.txt'), 'utf8');
  const english = new Set();
  const indonesian = new Set();
  let counted = false;
  const text = '"((?:[^"\\\\]|\\\\.)*)"';
  const pair = new RegExp(`^${text}\\s+${text}\\s*$`);
  const unescape = (s) => s.replace(/\\(.)/g, '$1');
  for (const line of file.split('\n')) {
    if (line.startsWith('[')) { counted = line.trim() === '[counted]'; continue; }
    const m = pair.exec(line);
    if (!m || !counted) continue;
    const [en, id] = [unescape(m[1]), unescape(m[2])];
    const plain = (s) => s.replace(/&(.)/g, '$1').trim();
    if (id !== '' && plain(en) !== plain(id)) english.add(plain(en));
    indonesian.add(plain(id));
  }
  // A text both sides hold ("Posting" for "&Post") is a translation, not English left over.
  for (const t of indonesian) english.delete(t);
  english.delete('');
  return english;
}

// --- In the page ------------------------------------------------------------------------

// What is wrong with the layout of the window `root` as drawn now (one line each).
function layoutProblems(root) {
  const problems = [];
  const shown = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
  const named = (e) => {
    const c = e.closest('[data-name]');
    const text = (e.textContent || e.value || '').trim().slice(0, 30);
    return `${c ? c.dataset.name : e.tagName.toLowerCase()}${text ? ` "${text}"` : ''}`;
  };
  const view = root.getBoundingClientRect();
  if (view.bottom > innerHeight + 1 || view.top < -1) problems.push('the window is taller than the page');

  // No control overlaps another: the leaves (controls holding no other control) and the
  // labels the display adds.
  const leaves = [...root.querySelectorAll('[data-control], label.tip-label')]
    .filter((e) => !e.querySelector('[data-control]') && shown(e) && !e.closest('.titlebar'))
    .filter((e) => e.textContent.trim() !== '' || e.matches('input, select, textarea, button, .list, .image, .entry, span.combo, span.spin, label.check, label.radio'));
  // What the scrolling body hides (above or below its view) is not drawn there: each rect
  // is clipped to the part of the body in view.
  const body = root.querySelector('.body').getBoundingClientRect();
  const rects = leaves.map((e) => {
    const r = e.getBoundingClientRect();
    if (!e.closest('.body')) return r;
    const top = Math.max(r.top, body.top), bottom = Math.min(r.bottom, body.bottom);
    return { left: r.left, right: r.right, top, bottom: Math.max(top, bottom), width: r.width };
  });
  for (let i = 0; i < leaves.length; i++) {
    for (let j = i + 1; j < leaves.length; j++) {
      const a = rects[i], b = rects[j];
      const x = Math.min(a.right, b.right) - Math.max(a.left, b.left);
      const y = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
      if (x > 1 && y > 1 && a.width > 0 && b.width > 0) problems.push(`${named(leaves[i])} overlaps ${named(leaves[j])}`);
    }
  }

  // Nothing stands out of the window's sides (the body never scrolls sideways; a list
  // scrolls its own columns).
  const bodyEl = root.querySelector('.body');
  if (bodyEl.scrollWidth > bodyEl.clientWidth + 1) {
    const past = leaves.filter((e) => e.getBoundingClientRect().right > body.right + 1).map(named);
    problems.push(`the window is too narrow for ${past.join(', ') || 'its controls'}`);
  }

  // No text cut: a text's scroll width within its box.
  const texts = root.querySelectorAll(
    'h2.title, label.prompt, label.tip-label, .field-cell > .string, button.button, button.tab, legend, ' +
    '.check > span, .radio > span, .list th, .list td, input.entry');
  for (const e of texts) {
    if (!shown(e) || e.closest('.zero-width') || e.classList.contains('zero-width')) continue;
    if (e.scrollWidth > e.clientWidth + 1) problems.push(`text cut: ${named(e)} (${e.scrollWidth} in ${e.clientWidth})`);
  }

  // OK and Cancel in view without scrolling, and not covered.
  for (const b of root.querySelectorAll('button[data-name]')) {
    if (!/^\?(ok|cancel)$/i.test(b.dataset.name) || !shown(b)) continue;
    const r = b.getBoundingClientRect();
    const inView = r.top >= 0 && r.bottom <= innerHeight && r.left >= 0 && r.right <= innerWidth;
    const at = inView && document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    if (!inView || !at || !b.contains(at)) problems.push(`${b.dataset.name} is not in view`);
  }

  // Each prompt beside the field it names: on its row, to its left.
  for (const label of root.querySelectorAll('label.prompt[for]')) {
    const field = document.getElementById(label.htmlFor);
    if (!field || !shown(label) || !shown(field)) continue;
    const a = label.getBoundingClientRect(), b = field.getBoundingClientRect();
    const middle = (r) => (r.top + r.bottom) / 2;
    if (Math.abs(middle(a) - middle(b)) > 8 || a.right > b.left + 1) problems.push(`${named(label)} is not beside ${named(field)}`);
  }

  // The window's buttons in one row at its foot, OK and Cancel last, at its right.
  const footer = root.querySelector(':scope > .buttons.footer');
  if (footer) {
    const buttons = [...footer.querySelectorAll('button[data-name]')].filter(shown);
    const names = buttons.map((b) => b.dataset.name);
    const ends = names.filter((n) => /^\?(ok|cancel)$/i.test(n));
    if (ends.length && names.slice(-ends.length).join() !== ends.join()) problems.push(`OK and Cancel are not last: ${names.join(' ')}`);
    if (ends.length && !/^\?ok$/i.test(ends[0]) && ends.length === 2) problems.push('Cancel stands before OK');
  }
  for (const b of root.querySelectorAll('button[data-name]')) {
    if (/^\?(ok|cancel)$/i.test(b.dataset.name) && shown(b) && !b.closest(':scope > .buttons.footer') && b.closest('section.window') === root &&
        !b.closest('.buttons.footer')) problems.push(`${b.dataset.name} is not in the window's button row`);
  }

  // A picture button without a caption works on the field or list it stands by, never alone
  // among the window's buttons.
  for (const b of root.querySelectorAll(':scope > .buttons.footer button.icon-button')) {
    if (shown(b)) problems.push(`${named(b)} stands apart from its field`);
  }

  // Picture buttons and list icons with their images.
  for (const e of root.querySelectorAll('button[data-image], .cell-icon[data-icon-name]')) {
    if (!shown(e)) continue;
    const img = e.querySelector('img.icon');
    if (!img || !img.complete || img.naturalWidth === 0) problems.push(`no picture: ${named(e)}`);
  }

  // Group bars with captions.
  for (const g of root.querySelectorAll('fieldset.group:not(.plain)')) {
    if (shown(g) && g.querySelector(':scope > legend').textContent.trim() === '') problems.push(`a group bar without a caption: ${named(g)}`);
  }
  for (const th of root.querySelectorAll('.list tr.groups th.group')) {
    if (th.textContent.trim() === '') problems.push(`a list's group bar without a caption: ${named(th)}`);
  }
  for (const tr of root.querySelectorAll('.list tr.groups')) {
    if (!tr.querySelector('th.group')) problems.push(`a list's group row without a caption: ${named(tr)}`);
  }
  return problems;
}

// The texts of the window `root` a translation would change: titles, prompts, buttons, tabs,
// headings, captions, list cells and drop-list items.
function windowTexts(root) {
  const out = [];
  for (const e of root.querySelectorAll('h2.title, label.prompt, label.tip-label, button, legend, .check > span, ' +
    '.radio > span, .list th, .list td, select.droplist option, .string')) {
    const t = (e.textContent || '').trim();
    if (t) out.push(t);
  }
  return out;
}

// --- The walk ---------------------------------------------------------------------------

class Walk {
  constructor(page, language) {
    this.page = page;
    this.language = language;
    this.problems = [];
    this.texts = new Map();  // text -> where it was seen
    this.windows = new Set();
    this.boxes = 0;
    this.started = Date.now();
  }

  // Waits until the page has had no new state for a while and no window works. Every action
  // the program takes ends in a new state (the window waits again), but the program sends
  // nothing of an action it works on until it has worked on it for a while (then the window
  // shows as busy): while the page shows the state it showed when it last was quiet, it is not
  // taken as quiet before that while has passed. (What the page does on its own sends nothing.)
  async quiet() {
    const page = this.page;
    const since = Date.now();
    let last = await page.evaluate(() => document.body.dataset.version);
    const before = this.quietVersion ?? last;
    for (let i = 0; i < 60; i++) {
      await page.waitForTimeout(150);
      const [version, busy] = await page.evaluate(() => [document.body.dataset.version,
        [...document.querySelectorAll('section.window')]
          .some((w) => !w.inert && !w.classList.contains('under') && w.classList.contains('busy'))]);
      const settled = version === last && !busy;
      last = version;
      if (settled && (version !== before || Date.now() - since >= SILENT_WORK)) break;
    }
    this.quietVersion = last;
  }

  // The id of the window the user works in, or null.
  async topId() {
    return this.page.evaluate(() => {
      const open = [...document.querySelectorAll('section.window')].filter((w) => !w.inert && !w.classList.contains('under'));
      return open.length ? open[open.length - 1].dataset.window : null;
    });
  }

  window(id) { return this.page.locator(`section.window[data-window="${id}"]`); }

  async boxShown() { return (await this.page.locator('.overlay .messagebox').count()) > 0; }

  // Notes a box's texts, then answers it with the first of `prefer` it offers.
  async answerBox(prefer, where) {
    const box = this.page.locator('.overlay .messagebox');
    this.boxes++;
    const texts = await box.evaluate((b) => [b.querySelector('h2').textContent, b.querySelector('.text').innerText,
      ...[...b.querySelectorAll('button')].map((x) => x.textContent)].map((t) => t.trim()).filter(Boolean));
    for (const t of texts) this.note(t, `${where}: box`);
    if (process.env.CB_WALK_LOG) console.log(`  box: ${texts.join(' / ')}`);
    for (const key of prefer) {
      const b = box.locator(`button[data-button="${key}"]`);
      if (await b.count()) {
        await b.click();
        await this.quiet();
        return;
      }
    }
    await this.page.keyboard.press('Escape');
    await this.quiet();
  }

  note(text, where) {
    for (const line of text.split('\n')) {
      const t = line.trim();
      if (t && !this.texts.has(t)) this.texts.set(t, where);
    }
  }

  // Checks the window on each of its tabs.
  async check(id, where) {
    const win = this.window(id);
    const title = (await win.locator('h2.title').textContent()).trim();
    const label = `${where} > ${title}`;
    this.windows.add(title);
    if (process.env.CB_WALK_LOG) console.log(`${((Date.now() - this.started) / 1000).toFixed(1)}s ${label}`);
    const look = async (tab) => {
      for (const p of await win.evaluate(layoutProblems)) this.problems.push(`${label}${tab}: ${p}`);
      for (const t of await win.evaluate(windowTexts)) this.note(t, label);
    };
    const tabsOf = win.locator('.sheet > .tabs > button.tab');
    const firstIndex = await tabsOf.evaluateAll((all) => all.findIndex((t) => t.getAttribute('aria-selected') === 'true'));
    const first = firstIndex >= 0 ? tabsOf.nth(firstIndex) : null;
    await look('');
    if (process.env.CB_WALK_SHOTS) {
      await this.page.screenshot({ path: path.join(artifacts, `walk-${this.language}-${String(this.windows.size).padStart(2, '0')}.png`) });
    }
    const tabs = await win.locator('.sheet > .tabs > button.tab:not([disabled])').count();
    for (let i = 0; i < tabs; i++) {
      const tab = win.locator('.sheet > .tabs > button.tab:not([disabled])').nth(i);
      if (!(await tab.isVisible()) || (await tab.getAttribute('aria-selected')) === 'true') continue;
      const name = (await tab.textContent()).trim();
      await tab.click();
      await this.quiet();
      if (await this.boxShown()) await this.answerBox(['ok', 'no', 'cancel'], label);
      if ((await this.topId()) !== id) return label;  // the tab opened something: leave it
      await look(` [${name}]`);
    }
    // Back to the tab the window opened on, where its fields and buttons are.
    if (first && (await first.isVisible()) && (await first.getAttribute('aria-selected')) !== 'true') {
      await first.click();
      await this.quiet();
    }
    return label;
  }

  // Closes the window `id` (and what it leaves open over `under`), answering its questions
  // so nothing is kept.
  async close(id, under) {
    for (let i = 0; i < 6; i++) {
      if (await this.boxShown()) {
        await this.answerBox(['yes', 'ok', 'no'], 'closing');
        continue;
      }
      const top = await this.topId();
      if (top === null || top === under) return;
      await this.window(top).locator('.closebox').click();
      await this.quiet();
    }
    const top = await this.topId();
    assert.equal(top, under, `a window would not close (${top})`);
  }

  async chooseDropLists(id) {
    const lists = this.window(id).locator('select.droplist');
    for (let i = 0; i < (await lists.count()); i++) {
      const list = lists.nth(i);
      if (!(await list.isVisible()) || !(await list.isEnabled())) continue;
      const index = await list.evaluate((s) => {
        const chosen = s.selectedIndex >= 0 && s.options[s.selectedIndex].textContent.trim() !== '';
        return chosen ? -1 : [...s.options].findIndex((o) => o.textContent.trim() !== '');
      });
      if (process.env.CB_WALK_LOG) console.log(`  choose ${await list.getAttribute('data-name')} ${index}`);
      if (index < 0) continue;
      await list.selectOption({ index });
      await this.quiet();
      if (await this.boxShown()) await this.answerBox(['ok', 'no', 'cancel'], 'choosing');
    }
  }

  // Checks the window `id`, then opens what its Insert, Change and lookup buttons open.
  async visit(id, depth, where) {
    const label = await this.check(id, where);
    if (depth >= DEPTH) return;
    // A form opens its line forms once its drop lists hold a choice ("Type:"): take the first.
    if (depth >= 1) await this.chooseDropLists(id);
    const buttons = await this.window(id).evaluate((root) => [...root.querySelectorAll('button[data-name]')]
      .filter((b) => !b.disabled && b.getClientRects().length > 0)
      .filter((b) => /^\?(INSERT|CHANGE)/i.test(b.dataset.name) || /^(\.\.\.|\u2026)$/.test(b.textContent.trim()))
      .map((b) => b.dataset.name));
    for (const name of buttons) {
      if (process.env.CB_WALK_LOG) console.log(`  press ${name}`);
      // What the last press opened late (a box, a window) is answered or closed first.
      if (await this.boxShown()) await this.answerBox(['no', 'cancel', 'ok'], label);
      if ((await this.topId()) !== id) await this.close(await this.topId(), id);
      const button = this.window(id).locator(`button[data-name="${name}"]`);
      if (/^\?CHANGE/i.test(name)) {
        // Change works on the chosen row: choose the first, as a user would.
        const row = this.window(id).locator('.list:visible tbody tr').first();
        if (await row.count()) {
          await row.click();
          await this.quiet();
        }
      }
      if (!(await button.isVisible()) || !(await button.isEnabled())) continue;
      await button.click();
      await this.quiet();
      if (await this.boxShown()) {
        await this.answerBox(['no', 'cancel', 'ok'], label);
      }
      const top = await this.topId();
      if (process.env.CB_WALK_LOG) console.log(`  -> ${top} (${await this.page.locator('section.window').count()} windows)`);
      if (top !== null && top !== id) {
        await this.visit(top, depth + 1, label);
        await this.close(top, id);
      }
      if ((await this.topId()) !== id) await this.close(await this.topId(), id);
    }
  }

  // Every built entry of every tab of the menu.
  async run(menuId) {
    const menu = this.window(menuId);
    await this.check(menuId, 'menu');
    const tabs = await menu.locator('button.tab').count();
    for (let t = 0; t < tabs; t++) {
      await menu.locator('button.tab').nth(t).click();
      await this.quiet();
      const list = menu.locator('.tabpanel:not([hidden]) .list');
      const rows = await list.locator('tbody tr').count();
      for (let r = 0; r < rows; r++) {
        const row = list.locator('tbody tr').nth(r);
        await row.click();
        await this.quiet();
        const open = menu.locator('[data-name="?OPEN"]');
        if (!(await open.isEnabled())) continue;
        const entry = (await row.locator('td').first().textContent()).trim();
        await open.click();
        await this.quiet();
        if (await this.boxShown()) await this.answerBox(['ok', 'no', 'cancel'], entry);
        const top = await this.topId();
        if (top !== null && top !== menuId) {
          await this.visit(top, 0, `menu > ${entry}`);
          await this.close(top, menuId);
        }
        // A procedure may open a second window when the first closes: close those too.
        await this.close(await this.topId(), menuId);
      }
    }
  }
}

async function walk(language) {
  const session = await openAtMenu(`walk-${language}`, { language, viewport: VIEWPORT });
  try {
    const { page } = session;
    const w = new Walk(page, language);
    const menuId = await w.topId();
    await page.screenshot({ path: path.join(artifacts, `walk-${language}-menu.png`) });
    await w.run(menuId);
    return w;
  } finally {
    await session.stop();
  }
}

test('every window the menu reaches is laid out at 1280x800', { timeout: 480000 }, async () => {
  const w = await walk('en');
  console.log(`walked ${w.windows.size} windows, ${w.boxes} boxes`);
  assert.ok(w.windows.size >= 10, `only ${[...w.windows].join(', ')}`);
  assert.deepEqual(w.problems, []);
});

test('in Indonesian the walk finds no text the translation table has in English only', { timeout: 480000 }, async () => {
  const english = englishOnly();
  const w = await walk('id');
  const left = [...w.texts].filter(([t]) => english.has(t)).map(([t, where]) => `"${t}" (${where})`);
  assert.ok(w.windows.size >= 10);
  assert.deepEqual(left, []);
});
