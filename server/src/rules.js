'use strict';
// The offline game's placement and supply rules, mirrored so that an online room looks like
// an offline game: grid size limits, gates on two different edges, stack counts and positions,
// supply draws. Positions are worked out as whole cell and level indices and only turned into
// units at the end, so the numbers on the wire are clean (0.3, not 0.30000000000000004).
const crypto = require('node:crypto');

// Nearest integer, exact halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
function roundHalfEven(q) {
  const f = Math.floor(q);
  const d = q - f;
  if (d < 0.5) return f;
  if (d > 0.5) return f + 1;
  return f % 2 === 0 ? f : f + 1;
}

// Uniform float in lo..hi; `rng` gives [0, 1).
function uniform(rng, lo, hi) {
  return lo + (hi - lo) * rng();
}

// Whole number in lo..hi, both ends included.
function uniformInt(rng, lo, hi) {
  return lo + Math.floor(rng() * (hi - lo + 1));
}

// Width as the start menu's width editor makes it: above 3 it is capped and made even, else 4.
function clampWidth(value, grid) {
  const a = Math.trunc(value);
  if (!(a > grid.minWidth - 1)) return grid.minWidth;
  let v = Math.min(a, grid.maxWidth);
  if (v % 2 !== 0) v -= 1;
  return v;
}

// Levels as the start menu's height editor makes them: 1 for zero or less, capped at the maximum.
function clampLevels(value, grid) {
  const a = Math.trunc(value);
  if (!(a > 0)) return grid.minLevels;
  return Math.min(a, grid.maxLevels);
}

function cellToUnits(ix, iy, iz, grid, offset = { x: 0, y: 0, z: 0 }) {
  // Scaled to thousandths as integers first, so the division gives the nearest double.
  const milli = (n, step, off) => Math.round(n * step * 1000 - off * 1000) / 1000;
  return {
    x: milli(ix, grid.cellSize, offset.x),
    y: milli(iy, grid.levelHeight, offset.y),
    z: milli(iz, grid.cellSize, offset.z),
  };
}

// Gate yaw by side: each gate faces out of the grid over its own edge.
const GATE_YAW = [-90, 90, 180, 0];

// One gate cell on `side` (0 low x, 1 high x, 2 low z, 3 high z): on a level below the top one,
// never the first cell along its edge. Draw order as offline: sides 0/1 y then z, 2/3 x then y.
function gateCell(rng, side, width, levels) {
  const half = width / 2;
  const along = () => roundHalfEven(uniform(rng, -half + 1, half - 1));
  const level = () => roundHalfEven(uniform(rng, 0, levels - 1));
  if (side === 0 || side === 1) {
    const iy = level();
    return { ix: side === 0 ? -half : half - 1, iy, iz: along() };
  }
  const ix = along();
  const iy = level();
  return { ix, iy, iz: side === 2 ? -half : half - 1 };
}

// The offline game's rule (gates in shared/names.json): on one level, fewer than `apart` cells
// apart along both x and z, that is on or beside the other's cell.
function gatesTooClose(a, b, apart) {
  return a.iy === b.iy && Math.abs(a.ix - b.ix) < apart && Math.abs(a.iz - b.iz) < apart;
}

// Start and finish gate placements relative to the grid origin. Two different sides; where two
// sides meet at a corner the finish gate could stand on or beside the start gate, which leaves
// no room for a track between them: it is drawn again on its side, as offline.
function placeGates(rng, width, levels, grid, gates) {
  const a = uniformInt(rng, 0, 3);
  let b = uniformInt(rng, 0, 3);
  while (b === a) b = uniformInt(rng, 0, 3);
  const start = gateCell(rng, a, width, levels);
  let finish = gateCell(rng, b, width, levels);
  for (let n = 0; n < gates.redraws && gatesTooClose(start, finish, gates.apartCells); n++) {
    finish = gateCell(rng, b, width, levels);
  }
  return [
    { side: a, cell: start, position: cellToUnits(start.ix, start.iy, start.iz, grid), rotationy: GATE_YAW[a] },
    { side: b, cell: finish, position: cellToUnits(finish.ix, finish.iy, finish.iz, grid), rotationy: GATE_YAW[b] },
  ];
}

// How many stacks a new grid receives: levels x (width^2 / 50), integer division, at most 100.
function stackCount(width, levels) {
  const count = levels * Math.floor((width * width) / 50);
  return Math.max(0, Math.min(100, count));
}

// Stack cells drawn as offline (x, then y, then z, each uniform, then snapped). The client adds
// the stack offset (half a cell, half a level) before snapping, so each position is sent as its
// cell less that offset: the client's sum then lands on the cell itself, far from a rounding edge.
function placeStacks(rng, width, levels, grid) {
  const half = width / 2;
  const out = [];
  for (let n = stackCount(width, levels); n > 0; n--) {
    const ix = roundHalfEven(uniform(rng, -half + 1, half - 1));
    const iy = roundHalfEven(uniform(rng, 0, levels - 1));
    const iz = roundHalfEven(uniform(rng, -half + 1, half - 1));
    out.push(cellToUnits(ix, iy, iz, grid, grid.stackOffset));
  }
  return out;
}

// Three catalogue indexes, one from each supply group, in slot order.
function drawItems(rng, groups) {
  return groups.map((g) => uniformInt(rng, g.lo, g.hi));
}

// A fresh room code from the alphabet; secure random so codes cannot be predicted.
function newRoomCode(alphabet, length) {
  let code = '';
  for (let i = 0; i < length; i++) code += alphabet[crypto.randomInt(alphabet.length)];
  return code;
}

// Object ids are unique across rooms and processes: a client's registry outlives a room.
function newObjectId() {
  return crypto.randomBytes(9).toString('base64url');
}

// A seat's rejoin token: 256 random bits, given to its player only. The room keeps its hash.
function newRejoinToken() {
  return crypto.randomBytes(32).toString('base64url');
}

function rejoinHash(token) {
  return crypto.createHash('sha256').update(String(token)).digest('base64url');
}

// Whether `token` hashes to `hash`, compared in constant time.
function tokenMatches(token, hash) {
  if (typeof hash !== 'string') return false;
  const a = Buffer.from(rejoinHash(token), 'base64url');
  const b = Buffer.from(hash, 'base64url');
  return a.length === b.length && crypto.timingSafeEqual(a, b);
}

module.exports = {
  newRejoinToken,
  rejoinHash,
  tokenMatches,
  roundHalfEven,
  clampWidth,
  clampLevels,
  placeGates,
  gatesTooClose,
  placeStacks,
  stackCount,
  drawItems,
  newRoomCode,
  newObjectId,
  GATE_YAW,
};
