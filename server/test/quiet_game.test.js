'use strict';
// A whole two-player game, sent as the game sends it, leaves no warning in the server's log:
// the apply step's second "disableControl", the last turn's events trailing the race start,
// and a normal leave (the "disconnect" event, then the connection closing) are all expected.
const test = require('node:test');
const assert = require('node:assert/strict');
const { piece, startServer, roomInGame, waitForLog, serverSpawnPayload, playerRecord } = require('./helpers');

const zero = { x: 0, y: 0, z: 0 };

// One turn of `me` as the game plays it: a piece taken, moved, re-rolled or cancelled, applied.
async function playTurn(me, other, turn) {
  me.emit('activeControl', { name: piece(turn % 3), position: zero, rotation: zero, userid: me.id });
  await other.next('otherActiveControl');
  if (turn % 3 === 1) {
    // Cancel, re-roll, take another piece.
    me.emit('disableControl');
    await other.next('otherDisableControl');
    me.emit('randomItem');
    await me.next('randomItem');
    me.emit('activeControl', { name: piece(5), position: zero, rotation: zero, userid: me.id });
    await other.next('otherActiveControl');
  }
  for (let n = 0; n < 4; n++) me.emit('updatePosition', playerRecord(0.1 * n - 0.2, 0.02, 0.1, 90 * n));
  await other.next('updatePosition');
  if (turn % 4 === 3) {
    // The countdown ran out on the player's screen: its placement ends, then the turn.
    me.emit('disableControl');
    me.emit('activeOtherControl');
    await other.next('otherDisableControl');
  } else {
    me.emit('spawnObject', serverSpawnPayload(piece(turn % 3), 0.1 * (turn % 6) - 0.3, -0.2, 90));
    me.emit('disableControl');
    me.emit('activeOtherControl');
    me.emit('disableControl');
    await other.next('serverSpawn');
    await other.next('otherDisableControl');
  }
  await other.next('isActiveControl');
}

test('a whole two-player game logs no warning', async (t) => {
  const { server, log, url } = await startServer({ dropLogPerSecond: 5, dropLogTotalPerSecond: 50 });
  t.after(() => server.close());
  const { a, b } = await roomInGame(url);
  t.after(() => [a, b].forEach((p) => p.close()));
  const players = [a, b];
  for (let turn = 0; turn < 8; turn++) {
    const me = players[turn % 2];
    await playTurn(me, players[1 - (turn % 2)], turn);
    if (turn === 2) {
      me.emit('sendMessage', { from: '', text: 'nice curve' });
      await players[1 - (turn % 2)].next('messageSync');
      me.emit('isReady');
      me.emit('isUnReady');
      await me.next('stackReady');
      await me.next('stackReady');
    }
  }
  // The last turn: b is ready; a applies its piece and readies in the same moment, so the race
  // starts before the rest of a's apply step arrives.
  b.emit('isReady');
  await a.next('stackReady');
  a.emit('activeControl', { name: piece(0), position: zero, rotation: zero, userid: a.id });
  a.emit('updatePosition', playerRecord(0, 0.02, 0, 0));
  a.emit('spawnObject', serverSpawnPayload(piece(0), 0, 0.1, 0));
  a.emit('isReady');
  a.emit('disableControl');
  a.emit('activeOtherControl');
  a.emit('disableControl');
  a.emit('updatePosition', playerRecord(0, 0.02, 0, 0));
  await Promise.all([a.next('startRace'), b.next('startRace')]);
  await a.barrier();
  // Both leave as the game does: the event, then the connection closes.
  a.emitRaw('disconnect');
  await b.next('disconnected');
  b.emitRaw('disconnect');
  await waitForLog(log, 'room closed');
  const warnings = log.lines.filter((l) => l.startsWith('dropped') || l.startsWith('closed'));
  assert.deepEqual(warnings, []);
  assert.ok(log.lines.some((l) => l === `${a.id} left its room`), JSON.stringify(log.lines));
});
