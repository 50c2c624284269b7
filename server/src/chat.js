'use strict';
// A chat text as it is passed on: control characters (line breaks, escapes, NUL) become
// spaces, surrounding space is trimmed, and the text is cut to `maxChars` characters (code
// points, so no character is cut in half). Markup such as "<b>" is left as typed: the game
// shows it as text, never as formatting.
const CONTROL = /\p{Cc}+/gu;

function chatText(text, maxChars) {
  const plain = text.replace(CONTROL, ' ').trim();
  return Array.from(plain).slice(0, maxChars).join('').trim();
}

module.exports = { chatText };
