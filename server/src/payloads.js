'use strict';
// Checks of incoming payloads. Each reader returns the values the server uses, or a reason
// text when the payload does not have the right shape; the caller drops the event and logs it.

const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v) && !Buffer.isBuffer(v);
const isNumber = (v) => typeof v === 'number' && Number.isFinite(v);

class PayloadError extends Error {}

function need(cond, why) {
  if (!cond) throw new PayloadError(why);
}

function object(p, what) {
  need(isObject(p), `${what} is not an object`);
  return p;
}

function number(p, key) {
  need(isNumber(p[key]), `${key} is not a number`);
  return p[key];
}

function text(p, key, maxLen) {
  need(typeof p[key] === 'string', `${key} is not a text`);
  need(p[key].length <= maxLen, `${key} is longer than ${maxLen}`);
  return p[key];
}

function vector(p, key) {
  const v = object(p[key], key);
  return { x: number(v, 'x'), y: number(v, 'y'), z: number(v, 'z') };
}

// An angle in degrees brought into 0..360, as the game's own angles are; thousandths kept.
function degrees(a) {
  const d = a % 360;
  return Math.round((d < 0 ? d + 360 : d) * 1000) / 1000;
}

function rotation(p, key) {
  const r = vector(p, key);
  return { x: degrees(r.x), y: degrees(r.y), z: degrees(r.z) };
}

const NAME_MAX = 64;
const CODE_MAX = 32;
const TOKEN_MAX = 128;
const COLOR_RE = /^[0-9A-Fa-f]{6}$/;

function carColor(p) {
  const c = text(p, 'carcolor', 16);
  need(COLOR_RE.test(c), 'carcolor is not six hexadecimal digits');
  return c.toUpperCase();
}

// Readers by event; events missing here carry no payload the server reads.
const READERS = {
  createGame: (p) => {
    object(p, 'payload');
    return { sizexz: number(p, 'sizexz'), sizey: number(p, 'sizey'), carcolor: carColor(p) };
  },
  joinGame: (p) => {
    object(p, 'payload');
    // Typed codes are matched without spaces and case, as the player reads them off a screen.
    const roomcode = text(p, 'roomcode', CODE_MAX).replace(/\s+/g, '').toUpperCase();
    return { roomcode, carcolor: carColor(p) };
  },
  rejoinGame: (p) => {
    object(p, 'payload');
    const roomcode = text(p, 'roomcode', CODE_MAX).replace(/\s+/g, '').toUpperCase();
    return { roomcode, token: text(p, 'token', TOKEN_MAX) };
  },
  activeControl: (p) => {
    object(p, 'payload');
    return { name: text(p, 'name', NAME_MAX) };
  },
  updatePosition: (p) => {
    object(p, 'payload');
    return { position: vector(p, 'position'), rotationy: degrees(number(p, 'rotationy')) };
  },
  spawnObject: (p) => {
    object(p, 'payload');
    return { name: text(p, 'name', NAME_MAX), position: vector(p, 'position'), rotation: rotation(p, 'rotation') };
  },
  sendMessage: (p) => {
    object(p, 'payload');
    return { text: text(p, 'text', 1 << 20) };
  },
};

// Returns { value } or { error }.
function readPayload(event, payload) {
  const reader = READERS[event];
  if (!reader) return { value: undefined };
  try {
    return { value: reader(payload) };
  } catch (e) {
    if (e instanceof PayloadError) return { error: e.message };
    throw e;
  }
}

module.exports = { readPayload };
