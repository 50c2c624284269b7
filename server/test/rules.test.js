'use strict';
// The offline rules the server mirrors: sizes, gates, stacks, supply draws, codes, settings.
const test = require('node:test');
const assert = require('node:assert/strict');
const rules = require('../src/rules');
const { loadNames } = require('../src/names');
const { loadConfig } = require('../src/config');

const names = loadNames();
const grid = names.grid;

// The client's snapping, in 32-bit floats as the game does it: (p / size) to the nearest
// integer with halves to even. Returns the cell index.
function clientSnap(p, step) {
  const q = Math.fround(Math.fround(p) / Math.fround(step));
  return rules.roundHalfEven(q);
}

test('rounding sends exact halves to the even neighbour', () => {
  for (const [q, want] of [[2.5, 2], [3.5, 4], [-0.5, 0], [-2.5, -2], [0.49, 0], [0.51, 1], [-1.2, -1]]) {
    assert.equal(rules.roundHalfEven(q), want, `q=${q}`);
  }
});

test('grid sizes are clamped as the start menu clamps them', () => {
  const widths = [[3, 4], [0, 4], [-8, 4], [4, 4], [5, 4], [7, 6], [8, 8], [19, 18], [20, 20], [21, 20], [100, 20], [9.9, 8]];
  for (const [v, want] of widths) assert.equal(rules.clampWidth(v, grid), want, `width ${v}`);
  const levels = [[0, 1], [-2, 1], [1, 1], [2, 2], [3, 3], [4, 3], [2.7, 2]];
  for (const [v, want] of levels) assert.equal(rules.clampLevels(v, grid), want, `levels ${v}`);
});

test('gates stand on two different edges, below the top level, never in the first cell of their edge', () => {
  const yawBySide = [-90, 90, 180, 0];
  for (const [width, levels] of [[4, 1], [6, 2], [10, 3], [20, 3]]) {
    const half = width / 2;
    for (let n = 0; n < 2000; n++) {
      const gates = rules.placeGates(Math.random, width, levels, grid, names.gates);
      assert.notEqual(gates[0].side, gates[1].side);
      const cells = gates.map((g) => {
        const { x, y, z } = g.position;
        assert.equal(g.rotationy, yawBySide[g.side]);
        const c = { ix: clientSnap(x, 0.1), iy: clientSnap(y, 0.08), iz: clientSnap(z, 0.1) };
        assert.ok(c.iy >= 0 && c.iy <= levels - 1, `level ${c.iy} of ${levels}`);
        assert.ok(c.ix >= -half && c.ix <= half - 1 && c.iz >= -half && c.iz <= half - 1, 'inside the grid');
        const [edge, along] = {
          0: [c.ix === -half, c.iz],
          1: [c.ix === half - 1, c.iz],
          2: [c.iz === -half, c.ix],
          3: [c.iz === half - 1, c.ix],
        }[g.side];
        assert.ok(edge, `gate on side ${g.side} is on its edge: ${JSON.stringify(g.position)}`);
        assert.ok(along > -half, 'not the first cell of the edge');
        return c;
      });
      const [s, f] = cells;
      const apart = Math.max(Math.abs(s.ix - f.ix), Math.abs(s.iz - f.iz));
      assert.ok(s.iy !== f.iy || apart >= 2, `finish gate on or beside the start gate: ${JSON.stringify(cells)}`);
    }
  }
});

test('gates are too close on or beside each other on one level', () => {
  const cell = (ix, iy, iz) => ({ ix, iy, iz });
  const cases = [
    [cell(1, 0, 1), cell(1, 0, 1), true],
    [cell(1, 0, 1), cell(0, 0, 1), true],
    [cell(1, 0, 1), cell(0, 0, 0), true],
    [cell(1, 0, 1), cell(-1, 0, 1), false],
    [cell(1, 0, 1), cell(1, 0, -1), false],
    [cell(1, 0, 1), cell(1, 1, 1), false],
  ];
  for (const [a, b, want] of cases) {
    assert.equal(rules.gatesTooClose(a, b, names.gates.apartCells), want, `${JSON.stringify(a)} ${JSON.stringify(b)}`);
  }
});

test('gates reach the last cell of an edge and every level below the top', () => {
  const seen = new Set();
  for (let n = 0; n < 3000; n++) {
    for (const g of rules.placeGates(Math.random, 4, 3, grid, names.gates)) {
      if (g.side === 1) seen.add(`z${clientSnap(g.position.z, 0.1)}`);
      seen.add(`y${clientSnap(g.position.y, 0.08)}`);
    }
  }
  for (const k of ['z-1', 'z0', 'z1', 'y0', 'y1', 'y2']) assert.ok(seen.has(k), `never drew ${k}`);
});

test('stack counts follow levels x (width^2 / 50)', () => {
  for (const [w, l, want] of [[4, 1, 0], [6, 3, 0], [8, 1, 1], [8, 3, 3], [16, 1, 5], [20, 1, 8], [20, 2, 16], [20, 3, 24]]) {
    assert.equal(rules.stackCount(w, l), want, `${w}x${l}`);
    assert.equal(rules.placeStacks(Math.random, w, l, grid).length, want);
  }
});

test('a stack position plus the client offset snaps to a cell inside the offline range', () => {
  const off = grid.stackOffset;
  for (const [w, l] of [[8, 1], [20, 3]]) {
    const half = w / 2;
    for (let n = 0; n < 300; n++) {
      for (const s of rules.placeStacks(Math.random, w, l, grid)) {
        const sum = (a, b) => Math.fround(Math.fround(a) + Math.fround(b));
        const ix = clientSnap(sum(s.x, off.x), 0.1);
        const iy = clientSnap(sum(s.y, off.y), 0.08);
        const iz = clientSnap(sum(s.z, off.z), 0.1);
        assert.ok(ix >= -half + 1 && ix <= half - 1 && iz >= -half + 1 && iz <= half - 1, JSON.stringify(s));
        assert.ok(iy >= 0 && iy <= l - 1, JSON.stringify(s));
        // The sum lies on the cell, not near a rounding edge between two cells.
        assert.ok(Math.abs(sum(s.x, off.x) / 0.1 - ix) < 1e-3 && Math.abs(sum(s.y, off.y) / 0.08 - iy) < 1e-3);
      }
    }
  }
});

test('supply draws take one piece from each group, in slot order, covering every index', () => {
  const seen = [new Set(), new Set(), new Set()];
  for (let n = 0; n < 2000; n++) {
    const items = rules.drawItems(Math.random, names.supplyGroups);
    items.forEach((v, slot) => seen[slot].add(v));
  }
  assert.deepEqual(seen.map((s) => [...s].sort((a, b) => a - b)), [[0, 1], [2, 3, 4], [5, 6, 7, 8, 9, 10]]);
});

test('room codes are six characters with no look-alikes', () => {
  for (let n = 0; n < 500; n++) {
    const code = rules.newRoomCode(names.room.codeAlphabet, names.room.codeLength);
    assert.match(code, /^[A-Z2-9]{6}$/);
    assert.doesNotMatch(code, /[01IO]/);
  }
});

test('settings have defaults and refuse values that do not parse', () => {
  const cfg = loadConfig({});
  assert.equal(cfg.port, 3000);
  assert.equal(cfg.host, '127.0.0.1');
  assert.equal(cfg.turnSeconds, 30);
  assert.equal(loadConfig({ TURN_SECONDS: '2.5', PORT: '0' }).turnSeconds, 2.5);
  for (const env of [{ PORT: 'x' }, { PORT: '70000' }, { TURN_SECONDS: '0' }, { EVENT_BURST: '1.5' }]) {
    assert.throws(() => loadConfig(env), /setting/, JSON.stringify(env));
  }
});
