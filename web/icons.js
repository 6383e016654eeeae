// The module's pictures as images the display serves (web/icon-*.svg), found by the picture's
// name without its folder, extension, case or leading "~": "CLEAR.GIF", "Clear.gif" and
// "clear.gif" are one picture; "~Print.ico" is the printed mark of a list. A picture the
// display has no drawing for gets a plain picture image, so a picture button never shows an
// empty face or a letter a font may lack.
const FILES = {
  clear: 'icon-clear.svg',
  refresh: 'icon-refresh.svg',
  exit: 'icon-exit.svg',
  insert: 'icon-insert.svg',
  add: 'icon-insert.svg',
  edit: 'icon-edit.svg',
  delete: 'icon-delete.svg',
  yes3: 'icon-yes.svg',
  print: 'icon-print.svg',
  wizcncl: 'icon-cancel.svg',
};

export function iconFile(name) {
  const stem = (name || '').replace(/^.*[\\/]/, '').replace(/^~/, '').replace(/\.[a-z0-9]+$/i, '')
    .toLowerCase();
  return FILES[stem] || 'icon-picture.svg';
}

export function iconImage(name, label) {
  const img = document.createElement('img');
  img.className = 'icon';
  img.src = iconFile(name);
  img.alt = label || '';
  img.draggable = false;
  return img;
}
