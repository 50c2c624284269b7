'use strict';
// A player whose connection drops keeps its seat for REJOIN_SECONDS: the other player is told,
// what the away player misses is kept for it in order, and its new connection takes the seat
// back with the token of its joinGame. Tokens are checked, bound to one seat, and never logged.
const test = require('node:test');
const assert = require('node:assert/strict');
const { piece, startServer, Player, roomInGame, waitForLog, serverSpawnPayload } = require('./helpers');

const tokenOf = (p) => p.all('joinGame')[0].rejoin;
const rejoin = (p, roomcode, token) => p.emit('rejoinGame', { roomcode, token });

// Closes a player's connection as a network fault would: no leave event first.
async function drop(p, other) {
  p.close();
  return other.next('playerAway');
}

test('rejoining a room', async (t) => {
  // Failed rejoins count as failed joins: the token cases here would be slowed down.
  const { server, log, url } = await startServer({ turnSeconds: 30, joinFreeFails: 100 });
  t.after(() => server.close());
  const players = [];
  const track = (...ps) => (players.push(...ps), ps);
  const tokens = [];
  const room = async () => {
    const r = await roomInGame(url);
    track(r.a, r.b);
    tokens.push(tokenOf(r.a), tokenOf(r.b));
    return r;
  };
  t.afterEach(() => {
    for (const p of players.splice(0)) p.close();
  });

  await t.test('a dropped player comes back to the room as it stands, and plays on', async () => {
    const { a, b, roomcode } = await room();
    assert.deepEqual(await drop(b, a), { seconds: 30 });
    // a places a piece, passes the turn to b, and chats while b is away.
    a.emit('spawnObject', serverSpawnPayload(piece(3), 0.1, -0.1, 90));
    a.emit('disableControl');
    a.emit('activeOtherControl');
    a.emit('sendMessage', { from: '', text: 'still there?' });
    await a.next('messageSync');
    const [back] = track(await Player.connect(url));
    rejoin(back, roomcode, tokenOf(b));
    assert.deepEqual(await back.next('rejoined'), { isplayer: 1, yourTurn: true, phase: 'build' });
    await a.next('playerBack');
    // The room as it stands (the scene's start, every piece, the ready count), the chat kept
    // in order, then the turn (b's, with what is left of it). Nothing of a piece in hand is
    // kept: a's "disableControl" is not.
    const seen = back.received.slice(1).map((r) => r.event);
    const start = ['spawnObject', 'spawnObject', 'startGame', 'stackBonus'];
    assert.deepEqual(seen, ['rejoined', ...start, 'serverSpawn', 'stackReady', 'messageSync', 'isActiveControl']);
    // The scene's start as b had it the first time.
    for (const event of ['spawnObject', 'startGame', 'stackBonus']) assert.deepEqual(back.all(event), b.all(event), event);
    const spawned = back.all('serverSpawn')[0];
    assert.equal(spawned.name, piece(3));
    assert.deepEqual(spawned, a.all('serverSpawn')[0]);
    assert.deepEqual(back.all('messageSync')[0], { from: 'Player 1', text: 'still there?' });
    const turn = back.all('isActiveControl')[0];
    assert.ok(turn.timeCd > 25 && turn.timeCd <= 30, `timeCd ${turn.timeCd}`);
    const view = a.all('viewItem').at(-1);
    assert.deepEqual([turn.item1, turn.item2, turn.item3], [view.item1, view.item2, view.item3]);
    // The new connection holds the seat: its piece is placed on both grids.
    back.emit('spawnObject', serverSpawnPayload(piece(0), -0.1, 0.1, 0));
    await Promise.all([a.next('serverSpawn'), back.next('serverSpawn')]); // a's piece, seen before
    const [s1, s2] = [await a.next('serverSpawn'), await back.next('serverSpawn')];
    assert.deepEqual(s1, s2);
    assert.equal(s1.userid, back.id);
  });

  await t.test('only the away seat\'s own token takes it back', async () => {
    const { a, b, roomcode } = await room();
    const other = await room();
    await drop(b, a);
    const [c] = track(await Player.connect(url));
    const cases = [
      ['a made-up token', roomcode, 'x'.repeat(43), 'wrong rejoin token'],
      ['the token of the seat still connected', roomcode, tokenOf(a), 'the seat is not away'],
      ['the token of a seat of another room', roomcode, tokenOf(other.b), 'wrong rejoin token'],
      ['the right token with another room\'s code', other.roomcode, tokenOf(b), 'wrong rejoin token'],
    ];
    for (const [what, code, token, why] of cases) {
      rejoin(c, code, token);
      await waitForLog(log, `${c.id} could not rejoin: ${why}`, 6000);
      assert.deepEqual(await c.next('joinRefused', 6000), { reason: 'unknown' }, what);
    }
    assert.deepEqual(c.all('rejoined'), []);
    // a kept its seat through all of it, and b's seat is still there to take.
    a.emit('sendMessage', { from: '', text: 'here' });
    await a.next('messageSync');
    rejoin(c, roomcode, tokenOf(b));
    assert.equal((await c.next('rejoined')).isplayer, 1);
    // Once back, the token does not take the seat again from a live connection.
    const [d] = track(await Player.connect(url));
    rejoin(d, roomcode, tokenOf(b));
    assert.deepEqual(await d.next('joinRefused', 6000), { reason: 'unknown' });
  });

  await t.test('a normal leave closes the room at once; a rejoin after it is told the room closed', async () => {
    const { a, b, roomcode } = await room();
    b.emitRaw('disconnect');
    assert.deepEqual(await a.next('disconnected'), { id: b.id });
    assert.deepEqual(a.all('playerAway'), []);
    // a leaves too: the room is gone, and b's token with it.
    a.emitRaw('disconnect');
    await waitForLog(log, `${a.id} left its room`);
    const [c] = track(await Player.connect(url));
    rejoin(c, roomcode, tokenOf(b));
    assert.deepEqual(await c.next('joinRefused'), { reason: 'closed' });
  });

  await t.test('the player who stays leaving is told to the one away when it comes back', async () => {
    const { a, b, roomcode } = await room();
    await drop(b, a);
    a.emitRaw('disconnect');
    await waitForLog(log, `${a.id} left its room`);
    const [c] = track(await Player.connect(url));
    rejoin(c, roomcode, tokenOf(b));
    assert.equal((await c.next('rejoined')).phase, 'abandoned');
    assert.deepEqual(await c.next('disconnected'), { id: a.id });
    // Its own leave then closes the room.
    c.emitRaw('disconnect');
    await waitForLog(log, `${c.id} left its room`);
    await waitForLog(log, 'room closed');
    assert.equal(await server.store.get(roomcode), null);
  });

  await t.test('a race the other player has finished and left still starts for the one away', async () => {
    const { a, b, roomcode } = await room();
    b.emit('isReady');
    a.emit('isReady');
    await a.next('startRace');
    await drop(b, a);
    a.emitRaw('disconnect');
    await waitForLog(log, `${a.id} left its room`);
    const [c] = track(await Player.connect(url));
    rejoin(c, roomcode, tokenOf(b));
    await c.next('rejoined');
    // The race first, then the leave that came after it.
    assert.deepEqual(c.names().slice(-2), ['startRace', 'disconnected']);
  });

  await t.test('a race that starts while a player is away starts for it when it comes back', async () => {
    const { a, b, roomcode } = await room();
    b.emit('isReady');
    await a.next('stackReady');
    await drop(b, a);
    a.emit('isReady');
    await a.next('startRace');
    const [back] = track(await Player.connect(url));
    rejoin(back, roomcode, tokenOf(b));
    assert.deepEqual(await back.next('rejoined'), { isplayer: 1, yourTurn: false, phase: 'race' });
    assert.deepEqual(await back.next('stackReady'), { stack: 2 });
    await back.next('startRace');
  });

  await t.test('no log line holds a rejoin token', async () => {
    assert.ok(tokens.length >= 8);
    assert.ok(log.lines.some((l) => l.includes('rejoined its room')));
    for (const line of log.lines) for (const token of tokens) assert.ok(!line.includes(token), line);
  });
});

test('the waiting limit closes the room; the turn countdown runs on meanwhile', async (t) => {
  const { server, log, url } = await startServer({ rejoinSeconds: 1, turnSeconds: 0.3, turnGraceMs: 0 });
  t.after(() => server.close());
  const { a, b, roomcode } = await roomInGame(url);
  const late = await Player.connect(url);
  t.after(() => [a, b, late].forEach((p) => p.close()));
  // a holds the turn and drops: the server's countdown passes it to b.
  a.close();
  assert.deepEqual(await b.next('playerAway'), { seconds: 1 });
  await b.next('otherDisableControl');
  await b.next('isActiveControl');
  assert.deepEqual(await b.next('roomClosed', 5000), { reason: 'notBack' });
  await waitForLog(log, `room closed: ${a.id} did not come back within 1 s`);
  rejoin(late, roomcode, tokenOf(a));
  assert.deepEqual(await late.next('joinRefused'), { reason: 'closed' });
  for (const line of log.lines) for (const token of [tokenOf(a), tokenOf(b)]) assert.ok(!line.includes(token), line);
});

test('the events kept for an away player are capped, and the drop is counted', async (t) => {
  const { server, log, url } = await startServer({ keptEventsMax: 2 });
  t.after(() => server.close());
  const { a, b, roomcode } = await roomInGame(url);
  const back = await Player.connect(url);
  t.after(() => [a, b, back].forEach((p) => p.close()));
  await drop(b, a);
  for (let n = 0; n < 5; n++) a.emit('sendMessage', { from: '', text: `line ${n}` });
  for (let n = 0; n < 5; n++) await a.next('messageSync');
  rejoin(back, roomcode, tokenOf(b));
  await back.next('rejoined');
  await back.next('viewItem');
  assert.deepEqual(back.all('messageSync').map((m) => m.text), ['line 0', 'line 1']);
  await waitForLog(log, `${back.id} rejoined its room; 3 events kept for it were dropped`);
});
