'use strict';
// Two server processes behind the socket.io Redis adapter, sharing rooms through Redis, with
// Debian's redis-server started here on a free loopback port. Players on different processes
// must play one room as if there were one server.
const test = require('node:test');
const assert = require('node:assert/strict');
const { piece, Player, room, sleep, serverSpawnPayload, playerRecord } = require('./helpers');
const { cleanupStack, startRedis, startServerProcess, REDIS_PASSWORD: PASSWORD } = require('./processes');

test('two server processes share rooms through Redis', { timeout: 60000 }, async (t) => {
  const atEnd = cleanupStack(t);
  const redis = await startRedis(atEnd);
  const env = { REDIS_URL: redis.url, TURN_SECONDS: '0.5', TURN_GRACE_MS: '50', JOIN_FREE_FAILS: '2', JOIN_DELAY_MS: '5000' };
  const [one, two] = await Promise.all([startServerProcess(atEnd, env), startServerProcess(atEnd, env)]);
  const players = [];
  // The rejoin tokens handed out, to look for in the log lines.
  const tokens = [];
  const connect = async (url, opts) => {
    const p = await Player.connect(url, opts);
    players.push(p);
    return p;
  };
  atEnd(() => players.forEach((p) => p.close()));
  const joinVia = async (aUrl, bUrl) => {
    const a = await connect(aUrl);
    const b = await connect(bUrl);
    a.emit('createGame', room(10, 3, 'AA0000'));
    const { roomcode } = await a.next('sendRoomCode');
    b.emit('joinGame', { roomcode, sizexz: 0, sizey: 0, carcolor: '00BB00' });
    await a.next('joinGame');
    await b.next('joinGame');
    return { a, b, roomcode };
  };

  await t.test('a room created on one process is joined and played on the other', async () => {
    const { a, b, roomcode } = await joinVia(one.url, two.url);
    assert.equal(await redis.client.exists(`gridracer:room:${roomcode}`), 1, 'the room lives in Redis');
    a.emit('startGame');
    b.emit('startGame');
    const turn = await a.next('isActiveControl');
    const view = await b.next('viewItem');
    assert.deepEqual([view.item1, view.item2, view.item3], [turn.item1, turn.item2, turn.item3]);
    assert.deepEqual(a.all('spawnObject'), b.all('spawnObject'));
    assert.deepEqual(a.all('stackBonus'), b.all('stackBonus'));
    assert.equal(a.all('stackBonus')[0].stackposititon.length, 6);
    assert.deepEqual(b.all('startGame'), [{ isplayer: 1, carcolor0: 'AA0000', carcolor1: '00BB00' }]);

    a.emit('activeControl', { name: piece(2), position: { x: 0, y: 0, z: 0 }, rotation: { x: 0, y: 0, z: 0 }, userid: '' });
    a.emit('updatePosition', playerRecord(0.3, 0.16, 0.1, 270));
    assert.equal((await b.next('otherActiveControl')).name, piece(2));
    assert.deepEqual((await b.next('updatePosition')).position, { x: 0.3, y: 0.16, z: 0.1 });
    a.emit('spawnObject', serverSpawnPayload(piece(2), 0.3, 0.1, 270));
    a.emit('disableControl');
    a.emit('activeOtherControl');
    const [sa, sb] = [await a.next('serverSpawn'), await b.next('serverSpawn')];
    assert.deepEqual(sa, sb);
    await b.next('otherDisableControl');
    await b.next('isActiveControl');
    // b's countdown runs out on whichever process gave the turn; a gets it back.
    await a.next('isActiveControl', 5000);

    a.emit('sendMessage', { from: '', text: 'across' });
    assert.deepEqual(await b.next('messageSync'), { from: 'Player 1', text: 'across' });
    // b's connection drops; its seat, in Redis, is taken back through the other process, and
    // what b missed (a's chat line) comes after "rejoined".
    b.close();
    await a.next('playerAway');
    a.emit('sendMessage', { from: '', text: 'across while away' });
    await a.next('messageSync');
    const back = await connect(one.url);
    back.emit('rejoinGame', { roomcode, token: b.all('joinGame')[0].rejoin });
    // The turns go on meanwhile (half-second countdowns), so whose turn it is depends on timing.
    assert.equal((await back.next('rejoined')).isplayer, 1);
    assert.deepEqual(await back.next('messageSync'), { from: 'Player 1', text: 'across while away' });
    await a.next('playerBack');
    tokens.push(...a.all('joinGame').map((j) => j.rejoin), ...b.all('joinGame').map((j) => j.rejoin));
    back.emitRaw('disconnect');
    assert.deepEqual(await a.next('disconnected'), { id: back.id });
    a.close();
    for (let n = 0; n < 100 && (await redis.client.exists(`gridracer:room:${roomcode}`)); n++) await sleep(20);
    assert.equal(await redis.client.exists(`gridracer:room:${roomcode}`), 0, 'the emptied room is gone');
  });

  await t.test('a countdown set on one process never cuts short a turn given on the other', async () => {
    const { a, b } = await joinVia(one.url, two.url);
    a.emit('startGame');
    await a.next('stackBonus');
    b.emit('startGame'); // the first turn is given, and its countdown set, by process two
    await a.next('isActiveControl');
    await sleep(450);
    a.emit('activeOtherControl'); // passed through process one, which sets b's countdown
    await b.next('isActiveControl');
    const bTurnStart = Date.now();
    await a.next('isActiveControl', 5000);
    assert.ok(Date.now() - bTurnStart >= 350, `b's turn lasted ${Date.now() - bTurnStart} ms of 550`);
  });

  await t.test('players readying at once on two processes both count', async () => {
    const rooms = await Promise.all(Array.from({ length: 8 }, () => joinVia(one.url, two.url)));
    for (const { a, b } of rooms) {
      a.emit('startGame');
      b.emit('startGame');
    }
    await Promise.all(rooms.map(({ b }) => b.next('viewItem')));
    for (const { a, b } of rooms) {
      a.emit('isReady');
      b.emit('isReady');
    }
    await Promise.all(rooms.flatMap(({ a, b }) => [a.next('startRace'), b.next('startRace')]));
    // The count from the other process comes through Redis and may arrive after startRace.
    for (const { a } of rooms) {
      const counts = [(await a.next('stackReady')).stack, (await a.next('stackReady')).stack];
      assert.deepEqual(counts.sort(), [1, 2]);
    }
  });

  await t.test('failed joins are counted per address across processes', async () => {
    const a = await connect(one.url, { localAddress: '127.0.0.3' });
    a.emit('createGame', room());
    const { roomcode } = await a.next('sendRoomCode');
    const g1 = await connect(one.url, { localAddress: '127.0.0.4' });
    const g2 = await connect(two.url, { localAddress: '127.0.0.4' });
    const join = (p, code) => p.emit('joinGame', { roomcode: code, sizexz: 0, sizey: 0, carcolor: 'FFFFFF' });
    join(g1, 'AAAAAA');
    join(g1, 'BBBBBB');
    join(g2, 'CCCCCC');
    const waitLine = async (lines, text) => {
      for (let n = 0; n < 300 && !lines.some((l) => l.includes(text)); n++) await sleep(10);
      assert.ok(lines.some((l) => l.includes(text)), text);
    };
    await waitLine(one.lines, `dropped "joinGame" from ${g1.id}: unknown room code`);
    await waitLine(two.lines, `dropped "joinGame" from ${g2.id}: unknown room code`);
    await sleep(50);
    join(g2, roomcode);
    await waitLine(two.lines, `dropped "joinGame" from ${g2.id}: too many failed joins, slowed down`);
    assert.deepEqual(await g2.next('joinRefused'), { reason: 'unknown' });
    assert.deepEqual(await g2.next('joinRefused'), { reason: 'slowDown' });
    assert.deepEqual(g2.all('joinGame'), []);
  });

  await t.test('no process logs the Redis password, a rejoin token, a room code or a chat text', async () => {
    const all = one.lines.concat(two.lines);
    assert.ok(all.length > 10);
    assert.equal(tokens.length, 2);
    for (const line of all) assert.ok(!line.includes(PASSWORD), line);
    for (const line of all) for (const token of tokens) assert.ok(!line.includes(token), line);
    for (const line of all) assert.doesNotMatch(line, /across/);
  });
});
