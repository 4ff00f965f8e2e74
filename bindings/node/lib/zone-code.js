'use strict';
// The texts of the layout library's callback, read by the grammar its header writes down: a zone
// code "<slot><template><zone>" (slot and zone one digit each, the template one or two digits
// between them, never with a leading zero, 0..14; template 0 only with zone 0), "000" for the end
// of a drag, "HKEY", "ESC", "mouseclick". Anything else is 'other'.

const MAX_TEMPLATE = 14;
const MAX_ZONE = 4;
const WORDS = { '000': 'drag-end', HKEY: 'shortcut', ESC: 'escape', mouseclick: 'mouseclick' };

function parseLibraryText(text) {
  if (typeof text !== 'string') return { kind: 'other' };
  if (Object.hasOwn(WORDS, text)) return { kind: WORDS[text] };
  if (!/^[0-9]{3,4}$/.test(text)) return { kind: 'other' };
  if (text.length === 4 && text[1] === '0') return { kind: 'other' };
  const slot = Number(text[0]);
  const template = Number(text.slice(1, -1));
  const zone = Number(text.at(-1));
  if (template > MAX_TEMPLATE || zone > MAX_ZONE || (template === 0 && zone !== 0)) return { kind: 'other' };
  return { kind: 'zone', slot, template, zone };
}

module.exports = { parseLibraryText };
