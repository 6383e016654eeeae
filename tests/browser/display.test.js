// The browser display in a real browser: Debian's chromium driven by Playwright through the
// demo program (browser_demo). Signs in, works the form with mouse and keyboard, opens the
// nested dialog, answers boxes, sees the report preview, and checks that requests without
// the page's key or from another origin get nothing, that no other local server receives the
// session's secret, that a second browser takes the session over and the first is told, and
// that the end of the program is said plainly. Screenshots go under the build
// folder (CB_BUILD_DIR, default ../../build) in browser-artifacts/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { artifacts, build, launchChromium, startProgram, windowTitled } from './helpers.js';

const demoPath = process.env.CB_BROWSER_DEMO || path.join(build, 'tests/browser_demo');

let demo, address, origin, browser, page, context, demoExit;

before(async () => {
  assert.ok(existsSync(demoPath), `the demo program is missing: ${demoPath}`);
  mkdirSync(artifacts, { recursive: true });
  ({ child: demo, address, exited: demoExit } = await startProgram(demoPath));
  origin = new URL(address).origin;
  browser = await launchChromium();
  context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  page = await context.newPage();
  page.on('pageerror', (e) => { throw e; });
});

after(async () => {
  if (browser) await browser.close();
  if (demo && demo.exitCode === null) demo.kill();
});

const control = (name) => page.locator(`[data-name="${name}"]`).first();
const box = () => page.locator('.messagebox');
const rowTexts = async () =>
  page.locator('[data-name="?LIST"] tbody tr').evaluateAll((trs) =>
    trs.map((tr) => tr.querySelector('td').textContent));

test('requests without the page key get nothing', async () => {
  for (const p of ['/api/state', '/api/pdf/1/1']) {
    const res = await fetch(origin + p);
    assert.equal(res.status, 403, p);
    assert.ok(!(await res.text()).includes('Sign In'));
  }
  // The client's files hold nothing of the session.
  for (const p of ['/', '/app.js']) {
    const res = await fetch(origin + p);
    assert.equal(res.status, 200, p);
    assert.ok(!(await res.text()).includes('Sign In'));
  }
  const wrong = await fetch(`${origin}/?token=${'0'.repeat(64)}`, { redirect: 'manual' });
  assert.equal(wrong.status, 403);
});

// A server of someone else on another loopback port, noting what browsers send it.
function otherServer() {
  const seen = [];
  const server = http.createServer((req, res) => {
    seen.push({ url: req.url, headers: req.headers });
    res.setHeader('Content-Type', 'text/html');
    res.end('<!doctype html><title>other</title>');
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, seen })));
}

test('the printed address opens a page whose key no other local server receives', async () => {
  const token = new URL(address).searchParams.get('token');
  await page.goto(address);
  assert.equal(page.url(), origin + '/');  // the secret left the address bar
  assert.deepEqual(await context.cookies(), []);  // nothing a browser hands to other ports
  const key = await page.evaluate(() => sessionStorage.getItem('cb-key'));
  assert.match(key, /^[0-9a-f]{64}$/);
  assert.notEqual(key, token);
  // The same browser visits another local server: neither secret goes with it.
  const { server, seen } = await otherServer();
  const other = await context.newPage();
  await other.goto(`http://127.0.0.1:${server.address().port}/`);
  await other.evaluate((url) => fetch(url, { credentials: 'include' }), `${origin}/api/state`)
    .catch(() => {});
  await other.close();
  server.close();
  assert.ok(seen.length > 0);
  for (const request of seen) {
    const sent = JSON.stringify(request);
    assert.ok(!sent.includes(token) && !sent.includes(key), sent);
  }
  // A foreign origin is refused even with the key.
  const res = await fetch(origin + '/api/action', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Origin: 'http://evil.example', 'X-CB-Key': key },
    body: JSON.stringify({ window: 1, kind: 'close' }),
  });
  assert.equal(res.status, 403);
});

// The program's own tab goes to another site, which opens the program's plain address in a
// new tab: the browser hands that tab a copy of its opener's storage, key and all, yet it is no
// page of the session. The tab that received the key, back on the program, still is.
test('a tab another site opens onto the plain address is not a page of the session', async () => {
  await control('?LOC:User').waitFor();
  const { server } = await otherServer();
  const other = `http://127.0.0.1:${server.address().port}/`;
  await page.goto(other);
  const [opened] = await Promise.all([
    context.waitForEvent('page'),
    page.evaluate((url) => { window.open(url); }, origin + '/'),
  ]);
  const keyed = [];
  opened.on('request', (r) => { if (r.headers()['x-cb-key']) keyed.push(r.url()); });
  await opened.waitForLoadState();
  await opened.locator('#banner', { hasText: 'This page has no session' }).waitFor();
  assert.equal(await opened.locator('.window').count(), 0);
  await opened.reload();  // nor does it become one when reloaded
  await opened.locator('#banner', { hasText: 'This page has no session' }).waitFor();
  assert.deepEqual(keyed, []);
  await opened.close();
  server.close();
  await page.goBack();
  assert.equal(page.url(), origin + '/');
  await control('?LOC:User').waitFor();  // the session's own tab acts again
});

test('sign in: an empty name gets a box, then the form opens', async () => {
  await control('?LOC:User').waitFor();
  await control('?SIGNIN').click();
  await box().waitFor();
  assert.match(await box().textContent(), /Enter your user name\./);
  await page.keyboard.press('Enter');  // the box's default button
  await box().waitFor({ state: 'detached' });
  await control('?LOC:User').fill('ana');
  await page.keyboard.press('Enter');  // the window's default button
  await windowTitled(page, 'Browser Form').waitFor();
});

test('fields, tabs and the keyboard reach the window', async () => {
  const form = windowTitled(page, 'Browser Form');
  // The program's states reach the page late, as on a loaded machine: each one arrives after
  // the user has tabbed on and typed more. Neither the focus nor the typing may go back.
  await page.route(STATE, lateState);
  await control('?LOC:Code').click();
  await page.keyboard.type('BCA');
  await page.keyboard.press('Tab');
  await expectFocus('?LOC:Amount');
  await page.keyboard.type('1234.5');
  await page.keyboard.press('Shift+Tab');
  await expectFocus('?LOC:Code');
  await page.keyboard.press('End');
  await page.keyboard.type('X');
  await caughtUp('Browser Form', (w) => value(w, '?LOC:Code') === 'BCA' && value(w, '?LOC:Amount') !== '');
  await page.unroute(STATE, lateState);
  await expectFocus('?LOC:Code');
  assert.deepEqual(await control('?LOC:Code').evaluate((e) => [e.value, e.selectionStart]), ['BCAX', 4]);
  assert.match(await control('?LOC:Amount').inputValue(), /^1,?234\.50?$/);
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Tab');
  await expectFocus('?LOC:Amount');
  await page.keyboard.press('Tab');
  await expectFocus('?LOC:Active');
  await control('?LOC:Active').locator('input').click();
  await control('?KIND:BANK').locator('input').click();
  await control('?LOC:Type').selectOption('Banks');
  await control('?LOC:City').locator('input').fill('Bandung');
  await page.keyboard.press('Alt+O');  // the "M&ore" tab
  await control('?LOC:Remark').waitFor({ state: 'visible' });
  assert.equal(await control('?LOC:Code').isVisible(), false);
  await control('?LOC:Remark').fill('First line');
  await form.locator('.tab', { hasText: 'General' }).click();
  await control('?LOC:Code').waitFor({ state: 'visible' });
  await page.waitForFunction(() =>
    document.querySelector('[data-name="?KIND:BANK"] input').checked &&
    document.querySelector('[data-name="?LOC:Active"] input').checked);
});

test('the list: arrows choose rows, a header click goes to the program, which orders', async () => {
  const list = control('?LIST');
  await list.locator('tbody tr').first().click();
  await page.keyboard.press('ArrowDown');
  await page.waitForFunction(() =>
    document.querySelector('[data-name="?LIST"] tr[aria-selected="true"] td').textContent === 'BNI');
  // The row has reached the program before the actions below are counted.
  await caughtUp('Browser Form', (w) => w.controls.find((c) => c.name === '?LIST').selected === 2);
  // The click is sent as an action; the rows change only when the program's new order arrives.
  const sent = [];
  const noteAction = (request) => {
    if (request.url().endsWith('/api/action')) sent.push(JSON.parse(request.postData()));
  };
  page.on('request', noteAction);
  const header = list.locator('th', { hasText: 'Description' });
  await header.click();  // by description: Asia, Mandiri, Negara
  await waitForRows(['BCA', 'MDR', 'BNI']);
  await header.click();  // the same column again: reversed
  await waitForRows(['BNI', 'MDR', 'BCA']);
  await list.locator('th', { hasText: 'Bank ID' }).click();
  await waitForRows(['BCA', 'BNI', 'MDR']);
  page.off('request', noteAction);
  const number = Number(await list.getAttribute('data-control'));
  assert.deepEqual(sent.map((a) => [a.kind, a.control, a.row]),
    [['header', number, 2], ['header', number, 2], ['header', number, 1]]);
  // The highlighted bank stays highlighted where the new order put it.
  assert.equal(await list.locator('tr[aria-selected="true"] td').first().textContent(), 'BNI');
  await page.screenshot({ path: path.join(artifacts, 'browser-form.png') });
});

test('a row scrolled up to is not hidden under the column headings', async () => {
  const list = control('?LIST');
  // A list short enough to scroll with its three rows: its headings and a row and a half.
  const shrink = (l, on) => {
    const height = l.querySelector('thead').offsetHeight +
      1.5 * l.querySelector('tbody tr').offsetHeight + 2;
    for (const [p, v] of [['min-height', '0'], ['max-height', `${height}px`]])
      if (on) l.style.setProperty(p, v, 'important'); else l.style.removeProperty(p);
  };
  await list.evaluate(shrink, true);
  await list.focus();
  for (const [key, row] of [['Home', 1], ['End', 3], ['ArrowUp', 2], ['ArrowUp', 1], ['End', 3], ['Home', 1]]) {
    await page.keyboard.press(key);
    await page.waitForFunction((r) =>
      document.querySelector('[data-name="?LIST"] tr[aria-selected="true"]').dataset.row === String(r), row);
    const [rowTop, rowBottom, headBottom, viewBottom] = await list.evaluate((l) => {
      const tr = l.querySelector('tr[aria-selected="true"]').getBoundingClientRect();
      return [tr.top, tr.bottom, l.querySelector('thead tr:last-child th').getBoundingClientRect().bottom,
              l.getBoundingClientRect().top + l.clientTop + l.clientHeight];
    });
    assert.ok(rowTop >= headBottom - 1, `${key}: row ${row} starts at ${rowTop}, under the headings ending at ${headBottom}`);
    assert.ok(rowBottom <= viewBottom + 1, `${key}: row ${row} ends at ${rowBottom}, below the list's ${viewBottom}`);
  }
  await list.evaluate(shrink, false);
});

test('the list format: icons of an icon column, column tips, decimal points in line', async () => {
  const list = control('?LIST');
  await waitForRows(['BCA', 'BNI', 'MDR']);
  // BCA and MDR name icons of the list's icon list (the name counts without its case); the
  // icon adds no text to the cell.
  const icons = await list.locator('tbody tr td:first-child').evaluateAll((tds) =>
    tds.map((td) => td.querySelector('.cell-icon')?.dataset.iconName ?? ''));
  assert.deepEqual(icons, ['~yes3.ico', '', '~wizcncl.ico']);
  assert.deepEqual(await rowTexts(), ['BCA', 'BNI', 'MDR']);
  // The description column's tip is on its header and on every cell of it.
  assert.equal(await list.locator('th', { hasText: 'Description' }).getAttribute('title'), 'Name of the bank');
  const tips = await list.locator('tbody tr td:nth-child(2)').evaluateAll((tds) => tds.map((td) => td.title));
  assert.deepEqual(tips, ['Name of the bank', 'Name of the bank', 'Name of the bank']);
  // The debit column is decimal-aligned: its points line up although the decimals differ.
  const debit = list.locator('tbody tr td:nth-child(3)');
  assert.deepEqual(await debit.evaluateAll((tds) => tds.map((td) => td.textContent)), ['1,250.00', '0.5', '75.25']);
  const points = await debit.locator('.fraction').evaluateAll((spans) =>
    spans.map((s) => Math.round(s.getBoundingClientRect().left)));
  assert.equal(points.length, 3);
  assert.equal(new Set(points).size, 1, `decimal points at ${points}`);
});

test('Insert opens the nested dialog over an inert form; double-click changes a row', async () => {
  const form = windowTitled(page, 'Browser Form');
  await control('?LIST').focus();
  await page.keyboard.press('Insert');
  const dialog = windowTitled(page, 'Insert a Bank');
  await dialog.waitFor();
  assert.equal(await form.evaluate((el) => el.inert), true);
  await page.screenshot({ path: path.join(artifacts, 'browser-dialog.png') });
  // The required ID left empty: Save gives the focus back to it instead of saving.
  await dialog.locator('[data-name="?LOC:Name"]').fill('Bank Rakyat');
  await page.keyboard.press('Alt+S');
  await expectFocus('?LOC:BankID');
  await page.keyboard.type('BRI');
  await page.keyboard.press('Enter');
  await dialog.waitFor({ state: 'detached' });
  assert.equal(await form.evaluate((el) => el.inert), false);
  await page.waitForFunction(() =>
    document.querySelector('[data-name="?LOC:Status"]').textContent === 'Inserted BRI');
  assert.deepEqual(await rowTexts(), ['BCA', 'BNI', 'MDR', 'BRI']);

  await control('?LIST').locator('tr', { hasText: 'BRI' }).dblclick();
  const change = windowTitled(page, 'Change a Bank');
  await change.waitFor();
  assert.equal(await change.locator('[data-name="?LOC:BankID"]').inputValue(), 'BRI');
  await change.locator('[data-name="?LOC:Name"]').fill('Bank Rakyat Indonesia');
  await change.locator('[data-name="?SAVE"]').click();
  await change.waitFor({ state: 'detached' });
  await control('?LIST').locator('td', { hasText: 'Bank Rakyat Indonesia' }).waitFor();
  // Esc leaves a dialog as its close box does.
  await control('?INSERT').click();
  await windowTitled(page, 'Insert a Bank').waitFor();
  await page.keyboard.press('Escape');
  await windowTitled(page, 'Insert a Bank').waitFor({ state: 'detached' });
});

test('Delete asks first; No keeps the row, Yes removes it', async () => {
  const list = control('?LIST');
  await list.locator('tr', { hasText: 'BRI' }).click();
  await page.keyboard.press('Delete');
  await box().waitFor();
  assert.match(await box().textContent(), /Delete the bank BRI\?/);
  assert.equal(await box().locator('.button.default').textContent(), 'No');
  await page.screenshot({ path: path.join(artifacts, 'browser-confirm.png') });
  await page.keyboard.press('Escape');  // no Cancel button: Esc answers No
  await box().waitFor({ state: 'detached' });
  assert.deepEqual(await rowTexts(), ['BCA', 'BNI', 'MDR', 'BRI']);
  await control('?DELETE').click();
  await box().locator('button', { hasText: 'Yes' }).click();
  await page.waitForFunction(() =>
    document.querySelector('[data-name="?LOC:Status"]').textContent === 'Deleted BRI');
  assert.deepEqual(await rowTexts(), ['BCA', 'BNI', 'MDR']);
});

test('an entry counts characters as the program does; a refused value says why', async () => {
  const code = control('?LOC:Code');  // @s10
  const form = windowTitled(page, 'Browser Form');
  const take = async (typed, want) => {
    await code.fill(typed);
    await page.keyboard.press('Tab');
    await caughtUp('Browser Form', (w) => value(w, '?LOC:Code') === want);
  };
  await take('a\u00c4\u00c4\u00c4\u00c4\u00c4', 'a\u00c4\u00c4\u00c4\u00c4\u00c4');  // six characters, eleven bytes
  assert.equal(await code.getAttribute('aria-invalid'), null);
  // Typing past the ten characters keeps ten, counted as characters: an emoji is one, though
  // two UTF-16 units in the browser and four bytes in the program.
  for (const ch of ['\u00e9', '\u{1F600}']) {
    await code.fill('');
    await code.pressSequentially(ch.repeat(11));
    assert.equal(await code.inputValue(), ch.repeat(10));
    await page.keyboard.press('Tab');
    await caughtUp('Browser Form', (w) => value(w, '?LOC:Code') === ch.repeat(10));
  }
  // A control character is refused by the program, and the window says why.
  await code.fill('A\u0001B');
  await page.keyboard.press('Tab');
  await page.waitForFunction(() =>
    document.querySelector('[data-name="?LOC:Code"]').getAttribute('aria-invalid') === 'true');
  assert.equal(await form.locator('footer.status').textContent(),
               'The text holds a control character; only tab is taken.');
  await take('BCA', 'BCA');
  await page.waitForFunction(() =>
    !document.querySelector('[data-name="?LOC:Code"]').hasAttribute('aria-invalid'));
});

test('the report preview shows the PDF the program made', async () => {
  await page.keyboard.press('Alt+R');
  const preview = windowTitled(page, 'Report Preview');
  await preview.waitFor();
  const src = await preview.locator('iframe.pdf').getAttribute('src');
  assert.match(src, /^\/api\/pdf\/\d+\/\d+\?r=\d+&k=[0-9a-f]{64}$/);
  const pdf = await page.evaluate(async (url) => {
    const res = await fetch(url);
    const bytes = new Uint8Array(await res.arrayBuffer());
    return { type: res.headers.get('Content-Type'), head: String.fromCharCode(...bytes.slice(0, 5)) };
  }, src);
  assert.deepEqual(pdf, { type: 'application/pdf', head: '%PDF-' });
  await page.screenshot({ path: path.join(artifacts, 'browser-preview.png') });
  await preview.locator('[data-name="?CLOSE"]').click();
  await preview.waitFor({ state: 'detached' });
});

test('a second browser opening the address takes the session over; the first is told', async () => {
  const first = page;
  const firstKey = await first.evaluate(() => sessionStorage.getItem('cb-key'));
  const second = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const taker = await second.newPage();
  taker.on('pageerror', (e) => { throw e; });
  await taker.goto(address);
  await taker.locator('section.window', { has: taker.locator('h2.title', { hasText: 'Browser Form' }) })
    .waitFor();
  await first.locator('#banner', { hasText: 'This session moved to another browser.' }).waitFor();
  assert.equal(await first.locator('section.window').count(), 0);
  await first.screenshot({ path: path.join(artifacts, 'browser-moved.png') });
  // The first page's key acts no more.
  const res = await fetch(`${origin}/api/state?since=0`, { headers: { 'X-CB-Key': firstKey } });
  assert.equal(res.status, 409);
  assert.equal((await res.json()).moved, true);
  await context.close();
  context = second;
  page = taker;
});

test('OK runs the accept-all pass; leaving asks and the program ends', async () => {
  await control('?OK').click();
  await page.waitForFunction(() =>
    document.querySelector('[data-name="?LOC:Status"]').textContent === 'Saved BCA');
  await page.keyboard.press('Escape');  // the close box: the form asks first
  await box().waitFor();
  await box().locator('button', { hasText: 'No' }).click();
  await box().waitFor({ state: 'detached' });
  await control('?CANCEL').click();
  await box().locator('button', { hasText: 'Yes' }).click();
  assert.equal(await demoExit, 0);
  // The page says so plainly, and shows nothing that could no longer work.
  await page.locator('#banner', { hasText: 'The program has ended.' }).waitFor();
  assert.equal(await page.locator('section.window').count(), 0);
  assert.equal(await page.locator('#notices > *').count(), 0);
  await page.screenshot({ path: path.join(artifacts, 'browser-ended.png') });
});

// States of the program held back, so they arrive after what the user does next.
const STATE = '**/api/state*';
async function lateState(route) {
  const res = await route.fetch({ timeout: 0 });
  await new Promise((r) => setTimeout(r, 400));
  await route.fulfill({ response: res }).catch(() => {});
}

async function programState() {
  const key = await page.evaluate(() => sessionStorage.getItem('cb-key'));
  const res = await fetch(`${origin}/api/state?since=0`, { headers: { 'X-CB-Key': key } });
  return res.json();
}
const value = (win, name) => win.controls.find((c) => c.name === name).value;

// Waits until the program's window titled `title` waits for the user and satisfies `done`,
// then until the page has drawn that state.
async function caughtUp(title, done) {
  let win;
  for (const until = Date.now() + 15000; ; await new Promise((r) => setTimeout(r, 50))) {
    win = (await programState()).windows.find((w) => w.title === title);
    if (win && win.waiting && done(win)) break;
    assert.ok(Date.now() < until, `the program never showed the expected ${title}`);
  }
  await page.waitForFunction(([t, revision]) => [...document.querySelectorAll('section.window')]
    .some((s) => s.querySelector('h2.title').textContent === t && Number(s.dataset.revision) >= revision),
  [title, win.revision]);
}

async function waitForRows(ids) {
  await page.waitForFunction((want) => {
    const tds = [...document.querySelectorAll('[data-name="?LIST"] tbody tr td:first-child')];
    return JSON.stringify(tds.map((td) => td.textContent)) === JSON.stringify(want);
  }, ids);
}

async function expectFocus(name) {
  await page.waitForFunction((n) => {
    const a = document.activeElement;
    return a && a.closest(`[data-name="${n}"]`) !== null;
  }, name);
}
