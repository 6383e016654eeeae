// Popup menus. A window that alerts the right mouse button on a control (a list's menu) hears
// a right-click there as that key, and a popup menu the program then shows arrives as a box
// with `menu`: its items answer with the button 1 << i, the button after the last item means
// nothing was chosen (Escape, a click outside).

export const MOUSE_RIGHT = 2;  // keycodes.h: kMouseRight

// The control number and window id under a right-click, or null.
export function rightClickTarget(e) {
  const control = e.target.closest && e.target.closest('[data-control]');
  const win = e.target.closest && e.target.closest('section.window[data-window]');
  if (!control || !win) return null;
  return { window: Number(win.dataset.window), control: Number(control.dataset.control) };
}

// Draws the menu of `box`; `answer(button)` sends the choice. Returns {id, el} as boxes do.
export function renderPopup(box, answer, at) {
  const overlay = document.createElement('div');
  overlay.className = 'overlay popup';
  overlay.style.background = 'transparent';
  const menu = document.createElement('div');
  menu.className = 'popupmenu';
  menu.setAttribute('role', 'menu');
  Object.assign(menu.style, {
    position: 'fixed', left: `${at.x}px`, top: `${at.y}px`, background: 'var(--face, #eee)',
    border: '1px solid #888', boxShadow: '2px 2px 4px rgba(0,0,0,.3)', padding: '2px 0', minWidth: '8em',
  });
  const nothing = 1 << box.menu.length;
  let done = false;
  const choose = (button) => {
    if (done) return;
    done = true;
    answer(button);
  };
  for (const [i, text] of box.menu.entries()) {
    const item = document.createElement('button');
    item.type = 'button';
    item.className = 'popupitem';
    item.setAttribute('role', 'menuitem');
    item.textContent = text.replace(/&(.)/g, '$1');
    Object.assign(item.style, { display: 'block', width: '100%', textAlign: 'left', border: '0',
                                background: 'transparent', padding: '2px 12px', font: 'inherit' });
    item.addEventListener('click', (e) => { e.stopPropagation(); choose(1 << i); });
    menu.append(item);
  }
  overlay.addEventListener('click', () => choose(nothing));
  overlay.addEventListener('contextmenu', (e) => { e.preventDefault(); choose(nothing); });
  menu.addEventListener('keydown', (e) => {
    const items = [...menu.querySelectorAll('button')];
    const i = items.indexOf(document.activeElement);
    if (e.key === 'Escape') {
      e.preventDefault();
      choose(nothing);
    } else if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      items[(i + (e.key === 'ArrowDown' ? 1 : items.length - 1)) % items.length].focus();
    }
  });
  overlay.append(menu);
  document.body.append(overlay);
  const first = menu.querySelector('button');
  if (first) first.focus();
  return { id: box.id, el: overlay };
}
