// One open window drawn from its state: the layout is built once from the controls' order
// and parents by the rules of `layout` (a prompt beside its field, the buttons in one row at
// the end, OK and Cancel at the right), then every new state only updates what the controls
// show, never replacing an element, so the focus, the caret and what is being typed stay.
// What the user does goes back as actions naming controls by number.
import * as keys from './keys.js';
import { ListView, DLU } from './list_view.js';
import { iconImage } from './icons.js';

const FIELD_KINDS = new Set(['entry', 'spin', 'combo', 'droplist', 'string', 'check']);
const WIDE_KINDS = new Set(['list', 'group', 'sheet', 'option', 'image', 'panel']);
// The controls a refusal marks: the fields a user types into or chooses in, and lists.
const INVALID_KINDS = new Set(['entry', 'spin', 'combo', 'droplist', 'list']);

function el(tag, cls) {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  return e;
}
const on = (target, type, fn) => target.addEventListener(type, fn);

// Characters a picture shows: "@s10" 10, "@n-14.2" 14; 0 when it does not say.
function pictureWidth(picture) {
  const m = /^@[sSnNpPkK]-?(\d+)/.exec(picture || '');
  if (m) return Number(m[1]);
  if (/^@[dD]/.test(picture || '')) return 10;
  if (/^@[tT]/.test(picture || '')) return 8;
  return 0;
}
function isNumeric(picture) { return /^@[nN]/.test(picture || ''); }

// A button with a picture and no caption ("CLEAR.GIF" with the tip "Clear Locator") is drawn
// as a small button showing the picture, its tip as its name.
function isIconButton(c) {
  return c.kind === 'button' && !!c.image && keys.plainCaption(c.text).trim() === '';
}
// A button that belongs to the field before it (a lookup): an icon button or a "..." one.
// Never the window's default button nor its OK or Cancel, whatever their captions' length.
function isLookup(c) {
  if (c.kind !== 'button' || c.default || /^\?(ok|cancel)$/i.test(c.name)) return false;
  const caption = keys.plainCaption(c.text).trim();
  return caption === '...' || caption === '\u2026' || isIconButton(c);
}
// A prompt, or a caption string standing where a prompt would ("Type:", "Remark:"): a
// string that shows its own text, no value, ending with a colon.
function isPromptLike(c) {
  if (c.kind === 'prompt') return true;
  return c.kind === 'string' && (c.value === '' || c.value === c.text) && /:\s*$/.test(c.text || '');
}
// Tips use "|" for a new line.
function tipText(tip) { return tip.replace(/\|/g, '\n'); }

export class WindowView {
  // `send(action)` posts an action of this window; `onFocus(view)` raises it.
  constructor(win, send) {
    this.id = win.id;
    this.send = (a) => send({ window: this.id, ...a });
    this.controls = new Map();  // number -> {c, root, input, caption, list, panels...}
    this.state = win;

    this.root = el('section', 'window');
    this.root.dataset.window = win.id;
    this.root.setAttribute('role', 'dialog');
    const bar = el('header', 'titlebar');
    this.titleEl = el('h2', 'title');
    const closeBox = el('button', 'closebox');
    closeBox.type = 'button';
    closeBox.textContent = '\u00d7';
    closeBox.tabIndex = -1;
    closeBox.addEventListener('click', () => this.act({ kind: 'close' }));
    this.closeBox = closeBox;
    bar.append(this.titleEl, closeBox);
    this.body = el('div', 'body');
    this.status = el('footer', 'status');
    this.root.append(bar, this.body, this.status);
    if (win.width) {
      // The described width, or more where a caption or field needs it: nothing stands out
      // of the window's sides.
      this.root.style.minWidth = `min(${Math.max(340, Math.round(win.width * DLU))}px, 96vw)`;
    }
    if (win.font && win.font.weight >= 700) this.root.classList.add('bold');

    const children = new Map();
    for (const c of win.controls) {
      if (!children.has(c.parent)) children.set(c.parent, []);
      children.get(c.parent).push(c);
    }
    this.children = children;
    this.footer = this.layout(this.body, 0, true);
    if (this.footer) this.root.insertBefore(this.footer, this.status);
    this.root.addEventListener('keydown', (e) => this.onKey(e));
    this.root.addEventListener('focusin', (e) => this.showMessage(e.target));
    this.update(win);
  }

  act(action) {
    this.commitAll();
    this.send(action);
  }

  // --- Building ----------------------------------------------------------------------

  // Lays out the controls of `parent` in `container` and gives the bar of its buttons (null
  // when it has none). The rules, the same for every window:
  // - a prompt (or a caption string such as "Type:") labels the next field in the order,
  //   whatever buttons stand between them; it sits beside the field, right-aligned;
  // - a group with neither controls nor caption is left out (it breaks no row);
  // - lookup buttons ("...", picture buttons) stay in their field's row, after it;
  // - a display string right after a field with no prompt of its own shares its row
  //   ("Employee ID: [entry] [...] name", "IDR 3,230,000.00");
  // - a field without a prompt is labelled by its tip, when it has one;
  // - the picture buttons right after a list are the list's own row of buttons, under it;
  // - every other button of the container gathers into one button row at its end: at the
  //   top of the window that is the window's footer (outside the scrolling body, so OK and
  //   Cancel stay in view), with OK and Cancel last, at the right;
  // - lists, groups, option boxes, sheets and images take the full width.
  layout(container, parent, topLevel) {
    const list = this.children.get(parent) || [];
    const grid = el('div', 'grid');
    container.append(grid);
    const barButtons = [];
    let cell = null;      // the row's field cell {el, fields} that lookups and strings join
    let lastWide = null;  // the full-width control just placed
    for (let i = 0; i < list.length; i++) {
      const c = list[i];
      if (this.isEmptyGroup(c)) {
        this.build(c);  // gathers nothing and draws nothing: kept off the page
        continue;
      }
      if (c.kind === 'button') {
        if (cell && isLookup(c)) {
          cell.el.append(this.build(c));
          continue;
        }
        if (lastWide && lastWide.kind === 'list' && isIconButton(c)) {
          const tools = el('div', 'buttons list-buttons wide');
          while (i < list.length && list[i].kind === 'button' && isIconButton(list[i])) tools.append(this.build(list[i++]));
          i--;
          grid.append(tools);
          lastWide = null;
          continue;
        }
        barButtons.push(c);
        continue;
      }
      lastWide = null;
      if (isPromptLike(c)) {
        cell = null;
        const label = this.build(c);
        label.classList.add('prompt-cell');
        grid.append(label);
        let f = i + 1;
        const between = [];
        while (f < list.length && (list[f].kind === 'button' || this.isEmptyGroup(list[f]))) {
          if (list[f].kind !== 'button') this.build(list[f]);  // draws nothing: kept off the page
          else if (isLookup(list[f])) between.push(list[f]);
          else barButtons.push(list[f]);
          f++;
        }
        const next = list[f];
        if (next && FIELD_KINDS.has(next.kind) && !isPromptLike(next)) {
          cell = this.fieldCell(next);
          for (const b of between) cell.el.append(this.build(b));
          grid.append(cell.el);
          const target = this.controls.get(next.number);
          if (target && target.input) {
            target.input.id = `w${this.id}c${next.number}`;
            label.htmlFor = target.input.id;
          }
          this.controls.get(c.number).labels = next.number;
          i = f;
        } else {
          const empty = el('div', 'field-cell');
          for (const b of between) empty.append(this.build(b));
          grid.append(empty);
          i = f - 1;
        }
        continue;
      }
      if (FIELD_KINDS.has(c.kind)) {
        if (cell && cell.fields === 1 && c.kind === 'string' && !c.text) {
          cell.el.append(this.build(c));
          cell.fields++;
          continue;
        }
        const label = el('label', 'prompt-cell tip-label');
        grid.append(label);
        cell = this.fieldCell(c);
        if (c.kind !== 'check') this.controls.get(c.number).tipLabel = label;
        grid.append(cell.el);
        continue;
      }
      cell = null;
      const wide = this.build(c);
      wide.classList.add('wide');
      grid.append(wide);
      lastWide = c;
    }
    if (!barButtons.length) return null;
    // OK and Cancel end the row, at its right; the others keep their order before them.
    const rank = (b) => (/^\?ok$/i.test(b.name) ? 1 : /^\?cancel$/i.test(b.name) ? 2 : 0);
    const ordered = barButtons.map((b, k) => [b, k]).sort((x, y) => rank(x[0]) - rank(y[0]) || x[1] - y[1]);
    const bar = el('div', topLevel ? 'buttons footer' : 'buttons');
    for (const [b] of ordered) bar.append(this.build(b));
    if (!topLevel) container.append(bar);
    return bar;
  }

  // A group with neither controls nor caption: it gathers nothing and draws nothing.
  isEmptyGroup(c) {
    return c.kind === 'group' && !(this.children.get(c.number) || []).length && keys.plainCaption(c.text || '').trim() === '';
  }

  // The field `c` in a cell of its own; lookups and a display string may join it.
  fieldCell(c) {
    const cell = el('div', 'field-cell');
    cell.append(this.build(c));
    return { el: cell, fields: 1 };
  }

  // The elements of control `c`, kept in `controls` under its number: first the elements of
  // its kind with their handlers, then the marks the page and the tests find it by.
  build(c) {
    const v = { c, root: null, input: null };
    this.controls.set(c.number, v);
    this.drawControl(v, c);
    this.markControl(v, c);
    return v.root;
  }

  // An action of control `c` sent from one of its elements.
  actOf(c) {
    return (a) => this.act({ control: c.number, ...a });
  }

  drawControl(v, c) {
    switch (c.kind) {
      case 'prompt': this.drawPrompt(v); break;
      case 'entry':
      case 'spin':
      case 'combo': this.drawEntry(v, c); break;
      case 'string': this.drawString(v, c); break;
      case 'button': this.drawButton(v, c); break;
      case 'check': this.drawCheck(v, c); break;
      case 'option': this.drawOption(v, c); break;
      case 'radio': this.drawRadio(v, c); break;
      case 'droplist': this.drawDroplist(v, c); break;
      case 'list': this.drawList(v, c); break;
      case 'sheet': this.drawSheet(v, c); break;
      case 'group': this.drawGroup(v, c); break;
      case 'image': v.root = el('div', 'image'); break;
      default: v.root = el('div', c.kind); break;
    }
  }

  drawPrompt(v) {
    v.root = el('label', 'prompt');
    v.caption = v.root;
  }

  // An entry, a spin box or a combo box: a text input, in a spin box with its two step
  // buttons, in a combo box with the list of its choices.
  drawEntry(v, c) {
    const multiline = c.kind === 'entry' && c.multiline;
    const input = this.entryInput(v, c, multiline);
    v.input = input;
    v.root = input;
    if (c.kind === 'combo') this.drawComboList(v, c);
    if (c.kind === 'spin') this.drawSpinButtons(v);
    this.listenToEntry(v, c, multiline);
  }

  // The input of an entry sized and limited by its picture.
  entryInput(v, c, multiline) {
    const input = el(multiline ? 'textarea' : 'input', 'entry');
    if (!multiline) input.type = c.password ? 'password' : 'text';
    const chars = pictureWidth(c.picture);
    if (chars && !multiline) input.size = Math.min(Math.max(chars, 4), 60);
    // A text picture's length counts characters, as the program and the stored text
    // count them; the browser's own maxLength counts UTF-16 units, so it is not used.
    if (chars && /^@[sS]\d+/.test(c.picture)) v.limit = chars;
    if (multiline) input.rows = 4;
    if (isNumeric(c.picture) || c.kind === 'spin') input.classList.add('numeric');
    input.spellcheck = false;
    input.autocomplete = 'off';
    return input;
  }

  drawComboList(v, c) {
    const dl = el('datalist');
    dl.id = `w${this.id}c${c.number}list`;
    v.input.setAttribute('list', dl.id);
    v.datalist = dl;
    v.root = el('span', 'combo');
    v.root.append(v.input, dl);
  }

  drawSpinButtons(v) {
    const input = v.input;
    v.root = el('span', 'spin');
    const up = el('button', 'spin-up'), down = el('button', 'spin-down');
    up.type = down.type = 'button';
    up.tabIndex = down.tabIndex = -1;
    up.textContent = '\u25b4';
    down.textContent = '\u25be';
    const step = (d) => {
      const n = Number(input.value.replace(/,/g, '')) || 0;
      input.value = String(n + d);
      this.commit(v);
    };
    on(up, 'click', () => step(1));
    on(down, 'click', () => step(-1));
    v.root.append(input, up, down);
  }

  // Typing is kept within the picture's length and sent when the entry is left; Enter in a
  // one-line entry sends the text, then the key.
  listenToEntry(v, c, multiline) {
    const input = v.input;
    on(input, 'input', (e) => { if (!e.isComposing) this.limitLength(v); });
    on(input, 'compositionend', () => this.limitLength(v));
    on(input, 'change', () => this.commit(v));
    on(input, 'keydown', (e) => {
      if (e.keyCode === keys.ENTER && !multiline && !e.altKey && !e.ctrlKey) {
        e.preventDefault();
        e.stopPropagation();
        this.commit(v);
        this.act({ kind: 'key', control: c.number, key: keys.keyCode(e) });
      }
    });
  }

  drawString(v, c) {
    if (isPromptLike(c)) {
      v.root = el('label', 'prompt');
      v.caption = v.root;
    } else {
      v.root = el('span', 'string');
    }
  }

  drawButton(v, c) {
    const b = el('button', 'button');
    b.type = 'button';
    v.root = v.input = v.caption = b;
    on(b, 'click', () => this.actOf(c)({ kind: 'press' }));
  }

  drawCheck(v, c) {
    v.root = el('label', 'check');
    v.input = el('input');
    v.input.type = 'checkbox';
    v.caption = el('span');
    v.root.append(v.input, v.caption);
    on(v.input, 'click', () => this.actOf(c)({ kind: 'press' }));
  }

  // An option box with its radio buttons inside.
  drawOption(v, c) {
    v.root = el('fieldset', 'option');
    v.legend = el('legend');
    v.caption = v.legend;
    v.root.append(v.legend);
    const radios = el('div', 'radios');
    v.root.append(radios);
    for (const r of this.children.get(c.number) || []) radios.append(this.build(r));
    v.root.setAttribute('role', 'radiogroup');
  }

  drawRadio(v, c) {
    v.root = el('label', 'radio');
    v.input = el('input');
    v.input.type = 'radio';
    v.input.name = `w${this.id}o${c.parent}`;
    v.caption = el('span');
    v.root.append(v.input, v.caption);
    on(v.input, 'click', () => this.actOf(c)({ kind: 'press' }));
  }

  drawDroplist(v, c) {
    v.root = v.input = el('select', 'droplist');
    on(v.input, 'change', () => this.actOf(c)({ kind: 'row', row: v.input.selectedIndex + 1 }));
  }

  drawList(v, c) {
    const act = this.actOf(c);
    v.list = new ListView(c, (a) => act(a), (key) => this.alerted(c.number, key));
    v.root = v.list.root;
    v.input = v.list.focusTarget;
  }

  // A sheet: the strip of its tabs, and under it each tab's panel with the tab's controls
  // laid out in it.
  drawSheet(v, c) {
    v.root = el('div', 'sheet');
    v.strip = el('div', 'tabs');
    v.strip.setAttribute('role', 'tablist');
    v.root.append(v.strip);
    v.tabs = [];
    for (const t of this.children.get(c.number) || []) {
      if (t.kind !== 'tab') continue;
      const tv = { c: t };
      this.controls.set(t.number, tv);
      const index = v.tabs.length + 1;
      tv.root = tv.input = tv.caption = el('button', 'tab');
      tv.root.type = 'button';
      tv.root.setAttribute('role', 'tab');
      on(tv.root, 'click', () => this.act({ kind: 'tab', control: c.number, row: index }));
      tv.panel = el('div', 'tabpanel');
      tv.panel.setAttribute('role', 'tabpanel');
      this.layout(tv.panel, t.number, false);
      v.strip.append(tv.root);
      v.root.append(tv.panel);
      v.tabs.push(tv);
    }
  }

  drawGroup(v, c) {
    v.root = el('fieldset', 'group');
    v.legend = el('legend');
    v.caption = v.legend;
    v.root.append(v.legend);
    this.layout(v.root, c.number, false);
  }

  // The control's number on its element (a popup menu finds its control by it), its name and
  // a button's picture beside it, and the number on the element that takes the focus (the
  // keys and the status line find the focused control by it).
  markControl(v, c) {
    v.root.dataset.control = c.number;
    if (c.name) v.root.dataset.name = c.name;
    if (c.kind === 'button' && c.image) v.root.dataset.image = c.image;
    if (v.input) v.input.dataset.number = c.number;
  }

  // Keeps typed text within the picture's length in characters (code points), the caret
  // where it was.
  limitLength(v) {
    if (!v.limit) return;
    const input = v.input;
    const chars = [...input.value];
    if (chars.length <= v.limit) return;
    const caret = input.selectionEnd;
    input.value = chars.slice(0, v.limit).join('');
    const end = Math.min(caret, input.value.length);
    input.setSelectionRange(end, end);
  }

  // Sends what the user typed into an entry, once, when it differs from what is shown.
  commit(v) {
    if (!v.input || v.c.readOnly) return;
    const text = v.input.value;
    if (text === v.sent) return;
    v.sent = text;
    this.send({ kind: 'set', control: v.c.number, text });
  }

  commitAll() {
    const active = document.activeElement;
    for (const v of this.controls.values()) {
      if (v.input === active && (v.c.kind === 'entry' || v.c.kind === 'spin' || v.c.kind === 'combo'))
        this.commit(v);
    }
  }

  // --- Updating ----------------------------------------------------------------------

  // Usable: neither the control nor a parent (group, tab, option box) is disabled.
  enabled(c) {
    for (let x = c; x;) {
      if (x.disabled) return false;
      const p = this.controls.get(x.parent);
      x = p ? p.c : null;
    }
    return true;
  }

  update(win) {
    this.state = win;
    this.root.dataset.revision = win.revision;
    this.titleEl.textContent = win.title;
    this.root.setAttribute('aria-label', win.title);
    for (const c of win.controls) {
      const v = this.controls.get(c.number);
      if (!v) continue;
      v.c = c;
      this.updateControl(v, c);
    }
    this.root.classList.toggle('busy', !win.waiting);
    // The browser's focus follows the window's when window code chose it (Select: the first
    // field, a rejected value, a required field left empty), not when the window's focus
    // only followed an action of the user: by the time that state arrives the user may have
    // tabbed on, and moving the focus back would send the next keys to the wrong field.
    if (win.selections !== this.lastSelections) {
      this.lastSelections = win.selections;
      this.pendingFocus = true;
    }
  }

  // A value the window shows in an entry. Where the user is typing (the text differs from
  // what was last sent) the typing stays: the state may have been made before the program
  // got the user's last keys, and what is typed goes to the program when the entry is left.
  // Elsewhere the window's value replaces the text; in the focused entry the caret stays.
  showValue(v, value) {
    const input = v.input;
    const focused = document.activeElement === input;
    const typing = focused && input.value !== v.sent;
    v.shown = value;
    v.sent = value;
    if (typing || input.value === value) return;
    if (!focused) {
      input.value = value;
      return;
    }
    const { selectionStart: start, selectionEnd: end } = input;
    const atEnd = end === input.value.length;
    input.value = value;
    if (atEnd) input.setSelectionRange(value.length, value.length);
    else input.setSelectionRange(Math.min(start, value.length), Math.min(end, value.length));
  }

  updateControl(v, c) {
    const disabled = !this.enabled(c);
    v.root.hidden = c.hidden;
    if (v.caption && c.kind !== 'button' && c.kind !== 'tab') keys.setCaption(v.caption, c.text);
    if (isIconButton(c)) {
      if (v.image !== c.image) {
        v.image = c.image;
        v.face = null;
        v.caption.textContent = '';
        v.caption.append(iconImage(c.image, ''));
      }
      v.caption.classList.add('icon-button');
      v.caption.setAttribute('aria-label', c.tip ? tipText(c.tip) : c.image);
    } else if (c.kind === 'button' || c.kind === 'tab') {
      // A picture button with a caption shows both, the picture first.
      const face = `${c.image || ''}|${c.text}`;
      if (v.face !== face) {
        v.face = face;
        keys.setCaption(v.caption, c.text);
        if (c.kind === 'button' && c.image) v.caption.prepend(iconImage(c.image, ''));
      }
      v.image = null;
      v.caption.classList.toggle('with-icon', c.kind === 'button' && !!c.image);
      v.caption.classList.remove('icon-button');
      v.caption.removeAttribute('aria-label');
    }
    if (c.tip) v.root.title = tipText(c.tip); else v.root.removeAttribute('title');
    if (v.tipLabel) v.tipLabel.textContent = c.tip ? tipText(c.tip).split('\n')[0] : '';
    if (v.input && 'disabled' in v.input) v.input.disabled = disabled;
    v.root.classList.toggle('disabled', disabled);
    if (c.skip && v.input) v.input.tabIndex = -1;
    switch (c.kind) {
      case 'entry':
      case 'spin':
      case 'combo': {
        v.input.readOnly = c.readOnly;
        v.input.required = c.required;
        if (c.password) {
          // The program never sends a password's text, only whether it holds one: dots the
          // program has wiped go, unless the user is typing there.
          const typing = document.activeElement === v.input && v.input.value !== v.sent;
          if (!c.filled && !typing && v.input.value !== '') v.input.value = '';
          if (!c.filled) v.sent = '';
        } else if (c.value !== v.shown) {
          this.showValue(v, c.value);
        }
        // Why the value typed last was refused: in the status line (the entry is marked below).
        const rejected = c.rejected || '';
        if (rejected !== (v.rejected || '')) {
          v.rejected = rejected;
          if (rejected) this.status.textContent = rejected;
        }
        if (v.datalist) {
          const key = JSON.stringify(c.rows);
          if (key !== v.rowsKey) {
            v.rowsKey = key;
            v.datalist.textContent = '';
            for (const r of c.rows) {
              const o = el('option');
              o.value = r.cells.length ? r.cells[0].text : r.value;
              v.datalist.append(o);
            }
          }
        }
        break;
      }
      case 'string':
        if (v.caption !== v.root) v.root.textContent = c.value !== '' ? c.value : c.text;
        break;
      case 'group':
        // A group without a caption only gathers its controls: no frame, no bar.
        v.root.classList.toggle('plain', keys.plainCaption(c.text).trim() === '');
        break;
      case 'button':
        v.root.classList.toggle('default', c.default);
        break;
      case 'check':
        v.input.checked = c.value === c.trueValue;
        v.input.disabled = disabled || c.readOnly;
        break;
      case 'radio':
        v.input.checked = !!c.checked;
        break;
      case 'droplist': {
        const key = JSON.stringify(c.rows);
        if (key !== v.rowsKey) {
          v.rowsKey = key;
          v.input.textContent = '';
          for (const r of c.rows) {
            const o = el('option');
            o.textContent = r.cells.length ? r.cells[0].text : r.value;
            v.input.append(o);
          }
        }
        let index = c.rows.findIndex((r) => r.value.trim() === c.value.trim());
        if (index < 0) index = c.selected - 1;
        v.input.selectedIndex = index;
        v.input.disabled = disabled || c.readOnly;
        break;
      }
      case 'list':
        v.list.update(c);
        v.root.setAttribute('aria-disabled', String(disabled));
        break;
      case 'sheet':
        v.tabs.forEach((tv, i) => {
          const chosen = i + 1 === c.choice;
          tv.root.classList.toggle('chosen', chosen);
          tv.root.setAttribute('aria-selected', String(chosen));
          tv.panel.hidden = !chosen;
        });
        break;
      case 'image':
        if (c.pdf && c.pdf !== v.pdf) {
          v.pdf = c.pdf;
          v.root.textContent = '';
          const frame = el('iframe', 'pdf');
          frame.src = c.pdf;
          frame.title = this.state.title;
          v.root.append(frame);
        }
        break;
      default:
        break;
    }
    // A refused entry, and a field a refusal gave the focus back to (a form that refuses with
    // the focus only), are drawn the same way, for as long as the state carries them.
    const invalidTarget = c.kind === 'list' ? v.root : v.input;
    if (invalidTarget && INVALID_KINDS.has(c.kind)) {
      if (c.rejected || c.marked) invalidTarget.setAttribute('aria-invalid', 'true');
      else invalidTarget.removeAttribute('aria-invalid');
    }
  }

  // Moves the browser's focus where the window put it (once per change), or to the first
  // control that takes it when the window names none.
  applyFocus(active) {
    if (!active || !this.pendingFocus) return;
    this.pendingFocus = false;
    let v = this.controls.get(this.state.focus);
    if (!v || !this.focusable(v)) {
      const all = [...this.controls.values()].filter((x) => this.focusable(x));
      v = all.find((x) => x.c.kind !== 'tab' && x.c.kind !== 'button') || all[0];
    }
    if (v && document.activeElement !== v.input) v.input.focus();
  }

  focusable(v) {
    if (!v.input || v.c.kind === 'prompt' || v.c.skip) return false;
    if (v.input.disabled) return false;
    return v.input.offsetParent !== null;
  }

  showMessage(target) {
    const number = Number(target.dataset && target.dataset.number);
    const v = this.controls.get(number);
    this.status.textContent = v && v.rejected ? v.rejected : v && v.c.message ? v.c.message : '';
  }

  setRefused(text) {
    if (text) this.status.textContent = text;
  }

  // --- Keys --------------------------------------------------------------------------

  focusedControl() {
    const a = document.activeElement;
    return a && this.root.contains(a) && a.dataset.number ? Number(a.dataset.number) : 0;
  }

  alerted(control, key) {
    if (this.state.alerts.includes(key)) return true;
    const v = this.controls.get(control);
    return !!(v && v.c.alerts.includes(key));
  }

  // The control a "&" letter names: a button, check, radio or tab is pressed; a prompt
  // gives the focus to the control it labels.
  byMnemonic(letter) {
    for (const v of this.controls.values()) {
      if (!['button', 'check', 'radio', 'tab', 'prompt'].includes(v.c.kind)) continue;
      if (keys.mnemonic(v.c.text) !== letter) continue;
      if (v.root.hidden || v.root.offsetParent === null || !this.enabled(v.c)) continue;
      return v;
    }
    return null;
  }

  onKey(e) {
    const code = keys.keyCode(e);
    const control = this.focusedControl();
    if (this.alerted(control, code) && !(e.keyCode >= 16 && e.keyCode <= 18)) {
      e.preventDefault();
      e.stopPropagation();
      this.commitAll();
      this.act({ kind: 'key', control, key: code });
      return;
    }
    if (e.keyCode === keys.ESC && !e.altKey && !e.ctrlKey) {
      e.preventDefault();
      this.act({ kind: 'close' });
      return;
    }
    if (e.altKey && !e.ctrlKey && e.keyCode >= 48 && e.keyCode <= 90) {
      const v = this.byMnemonic(String.fromCharCode(e.keyCode));
      if (!v) return;
      e.preventDefault();
      if (v.c.kind === 'prompt') {
        const target = this.controls.get(v.labels);
        if (target && target.input) target.input.focus();
      } else if (v.c.kind === 'tab') {
        v.input.click();
      } else {
        v.input.focus();
        v.input.click();
      }
      return;
    }
    // Enter on a list or a check box presses the default button, as on the desktop.
    if (e.keyCode === keys.ENTER && !e.altKey && control) {
      const v = this.controls.get(control);
      if (v && (v.c.kind === 'list' || v.c.kind === 'check' || v.c.kind === 'droplist')) {
        e.preventDefault();
        this.act({ kind: 'key', control, key: code });
      }
    }
  }
}
