'use strict';
// The names the server shares with the game's room client, loaded once from shared/names.json
// so that neither side spells an event, gate or piece name on its own.
const fs = require('node:fs');
const path = require('node:path');

const NAMES_FILE = path.join(__dirname, '..', 'shared', 'names.json');

function fail(why) {
  throw new Error(`shared/names.json: ${why}`);
}

function checkNames(n) {
  for (const list of ['clientToServer', 'serverToClient']) {
    if (!Array.isArray(n.events?.[list]) || n.events[list].some((e) => typeof e !== 'string')) {
      fail(`events.${list} must be a list of names`);
    }
  }
  if (typeof n.gates?.start !== 'string' || typeof n.gates?.finish !== 'string' || n.gates.start === n.gates.finish) {
    fail('gates.start and gates.finish must be two different names');
  }
  if (!Number.isInteger(n.gates.apartCells) || n.gates.apartCells < 1 || !Number.isInteger(n.gates.redraws) || n.gates.redraws < 0) {
    fail('gates.apartCells and gates.redraws must be whole numbers (apartCells at least 1)');
  }
  if (!Array.isArray(n.pieces) || n.pieces.length === 0) fail('pieces must be a list');
  n.pieces.forEach((p, i) => {
    if (p.index !== i || typeof p.name !== 'string' || !Number.isInteger(p.group)) {
      fail(`piece ${i} needs index ${i}, a name and a group`);
    }
  });
  const names = n.pieces.map((p) => p.name).concat([n.gates.start, n.gates.finish]);
  if (new Set(names).size !== names.length) fail('piece and gate names must be unique');
  const g = n.grid;
  if (!g || !(g.cellSize > 0) || !(g.levelHeight > 0) || g.minWidth % 2 !== 0 || g.maxWidth % 2 !== 0) {
    fail('grid needs a cell size, a level height and even width limits');
  }
  if (!['x', 'y', 'z'].every((k) => Number.isFinite(g.origin?.[k]))) fail('grid.origin needs x, y and z');
  if (typeof n.room?.codeAlphabet !== 'string' || new Set(n.room.codeAlphabet).size !== n.room.codeAlphabet.length) {
    fail('room.codeAlphabet must hold distinct characters');
  }
  if (!Array.isArray(n.chat?.playerNames) || n.chat.playerNames.length !== 2) fail('chat.playerNames needs two names');
  const reasons = n.joinRefused?.reasons;
  if (!Array.isArray(reasons) || !['unknown', 'full', 'slowDown'].every((r) => reasons.includes(r))) {
    fail('joinRefused.reasons must name unknown, full and slowDown');
  }
}

// The three supply groups as inclusive index ranges, in slot order, taken from the pieces' groups.
function supplyGroups(pieces) {
  const groups = [];
  for (const p of pieces) {
    const g = groups[p.group] ?? (groups[p.group] = { lo: p.index, hi: p.index });
    if (p.index !== g.hi + 1 && p.index !== g.lo) fail(`group ${p.group} must hold consecutive indexes`);
    g.hi = p.index;
  }
  if (groups.length !== 3 || groups.some((g) => !g)) fail('pieces must form three groups 0, 1, 2');
  return groups;
}

function loadNames(file = NAMES_FILE) {
  const n = JSON.parse(fs.readFileSync(file, 'utf8'));
  checkNames(n);
  return Object.freeze({
    ...n,
    toServer: new Set(n.events.clientToServer),
    toClient: new Set(n.events.serverToClient),
    pieceNames: new Set(n.pieces.map((p) => p.name)),
    supplyGroups: supplyGroups(n.pieces),
  });
}

module.exports = { loadNames, NAMES_FILE };
