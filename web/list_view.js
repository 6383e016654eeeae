// A list control: column headers (and group headers) with the widths the format gives, the
// rows the window shows, one selected row. A click on a column header goes to the window
// code, which orders its rows as it likes (a list over a query reads them again in the new
// order); the browser never reorders rows itself, so what it shows is always the window's
// order and row numbers. Arrow and Page keys move the selection unless the window alerted
// the key, which then goes to the window code.
import * as keys from './keys.js';
import { iconImage } from './icons.js';

export const DLU = 1.75;  // pixels per horizontal dialog unit

const ALIGN = { L: 'left', R: 'right', C: 'center', D: 'right' };

export class ListView {
  // `act(action)` sends an action for this control; `alerted(key)` tells whether the window
  // code wants the key.
  constructor(control, act, alerted) {
    this.number = control.number;
    this.act = act;
    this.alerted = alerted;
    this.root = document.createElement('div');
    this.root.className = 'list';
    this.root.tabIndex = 0;
    this.root.setAttribute('role', 'grid');
    this.table = document.createElement('table');
    this.colgroup = document.createElement('colgroup');
    this.thead = document.createElement('thead');
    this.tbody = document.createElement('tbody');
    this.table.append(this.colgroup, this.thead, this.tbody);
    this.root.append(this.table);
    this.formatKey = '';
    this.rowsKey = '';
    this.selected = 0;
    this.root.addEventListener('click', (e) => this.onClick(e));
    this.root.addEventListener('dblclick', (e) => this.onDoubleClick(e));
    this.root.addEventListener('keydown', (e) => this.onKey(e));
  }

  get focusTarget() { return this.root; }

  update(control) {
    const formatKey = JSON.stringify(control.format);
    if (formatKey !== this.formatKey) {
      this.formatKey = formatKey;
      this.format = control.format;
      this.buildHeader();
      this.rowsKey = '';
      this.drawn = [];  // rows of the old columns are drawn again
      this.tbody.textContent = '';
    }
    const rowsKey = JSON.stringify([control.rows, control.icons]);
    // The columns widen only for a text they show: a state that changes neither the columns
    // nor the rows (a move of the selection) needs no measure, which would make the browser
    // lay the page out at once.
    const drawn = rowsKey !== this.rowsKey;
    if (drawn) {
      this.rowsKey = rowsKey;
      this.rows = control.rows;
      const iconsKey = JSON.stringify(control.icons || []);
      if (iconsKey !== this.iconsKey) {
        this.iconsKey = iconsKey;
        this.drawn = [];  // every row names its icons anew
        this.tbody.textContent = '';
      }
      this.icons = control.icons || [];
      this.drawRows();
    }
    if (drawn || this.unmeasured) this.fitColumns();
    this.fitHeadings();
    this.setSelected(control.selected);
    this.root.title = control.tip || '';
  }

  // The column headings stick below the group headings by the group row's real height, so
  // neither row of headings overlaps the other or the first row of the list.
  fitHeadings() {
    const groups = this.thead.querySelector('tr.groups');
    const h = groups ? groups.offsetHeight : 0;
    if (h && h !== this.groupHeight) {
      this.groupHeight = h;
      this.root.style.setProperty('--group-height', `${h}px`);
    }
  }

  // A column is as wide as the format says, and at least as wide as its heading and the
  // widest text it shows (measured once the rows are drawn): a number, a date or a voucher
  // number is never cut. The list scrolls sideways when its columns need more than its width.
  fitColumns() {
    if (!this.root.isConnected) {
      if (!this.fitPending) {
        this.fitPending = true;
        requestAnimationFrame(() => { this.fitPending = false; this.fitColumns(); });
      }
      return;
    }
    // Texts measured before the page's font has loaded are narrower: measure again then.
    if (document.fonts && document.fonts.status !== 'loaded' && !this.fontWait) {
      this.fontWait = true;
      document.fonts.ready.then(() => this.fitColumns());
    }
    const cols = [...this.colgroup.children];
    const widths = cols.map((col) => parseFloat(col.style.width) || 0);
    const need = widths.slice();
    let shown = false;
    const measure = (cell, i) => {
      if (i >= need.length || widths[i] === 0) return;
      shown = shown || cell.clientWidth > 0;
      if (cell.scrollWidth > cell.clientWidth) need[i] = Math.max(need[i], widths[i] + cell.scrollWidth - cell.clientWidth + 3);
    };
    const heads = this.thead.querySelector('tr:last-child');
    if (heads) [...heads.children].forEach(measure);
    for (const tr of this.tbody.children) [...tr.children].forEach(measure);
    // A list not drawn now (on a tab not chosen) is measured again at its next state.
    this.unmeasured = !shown;
    let changed = false;
    need.forEach((w, i) => {
      if (w > widths[i]) {
        cols[i].style.width = Math.ceil(w) + 'px';
        changed = true;
      }
    });
    if (changed) this.table.style.minWidth = need.reduce((a, b) => a + b, 0) + 'px';
  }

  buildHeader() {
    const cols = this.format.columns;
    this.colgroup.textContent = '';
    let total = 0;
    for (const c of cols) {
      const col = document.createElement('col');
      const px = c.width === 0 ? 0 : Math.max(24, Math.round(c.width * DLU), pictureMinimum(c));
      total += px;
      col.style.width = px + 'px';
      if (c.width === 0) col.className = 'zero-width';
      this.colgroup.append(col);
    }
    this.table.style.minWidth = total + 'px';
    this.thead.textContent = '';
    // Group headings only when a group has one: a bar of empty groups says nothing.
    if (this.format.groups.some((g) => (g.header || '').trim() !== '')) {
      const tr = document.createElement('tr');
      tr.className = 'groups';
      for (let i = 0; i < cols.length;) {
        const g = this.format.groups.find((g) => g.first === i);
        const th = document.createElement('th');
        if (g) {
          th.colSpan = g.count;
          th.textContent = g.header;
          th.className = (g.header || '').trim() ? 'group' : 'no-group';
          i += g.count;
        } else {
          th.className = 'no-group';
          i += 1;
        }
        tr.append(th);
      }
      this.thead.append(tr);
    }
    const tr = document.createElement('tr');
    cols.forEach((c, i) => {
      const th = document.createElement('th');
      th.dataset.column = i;
      th.style.textAlign = ALIGN[c.headerAlign] || 'left';
      th.textContent = c.header;
      if (c.tip) th.title = c.tip;
      if (c.rightBorder) th.classList.add('border');
      markZeroWidth(th, c);
      th.setAttribute('role', 'columnheader');
      tr.append(th);
    });
    this.thead.append(tr);
  }

  // Draws the window's rows, changing only what changed: a row shown already (the same
  // cells) keeps its element, moved to its new place; the elements of rows that went are
  // filled with the new rows' cells, where they stand. A step of one row at the page's edge
  // moves one row and fills it; a new page fills the cells in place. Either way the page
  // does not build its rows again, which cost the browser as much as all the rest of a key
  // press: every new element is styled and laid out anew.
  drawRows() {
    const cols = this.format.columns;
    const old = this.drawn || [];
    const keyOf = (row) => JSON.stringify(row);
    const byKey = new Map();
    old.forEach((r, i) => {
      if (!byKey.has(r.key)) byKey.set(r.key, []);
      byKey.get(r.key).push(i);
    });
    const used = new Array(old.length).fill(false);
    const keys = this.rows.map(keyOf);
    const next = keys.map((key) => {
      const same = byKey.get(key);
      if (!same || !same.length) return null;
      const i = same.shift();
      used[i] = true;
      return old[i];
    });
    // A new row takes the element that stood in its place when that one is free, else any
    // free one, else a new one.
    const free = [];
    old.forEach((r, i) => { if (!used[i] && (i >= next.length || next[i])) free.push(r); });
    next.forEach((r, i) => {
      if (r) return;
      let slot = i < old.length && !used[i] ? old[i] : free.shift();
      if (slot) {
        used[old.indexOf(slot)] = true;
        // Filled for another place: taken out first, so the rows that keep their order
        // stay where they are and only this one moves.
        if (old[i] !== slot) slot.tr.remove();
      } else {
        slot = { tr: this.newRow(cols), cells: cols.map(() => null) };
      }
      this.fillRow(slot, this.rows[i], cols);
      slot.key = keys[i];
      next[i] = slot;
    });
    for (const r of old) if (!next.includes(r)) r.tr.remove();
    next.forEach((r, i) => {
      const at = this.tbody.children[i];
      if (at !== r.tr) this.tbody.insertBefore(r.tr, at || null);
      const number = String(i + 1);
      if (r.tr.dataset.row !== number) r.tr.dataset.row = number;
    });
    this.drawn = next;
    cols.forEach((c, i) => { if (c.align === 'D') alignDecimals(next, i); });
    this.selected = -1;
  }

  newRow(cols) {
    const tr = document.createElement('tr');
    tr.setAttribute('role', 'row');
    cols.forEach((c) => {
      const td = document.createElement('td');
      td.style.textAlign = ALIGN[c.align] || 'left';
      if (c.indent) td.style[c.align === 'R' || c.align === 'D' ? 'paddingRight' : 'paddingLeft'] =
        Math.round(4 + c.indent * DLU) + 'px';
      if (c.rightBorder) td.classList.add('border');
      if (c.tip) td.title = c.tip;
      markZeroWidth(td, c);
      tr.append(td);
    });
    return tr;
  }

  // The row's cells into its element: only the cells whose text, style or icon changed.
  fillRow(slot, row, cols) {
    cols.forEach((c, i) => {
      const cell = row.cells[i] || { text: '' };
      const key = `${cell.text}\u0000${cell.style || ''}\u0000${cell.icon || ''}`;
      if (slot.cells[i] === key) return;
      slot.cells[i] = key;
      const td = slot.tr.children[i];
      for (const name of [...td.classList]) if (name.startsWith('style-')) td.classList.remove(name);
      if (cell.style) td.classList.add('style-' + cell.style);
      if (cell.icon) td.dataset.icon = cell.icon; else delete td.dataset.icon;
      td.textContent = cell.text;
      if (c.align === 'D') splitDecimal(td);
      drawCellIcon(td, c, cell, this.icons);
    });
  }

  setSelected(row) {
    if (row === this.selected) return;
    this.selected = row;
    for (const tr of this.tbody.querySelectorAll('tr.selected')) {
      tr.classList.remove('selected');
      tr.removeAttribute('aria-selected');
    }
    const tr = this.tbody.querySelector(`tr[data-row="${row}"]`);
    if (tr) {
      tr.classList.add('selected');
      tr.setAttribute('aria-selected', 'true');
      this.reveal(tr);
    }
  }

  // Scrolls the row into the part of the list the sticky column headings leave free: the
  // browser's own scrollIntoView would put a row scrolled up to under the headings.
  reveal(tr) {
    this.fitHeadings();
    const view = this.root;
    const heading = this.thead.offsetHeight;
    const top = tr.getBoundingClientRect().top - view.getBoundingClientRect().top - view.clientTop +
      view.scrollTop;
    const bottom = top + tr.offsetHeight;
    if (top - heading < view.scrollTop) view.scrollTop = top - heading;
    else if (bottom > view.scrollTop + view.clientHeight) view.scrollTop = bottom - view.clientHeight;
  }

  choose(row) {
    if (row < 1 || row > this.rows.length) return;
    this.setSelected(row);
    this.act({ kind: 'row', row });
  }

  onClick(e) {
    const th = e.target.closest('th[data-column]');
    if (th) {
      // Columns are 1-based for the window, as rows are.
      this.act({ kind: 'header', row: Number(th.dataset.column) + 1 });
      return;
    }
    const tr = e.target.closest('tr[data-row]');
    if (tr && Number(tr.dataset.row) !== this.selected) this.choose(Number(tr.dataset.row));
  }

  onDoubleClick(e) {
    const tr = e.target.closest('tr[data-row]');
    if (!tr) return;
    const row = Number(tr.dataset.row);
    this.setSelected(row);
    this.act({ kind: 'double', row });
  }

  // Moves the selection as the list's keys do; the window gets the row's number.
  move(e) {
    const pos = this.selected - 1;
    const page = Math.max(1, Math.floor(this.root.clientHeight / 22) - 2);
    const last = this.rows.length - 1;
    const code = e.keyCode;
    let next = pos;
    if (code === keys.DOWN) next = pos < 0 ? 0 : pos + 1;
    else if (code === keys.UP) next = pos < 0 ? 0 : pos - 1;
    else if (code === keys.PGDN) next = pos + page;
    else if (code === keys.PGUP) next = pos - page;
    else if (code === keys.HOME) next = 0;
    else if (code === keys.END) next = last;
    else return false;
    next = Math.max(0, Math.min(last, next));
    if (last >= 0 && next !== pos) this.choose(next + 1);
    return true;
  }

  onKey(e) {
    const code = keys.keyCode(e);
    if (this.alerted(code)) return;  // the window's key handler sends it
    if (e.altKey || e.ctrlKey) return;
    if (this.move(e)) e.preventDefault();
  }
}

// --- List-format details drawn here: icon columns, decimal alignment, zero-width columns ---

// An icon column ("I"): the cell shows the icon its row names by number from the list's icon
// list, before its text (a row without one keeps the room), as the image the display serves
// for it (icons.js; names count without case: "~Wizcncl.ico" is "~wizcncl.ico").
function drawCellIcon(td, column, cell, icons) {
  if (!column.icon) return;
  const span = document.createElement('span');
  span.className = 'cell-icon';
  if (cell.icon) {
    const name = icons[cell.icon - 1] || '';
    span.dataset.iconName = name.toLowerCase();
    span.append(iconImage(name, name));
  } else {
    span.classList.add('no-icon');  // keeps the texts of the column in line
  }
  td.prepend(span);
}

// A decimal-aligned column ("D(12)"): the decimal points of its cells line up whatever
// number of decimals each shows. Each cell is its whole part and its point with the decimals
// (splitDecimal, when its text is set), the latter as wide as the widest of the column; the
// text stays the cell's.
function splitDecimal(td) {
  const text = td.textContent.trim();
  const point = text.lastIndexOf('.');
  const [wholeText, fractionText] = point < 0 ? [text, ''] : [text.slice(0, point), text.slice(point)];
  const whole = document.createElement('span');
  whole.className = 'whole';
  whole.textContent = wholeText;
  const fraction = document.createElement('span');
  fraction.className = 'fraction';
  fraction.textContent = fractionText;
  td.textContent = '';
  td.append(whole, fraction);
  td.classList.add('decimal');
}

function alignDecimals(drawn, index) {
  const fractions = drawn.map((r) => r.tr.children[index].querySelector('.fraction'));
  const widest = Math.max(0, ...fractions.map((f) => f.textContent.length));
  const width = widest + 'ch';
  for (const f of fractions) if (f.style.minWidth !== width) f.style.minWidth = width;
}

// The room a column's picture needs: "@d6" a date of 10 characters, "@n-14.2" 14 places,
// "@s10" 10 characters (long texts are left to the measure of what is shown).
function pictureMinimum(column) {
  const p = column.picture || '';
  let chars = 0;
  if (/^@[dD]/.test(p)) chars = 10;
  else if (/^@[tT]/.test(p)) chars = 8;
  else {
    const m = /^@[nN][-(]?(\d+)/.exec(p) || /^@[sS](\d+)/.exec(p);
    if (m) chars = Math.min(Number(m[1]), 12);
  }
  return chars ? Math.round(chars * 7.5 + 14) : 0;
}

// A column the window set to width 0 is not shown (its cells stay in the row).
function markZeroWidth(cell, column) {
  if (column.width === 0) cell.classList.add('zero-width');
}
