// The session: long-polls the program's state, keeps one view per open window, stacks them
// (a window under another of its thread stays visible but inert), shows message boxes over
// their window and sends what the user does, one request after another so the program gets
// actions in the order they happened. The page's key (given in the page the printed address
// opened) stays in this tab only and goes with every request in a header; the session admits
// one page at a time, so a page another opening took over from, or a program that has
// ended, says so and stops.
import { WindowView } from './window_view.js';
import { setCaption } from './keys.js';
import { MOUSE_RIGHT, renderPopup, rightClickTarget } from './popup_menu.js';

const desk = document.getElementById('desk');
const banner = document.getElementById('banner');
const notices = document.getElementById('notices');
const dismissed = new Set();  // printed documents the user put away
const views = new Map();  // window id -> WindowView
let lastRightClick = { x: 0, y: 0 };  // where a popup menu opens
let texts = {};
let version = 0;
let boxShown = null;      // {id, el}
let sending = Promise.resolve();
let lastActive = null;    // the view that took the keyboard last
let over = false;         // the session moved elsewhere or the program ended: nothing to do

// The key of this page: from the page the printed address opened, kept across reloads in
// this tab's own storage; the address bar loses the printed secret. A kept key is used only
// when the page comes back in the tab that received it (a reload, a step back or forward): a
// tab another site opens onto the plain address is handed a copy of its opener's storage by
// the browser, and must not become a live page of the session with it; nor does a plain
// address typed or followed as a link.
function returningInThisTab() {
  try {
    const [entry] = performance.getEntriesByType('navigation');
    return !!entry && (entry.type === 'reload' || entry.type === 'back_forward');
  } catch {
    return false;
  }
}

const key = (() => {
  const meta = document.querySelector('meta[name="cb-key"]');
  let k = meta ? meta.content : '';
  try {
    if (k) sessionStorage.setItem('cb-key', k);
    else if (returningInThisTab()) k = sessionStorage.getItem('cb-key') || '';
    else sessionStorage.removeItem('cb-key');  // nor after a reload of this tab
  } catch { /* storage off: the key lives as long as the page */ }
  if (location.search) history.replaceState(null, '', '/');
  return k;
})();
const keyed = { 'X-CB-Key': key };

const BUTTONS = [
  [1, 'ok'], [2, 'yes'], [4, 'no'], [8, 'cancel'], [16, 'abort'], [32, 'retry'], [64, 'ignore'],
];

function post(path, body) {
  sending = sending.then(async () => {
    if (over) return;
    try {
      const res = await fetch(path, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', ...keyed },
        body: JSON.stringify(body),
        credentials: 'omit',
      });
      if (res.status === 409 && (await movedAway(res))) return;
      if (res.status === 403) showBanner(texts.lost);
    } catch {
      showBanner(texts.lost);
    }
  });
  return sending;
}

// A 409 that says the session moved to another page ends this one; other 409s are a window's.
async function movedAway(res) {
  let body = {};
  try { body = await res.clone().json(); } catch { /* not the session's */ }
  if (!body.moved) return false;
  finish(texts.moved || body.error);
  return true;
}

// The end of this page's part: no windows, no notices, one plain sentence, no more requests.
function finish(text) {
  over = true;
  for (const view of views.values()) view.root.remove();
  views.clear();
  if (boxShown) { boxShown.el.remove(); boxShown = null; }
  lastActive = null;
  notices.textContent = '';
  desk.classList.remove('empty');
  banner.textContent = text;
  banner.hidden = false;
  banner.classList.add('final');
}

function sendAction(action) { return post('/api/action', action); }

function showBanner(text) {
  banner.textContent = text || 'The connection to the program was lost.';
  banner.hidden = false;
}

function render(state) {
  texts = state.texts || texts;
  const seen = new Set();
  state.windows.forEach((win, order) => {
    seen.add(win.id);
    let view = views.get(win.id);
    if (!view) {
      view = new WindowView(win, sendAction);
      views.set(win.id, view);
      desk.append(view.root);
    } else if (view.state.revision !== win.revision || view.state.waiting !== win.waiting ||
               view.state.top !== win.top) {
      view.update(win);
    }
    view.state = win;
    view.root.style.zIndex = String(10 + order);
    view.root.style.setProperty('--depth', String(win.depth - 1));
  });
  for (const [id, view] of views) {
    if (!seen.has(id)) {
      view.root.remove();
      views.delete(id);
    }
  }
  const box = state.boxes.length ? state.boxes[state.boxes.length - 1] : null;
  const boxed = new Set(state.boxes.map((b) => b.window));
  let active = null;
  for (const win of state.windows) {
    const view = views.get(win.id);
    const inert = !win.top || boxed.has(win.id);
    view.root.inert = inert;
    view.root.classList.toggle('under', inert);
    view.setRefused(state.refused && state.refused.window === win.id ? state.refused.text : '');
    if (!inert) active = view;
  }
  renderBox(box);
  // The window that became the one to work in (a nested one closed, a box went away) takes
  // the keyboard back where its focus is.
  if (!box && active) {
    if (active !== lastActive || !active.root.contains(document.activeElement))
      active.pendingFocus = true;
    active.applyFocus(true);
  }
  lastActive = box ? null : active;
  renderNotices(state);
  desk.classList.toggle('empty', state.windows.length === 0 && !box);
  desk.dataset.empty = texts.closed || '';
}

// Printed documents, to open in a tab of their own and print from there; and what the
// program could not do outside any window.
function renderNotices(state) {
  notices.textContent = '';
  for (const doc of state.printed || []) {
    if (dismissed.has(doc.id)) continue;
    const item = document.createElement('div');
    item.className = 'notice printed';
    const link = document.createElement('a');
    link.href = doc.url;
    link.target = '_blank';
    link.rel = 'noopener';
    link.textContent = `${texts.print || 'Print'}: ${doc.title}`;
    const close = document.createElement('button');
    close.type = 'button';
    close.className = 'closebox';
    close.textContent = '\u00d7';
    close.title = texts.close || 'Close';
    close.addEventListener('click', () => { dismissed.add(doc.id); item.remove(); });
    item.append(link, close);
    notices.append(item);
  }
  if (state.refused && state.refused.window === 0) {
    const item = document.createElement('div');
    item.className = 'notice refused';
    item.textContent = state.refused.text;
    notices.append(item);
  }
}

function renderBox(box) {
  if (boxShown && (!box || boxShown.id !== box.id)) {
    boxShown.el.remove();
    boxShown = null;
  }
  if (!box || boxShown) return;
  if (box.menu) {
    boxShown = renderPopup(box, (button) => post('/api/answer', { box: box.id, button }), lastRightClick);
    return;
  }
  const overlay = document.createElement('div');
  overlay.className = 'overlay';
  const dlg = document.createElement('div');
  dlg.className = `messagebox icon-${box.icon}`;
  dlg.setAttribute('role', 'alertdialog');
  dlg.setAttribute('aria-modal', 'true');
  const title = document.createElement('h2');
  title.textContent = box.title || '\u00a0';
  const text = document.createElement('p');
  text.className = 'text';
  for (const [i, line] of box.text.split('|').entries()) {
    if (i) text.append(document.createElement('br'));
    text.append(line);
  }
  const row = document.createElement('div');
  row.className = 'buttons';
  let focus = null;
  const answer = (button) => {
    row.querySelectorAll('button').forEach((b) => { b.disabled = true; });
    post('/api/answer', { box: box.id, button });
  };
  for (const [bit, key] of BUTTONS) {
    if (!(box.buttons & bit)) continue;
    const b = document.createElement('button');
    b.type = 'button';
    b.className = 'button';
    b.dataset.button = key;
    setCaption(b, texts[key] || key);
    b.addEventListener('click', () => answer(bit));
    if (bit === box.defaultButton) { b.classList.add('default'); focus = b; }
    row.append(b);
  }
  dlg.append(title, text, row);
  overlay.append(dlg);
  dlg.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') {
      e.preventDefault();
      for (const bit of [8, 4]) if (box.buttons & bit) return answer(bit);
      if (box.buttons === 1) answer(1);
    } else if (e.key === 'ArrowRight' || e.key === 'ArrowLeft') {
      const all = [...row.querySelectorAll('button')];
      const i = all.indexOf(document.activeElement);
      const next = all[(i + (e.key === 'ArrowRight' ? 1 : all.length - 1)) % all.length];
      if (next) next.focus();
    } else if (e.altKey) {
      const letter = e.key.toUpperCase();
      for (const b of row.querySelectorAll('button'))
        if (b.textContent[0].toUpperCase() === letter) { e.preventDefault(); b.click(); }
    }
  });
  document.body.append(overlay);
  boxShown = { id: box.id, el: overlay };
  (focus || row.querySelector('button')).focus();
}

// A window the state sends as the same one (`same`: unchanged since the state the page
// shows) is the one the page has, with this state's `waiting` and `top`. False when the page
// has no such window.
function withWindowsShown(state) {
  for (const [i, win] of state.windows.entries()) {
    if (!win.same) continue;
    const view = views.get(win.id);
    if (!view || view.state.revision !== win.revision) return false;
    state.windows[i] = { ...view.state, waiting: win.waiting, top: win.top };
  }
  return true;
}

async function poll() {
  if (!key) {
    finish('This page has no session: open the address the program printed.');
    return;
  }
  while (!over) {
    try {
      const res = await fetch(`/api/state?since=${version}`, { headers: keyed, credentials: 'omit' });
      if (res.status === 409 && (await movedAway(res))) return;
      if (!res.ok) {
        showBanner(texts.lost);
        await new Promise((r) => setTimeout(r, 3000));
        continue;
      }
      const state = await res.json();
      if (state.ended) {
        texts = state.texts || texts;
        finish(texts.ended);
        return;
      }
      banner.hidden = true;
      if (state.version !== version && !withWindowsShown(state)) {
        version = 0;  // a window the page does not have: ask for the whole state
        continue;
      }
      if (state.version !== version) {
        version = state.version;
        render(state);
        document.body.dataset.version = String(version);  // the state the page shows
      }
    } catch {
      showBanner(texts.lost);
      await new Promise((r) => setTimeout(r, 2000));
    }
  }
}

// Keys typed while the focus is on no window (the page itself) go to the window in use.
document.addEventListener('keydown', (e) => {
  if (boxShown || !lastActive || e.target.closest && e.target.closest('section.window')) return;
  lastActive.onKey(e);
});

poll();

// A right-click on a control that alerted the right mouse button is that key (a popup menu).
document.addEventListener('contextmenu', (e) => {
  const target = rightClickTarget(e);
  const view = target && views.get(target.window);
  if (!view || view.root.inert || !view.alerted(target.control, MOUSE_RIGHT)) return;
  e.preventDefault();
  lastRightClick = { x: e.clientX, y: e.clientY };
  view.act({ kind: 'key', control: target.control, key: MOUSE_RIGHT });
});
