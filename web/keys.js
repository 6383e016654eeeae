// Key codes as the window code tests them: the key's code plus 0x100 Shift, 0x200 Ctrl,
// 0x400 Alt (the browser's keyCode numbering is the same for the keys the windows use).
export const SHIFT = 0x100, CTRL = 0x200, ALT = 0x400;
export const ENTER = 13, ESC = 27, PGUP = 33, PGDN = 34, END = 35, HOME = 36;
export const UP = 38, DOWN = 40, INSERT = 45, DELETE = 46, MOUSE_LEFT2 = 5;

export function keyCode(event) {
  let code = event.keyCode || 0;
  if (event.shiftKey) code |= SHIFT;
  if (event.ctrlKey) code |= CTRL;
  if (event.altKey) code |= ALT;
  return code;
}

// The letter a "&" marks in a caption ("E&xit" -> "X"), "" when none ("&&" is a plain "&").
export function mnemonic(text) {
  for (let i = 0; i < text.length - 1; i++) {
    if (text[i] !== '&') continue;
    if (text[i + 1] === '&') { i++; continue; }
    return text[i + 1].toUpperCase();
  }
  return '';
}

// The caption each element was last filled with, and the nodes it was filled with.
const captions = new WeakMap();

// Fills `el` with the caption, the marked letter underlined, the "&" itself not shown. An
// element that still shows that caption (the same text, its nodes untouched since) is left
// as it is: a new state sets every caption of its window again, and replacing the nodes
// would make the browser lay the window out again for nothing.
export function setCaption(el, text) {
  const kept = captions.get(el);
  if (kept && kept.text === text && kept.nodes.length === el.childNodes.length &&
      kept.nodes.every((node, i) => node === el.childNodes[i] && node.textContent === kept.texts[i]))
    return;
  fillCaption(el, text);
  const nodes = [...el.childNodes];
  captions.set(el, { text, nodes, texts: nodes.map((node) => node.textContent) });
}

function fillCaption(el, text) {
  el.textContent = '';
  let plain = '';
  for (let i = 0; i < text.length; i++) {
    if (text[i] === '&' && i + 1 < text.length) {
      if (text[i + 1] === '&') { plain += '&'; i++; continue; }
      if (plain) el.append(plain);
      plain = '';
      const u = document.createElement('u');
      u.textContent = text[++i];
      el.append(u);
      continue;
    }
    plain += text[i];
  }
  if (plain) el.append(plain);
}

export function plainCaption(text) {
  return text.replace(/&(&?)/g, (m, amp) => amp);
}
