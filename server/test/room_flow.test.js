'use strict';
// Two real socket.io clients playing a room from creation to the race and leaving.
const test = require('node:test');
const assert = require('node:assert/strict');
const { NAMES, piece, startServer, Player, room, joinedRoom, roomInGame, sleep, waitForLog, serverSpawnPayload, playerRecord } = require('./helpers');
const rules = require('../src/rules');

const inGroups = (p) => {
  assert.ok(p.item1 >= 0 && p.item1 <= 1, `item1 ${p.item1}`);
  assert.ok(p.item2 >= 2 && p.item2 <= 4, `item2 ${p.item2}`);
  assert.ok(p.item3 >= 5 && p.item3 <= 10, `item3 ${p.item3}`);
};
const items = (p) => [p.item1, p.item2, p.item3];

test('room flow', async (t) => {
  const { server, log, url } = await startServer({ turnSeconds: 30 });
  t.after(() => server.close());
  const players = [];
  const track = (...ps) => {
    players.push(...ps);
    return ps;
  };
  t.afterEach(() => {
    for (const p of players.splice(0)) p.close();
  });

  await t.test('each socket is registered with its own id on connect', async () => {
    const [a, b] = track(await Player.connect(url), await Player.connect(url));
    assert.equal(typeof a.id, 'string');
    assert.ok(a.id.length > 0);
    assert.notEqual(a.id, b.id);
    assert.equal(a.id, a.socket.id);
  });

  await t.test('create answers with a code and the clamped size; join sends the size to both', async () => {
    const [a, b] = track(await Player.connect(url), await Player.connect(url));
    a.emit('createGame', room(7, 5));
    const sent = await a.next('sendRoomCode');
    assert.match(sent.roomcode, /^[ABCDEFGHJKLMNPQRSTUVWXYZ23456789]{6}$/);
    assert.equal(sent.sizexz, 6);
    assert.equal(sent.sizey, 3);
    // The code as a player might type it: lower case, with spaces.
    b.emit('joinGame', { roomcode: ` ${sent.roomcode.toLowerCase().slice(0, 3)} ${sent.roomcode.slice(3)}`, sizexz: 0, sizey: 0, carcolor: '0000ff' });
    // Each player's joinGame carries the code and a rejoin token of its own.
    const [ja, jb] = [await a.next('joinGame'), await b.next('joinGame')];
    for (const j of [ja, jb]) {
      assert.deepEqual({ ...j, rejoin: undefined }, { sizexz: 6, sizey: 3, roomcode: sent.roomcode, rejoin: undefined });
      assert.match(j.rejoin, /^[A-Za-z0-9_-]{43}$/);
    }
    assert.notEqual(ja.rejoin, jb.rejoin);
  });

  await t.test('every refused join is answered with its reason and logged', async () => {
    const { a, b, roomcode } = await joinedRoom(url);
    track(a, b);
    const [c] = track(await Player.connect(url));
    const cases = [
      [{ roomcode: 'ZZZZZZ', sizexz: 0, sizey: 0, carcolor: 'FFFFFF' }, 'unknown room code', 'unknown'],
      [{ roomcode, sizexz: 0, sizey: 0, carcolor: 'FFFFFF' }, 'room is full', 'full'],
      [{ roomcode: '', sizexz: 0, sizey: 0, carcolor: 'FFFFFF' }, 'no room code', 'unknown'],
    ];
    for (const [payload, why, reason] of cases) {
      c.emit('joinGame', payload);
      await waitForLog(log, `dropped "joinGame" from ${c.id}: ${why}`);
      assert.deepEqual(await c.next('joinRefused'), { reason });
    }
    // A payload of the wrong shape is no join at all.
    c.emit('joinGame', undefined);
    await waitForLog(log, `dropped "joinGame" from ${c.id}: payload is not an object`);
    assert.deepEqual(c.all('joinGame'), []);
    assert.equal(c.all('joinRefused').length, cases.length);
    assert.equal(a.all('joinGame').length, 1);
  });

  await t.test('start sequence: gates, car index and colours, stacks, then the first turn', async () => {
    const { a, b } = await joinedRoom(url, [20, 2]);
    track(a, b);
    a.emit('startGame');
    await a.next('stackBonus');
    // The other player has no scene yet, so no turn begins.
    await a.barrier();
    assert.deepEqual(a.all('isActiveControl'), []);
    b.emit('startGame');
    const turn = await a.next('isActiveControl');
    const view = await b.next('viewItem');
    assert.equal(turn.timeCd, 30);
    inGroups(turn);
    assert.deepEqual(items(view), items(turn));

    const startOf = (p) => p.names().filter((n) => !['register', 'sendRoomCode', 'joinGame', 'messageSync'].includes(n));
    assert.deepEqual(startOf(a), ['spawnObject', 'spawnObject', 'startGame', 'stackBonus', 'isActiveControl']);
    assert.deepEqual(startOf(b), ['spawnObject', 'spawnObject', 'startGame', 'stackBonus', 'viewItem']);

    const gatesA = a.all('spawnObject');
    assert.deepEqual(gatesA, b.all('spawnObject'), 'both players see the same gates');
    assert.deepEqual(gatesA.map((g) => g.name), [NAMES.gates.start, NAMES.gates.finish]);
    assert.notEqual(gatesA[0].id, gatesA[1].id);
    for (const g of gatesA) {
      assert.ok('userid' in g);
      assert.ok(Math.abs(g.position.x) <= 1 && Math.abs(g.position.z) <= 1, 'relative to the grid');
      assert.ok(rules.GATE_YAW.includes(g.rotationy));
    }
    assert.notEqual(gatesA[0].rotationy, gatesA[1].rotationy, 'two different edges');

    assert.deepEqual(a.all('startGame'), [{ isplayer: 0, carcolor0: 'FF0000', carcolor1: '00FF00' }]);
    assert.deepEqual(b.all('startGame'), [{ isplayer: 1, carcolor0: 'FF0000', carcolor1: '00FF00' }]);

    const [stacksA] = a.all('stackBonus');
    assert.deepEqual(stacksA, b.all('stackBonus')[0], 'both players see the same stacks');
    assert.equal(stacksA.stackposititon.length, 16);

    // A repeated start is refused rather than placing the gates twice.
    a.emit('startGame');
    await a.barrier();
    assert.equal(a.all('spawnObject').length, 2);
  });

  await t.test('a full turn: piece in hand, moves, apply, turn passes', async () => {
    const r = await roomInGame(url);
    const { a, b } = r;
    track(a, b);
    a.emit('activeControl', { name: piece(3), position: { x: 0, y: 0, z: 0 }, rotation: { x: 0, y: 0, z: 0 }, userid: a.id });
    assert.equal((await b.next('otherActiveControl')).name, piece(3));
    a.emit('updatePosition', playerRecord(0.1, 0.08, -0.2, 90));
    a.emit('updatePosition', playerRecord(0.2, 0.08, -0.2, 180));
    const moves = [await b.next('updatePosition'), await b.next('updatePosition')];
    assert.deepEqual(moves.map((m) => [m.position, m.rotationy]), [
      [{ x: 0.1, y: 0.08, z: -0.2 }, 90],
      [{ x: 0.2, y: 0.08, z: -0.2 }, 180],
    ]);
    // The apply sequence as the game sends it.
    a.emit('spawnObject', serverSpawnPayload(piece(3), 0.2, -0.2, 180));
    a.emit('disableControl');
    a.emit('activeOtherControl');
    a.emit('disableControl');
    const spawnA = await a.next('serverSpawn');
    const spawnB = await b.next('serverSpawn');
    assert.deepEqual(spawnA, spawnB);
    assert.equal(spawnA.name, piece(3));
    assert.deepEqual(spawnA.position, { x: 0.2, y: 0, z: -0.2 });
    assert.equal(spawnA.rotation.y, 180);
    assert.equal(spawnA.userid, a.id, 'the sender, whatever the payload said');
    assert.ok(!a.all('spawnObject').some((g) => g.id === spawnA.id), 'a fresh id');
    const turnB = await b.next('isActiveControl');
    const viewA = await a.next('viewItem');
    inGroups(turnB);
    assert.deepEqual(items(viewA), items(turnB));
    await b.next('otherDisableControl');
    assert.deepEqual(
      b.names().filter((n) => ['otherActiveControl', 'updatePosition', 'serverSpawn', 'otherDisableControl', 'isActiveControl'].includes(n)),
      ['otherActiveControl', 'updatePosition', 'updatePosition', 'serverSpawn', 'otherDisableControl', 'isActiveControl'],
    );
    // The apply step's second "disableControl" came after the turn had passed: expected, so it
    // is neither relayed twice nor logged. Another one from a player out of turn is.
    await a.barrier();
    assert.equal(b.all('otherDisableControl').length, 1);
    const outOfTurn = `dropped "disableControl" from ${a.id}: not the turn holder`;
    assert.ok(!log.lines.some((l) => l.includes(`dropped "disableControl" from ${a.id}`)), 'no line for the expected one');
    a.emit('disableControl');
    await waitForLog(log, outOfTurn);
    assert.equal(b.all('otherDisableControl').length, 1);

    // Now b places, with an id of its own.
    b.emit('spawnObject', serverSpawnPayload(piece(7), -0.1, 0.1, 270));
    const second = await a.next('serverSpawn');
    assert.notEqual(second.id, spawnA.id);
    assert.equal(second.userid, b.id);
  });

  await t.test('re-roll answers with new items and cost 1, ten times per player', async () => {
    const { a, b } = await roomInGame(url);
    track(a, b);
    for (let n = 0; n < 10; n++) {
      a.emit('randomItem');
      const r = await a.next('randomItem');
      inGroups(r);
      assert.equal(r.stack, 1);
      assert.deepEqual(items(await b.next('viewItem')), items(r));
    }
    a.emit('randomItem');
    await a.barrier();
    assert.equal(a.all('randomItem').length, 10);
    assert.ok(log.lines.some((l) => l.includes(`dropped "randomItem" from ${a.id}: no re-rolls left`)));
    // The other player's re-rolls are their own.
    a.emit('activeOtherControl');
    await b.next('isActiveControl');
    b.emit('randomItem');
    assert.equal((await b.next('randomItem')).stack, 1);
  });

  await t.test('ready count goes to both; both ready starts the race and ends the turns', async () => {
    const { a, b } = await roomInGame(url);
    track(a, b);
    a.emit('isReady');
    assert.deepEqual(await a.next('stackReady'), { stack: 1 });
    assert.deepEqual(await b.next('stackReady'), { stack: 1 });
    a.emit('isUnReady');
    assert.deepEqual(await b.next('stackReady'), { stack: 0 });
    a.emit('isReady');
    b.emit('isReady');
    assert.deepEqual(await b.next('stackReady'), { stack: 1 });
    assert.deepEqual(await b.next('stackReady'), { stack: 2 });
    await a.next('startRace');
    await b.next('startRace');
    assert.deepEqual(a.all('startRace'), [undefined], 'no payload');
    a.emit('spawnObject', serverSpawnPayload());
    await a.barrier();
    assert.deepEqual(b.all('serverSpawn'), []);
  });

  await t.test('chat: "You" to the sender, the display name to the other, trimmed to the limit', async () => {
    const { a, b } = await roomInGame(url);
    track(a, b);
    a.emit('sendMessage', { from: 'spoofed', text: '  hello there  ' });
    assert.deepEqual(await a.next('messageSync'), { from: 'You', text: 'hello there' });
    assert.deepEqual(await b.next('messageSync'), { from: 'Player 1', text: 'hello there' });
    b.emit('sendMessage', { from: '', text: 'hi' });
    assert.deepEqual(await a.next('messageSync'), { from: 'Player 2', text: 'hi' });
    assert.deepEqual(await b.next('messageSync'), { from: 'You', text: 'hi' });
    const long = '\u{1F600}'.repeat(150) + 'x'.repeat(200);
    a.emit('sendMessage', { from: '', text: long });
    const cut = (await b.next('messageSync')).text;
    assert.equal(Array.from(cut).length, 200);
    assert.ok(cut.startsWith('\u{1F600}'.repeat(150)), 'characters are never split');
    a.emit('sendMessage', { from: '', text: '   ' });
    await a.barrier();
    assert.equal(b.all('messageSync').filter((m) => m.text.trim() === '').length, 0);
  });

  await t.test('leaving by event tells the other player once; the last one out closes the room', async () => {
    const { a, b, roomcode } = await roomInGame(url);
    track(a, b);
    const closed = new Promise((resolve) => a.socket.once('disconnect', resolve));
    // The game sends "disconnect" as an event; the server ends the leaver's connection.
    a.emitRaw('disconnect');
    assert.deepEqual(await b.next('disconnected'), { id: a.id });
    await closed;
    await b.barrier();
    assert.equal(b.all('disconnected').length, 1, 'event and close are one leave');
    // A room that lost a player takes no new one.
    const [c] = track(await Player.connect(url));
    c.emit('joinGame', { roomcode, sizexz: 0, sizey: 0, carcolor: 'FFFFFF' });
    await waitForLog(log, `dropped "joinGame" from ${c.id}: room is full`);
    assert.deepEqual(c.all('joinGame'), []);
    // Nor do turns go on for the one left behind.
    b.emit('isReady');
    b.emit('randomItem');
    await b.barrier();
    assert.deepEqual(b.all('randomItem'), []);
    assert.ok(await server.store.get(roomcode), 'the room lives while b is in it');
    b.close();
    for (let n = 0; n < 100 && (await server.store.get(roomcode)); n++) await sleep(10);
    assert.equal(await server.store.get(roomcode), null);
  });

  await t.test('a dropped socket keeps its seat and tells the other player; a creator alone closes the room', async () => {
    const { a, b } = await roomInGame(url);
    track(a, b);
    b.close();
    assert.deepEqual(await a.next('playerAway'), { seconds: server.cfg.rejoinSeconds });
    assert.deepEqual(a.all('disconnected'), []);

    const [c, d] = track(await Player.connect(url), await Player.connect(url));
    c.emit('createGame', room());
    const { roomcode } = await c.next('sendRoomCode');
    c.close();
    // The room goes once the server has handled c's leave.
    for (let n = 0; n < 300 && (await server.store.get(roomcode)); n++) await sleep(10);
    assert.equal(await server.store.get(roomcode), null);
    d.emit('joinGame', { roomcode, sizexz: 0, sizey: 0, carcolor: 'FFFFFF' });
    await waitForLog(log, `dropped "joinGame" from ${d.id}: unknown room code`);
    assert.deepEqual(await d.next('joinRefused'), { reason: 'closed' });
    assert.deepEqual(d.all('joinGame'), []);
  });
});

test('the countdown passes the turn on the server', async (t) => {
  const { server, log, url } = await startServer({ turnSeconds: 1, turnGraceMs: 50 });
  t.after(() => server.close());
  const { a, b, firstTurn } = await roomInGame(url);
  t.after(() => {
    a.close();
    b.close();
  });
  assert.equal(firstTurn.timeCd, 1);
  a.emit('activeControl', { name: piece(0), position: { x: 0, y: 0, z: 0 }, rotation: { x: 0, y: 0, z: 0 }, userid: '' });
  await b.next('otherActiveControl');
  // Nothing more from a: the countdown runs out, b's view drops a's piece, the turn goes to b.
  await b.next('otherDisableControl');
  const turnB = await b.next('isActiveControl');
  assert.deepEqual(items(await a.next('viewItem')), items(turnB));
  assert.ok(log.lines.some((l) => l.includes(`turn of ${a.id} ran out`)));
  // a's own countdown ends a moment later; its pass comes too late and changes nothing.
  a.emit('disableControl');
  a.emit('activeOtherControl');
  await a.barrier();
  assert.equal(a.all('isActiveControl').length, 1);
  assert.equal(b.all('otherDisableControl').length, 1);
  // And back to a when b's countdown runs out.
  await a.next('isActiveControl');
});

test('passing the turn early starts a full countdown for the next player', async (t) => {
  const { server, url } = await startServer({ turnSeconds: 1.5, turnGraceMs: 0 });
  t.after(() => server.close());
  const { a, b } = await roomInGame(url);
  t.after(() => {
    a.close();
    b.close();
  });
  await sleep(1000);
  a.emit('activeOtherControl');
  await b.next('isActiveControl');
  const bTurnStart = Date.now();
  // a's old countdown ends 0.5 s into b's turn; only b's own may end it, 1.5 s in. Timers never
  // fire early, so a slow machine cannot make this pass wrongly or fail.
  await a.next('isActiveControl', 5000);
  assert.ok(Date.now() - bTurnStart >= 1400, `b's turn lasted ${Date.now() - bTurnStart} ms`);
});
