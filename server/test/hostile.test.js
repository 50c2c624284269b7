'use strict';
// Hostile clients against one server while two honest players build and race in a room beside
// them: no frame stops the process, floods of one kind cost nothing of the others, guesses are
// slowed down, and the honest room completes.
const test = require('node:test');
const assert = require('node:assert/strict');
const http = require('node:http');
const { piece, startServer, Player, room, roomInGame, sleep, waitForLog, serverSpawnPayload, playerRecord } = require('./helpers');

const zero = { x: 0, y: 0, z: 0 };

// A raw socket.io packet (the text after Engine.IO's message type) from a connected player.
const sendRaw = (p, text) => p.socket.io.engine.write(text);

const closed = (p) =>
  new Promise((resolve) => {
    if (!p.socket.connected) resolve();
    else p.socket.once('disconnect', resolve);
  });

// An honest room played turn by turn, with a piece and positions sent at the game's rate of
// 20 a second in every turn, until `done()` and at least `turns` turns; then both race.
async function playRoom(url, done, turns = 6) {
  const r = await roomInGame(url);
  const players = [r.a, r.b];
  try {
    let holder = 0;
    for (let turn = 0; turn < turns || !done(); turn++) {
      const me = players[holder];
      const other = players[1 - holder];
      me.emit('activeControl', { name: piece(2), position: zero, rotation: zero, userid: me.id });
      assert.equal((await other.next('otherActiveControl')).name, piece(2));
      for (let n = 0; n < 5; n++) {
        me.emit('updatePosition', playerRecord(0.1 * n - 0.2, 0.08, 0.1, 90 + n));
        assert.equal((await other.next('updatePosition')).rotationy, 90 + n);
        await sleep(50);
      }
      me.emit('spawnObject', serverSpawnPayload(piece(2), 0.1 * (turn % 6) - 0.3, -0.2, 90));
      me.emit('disableControl');
      me.emit('activeOtherControl');
      const spawned = await other.next('serverSpawn');
      assert.equal(spawned.userid, me.id);
      assert.equal((await me.next('serverSpawn')).id, spawned.id);
      await other.next('otherDisableControl');
      await other.next('isActiveControl');
      holder = 1 - holder;
    }
    r.a.emit('isReady');
    r.b.emit('isReady');
    await Promise.all([r.a.next('startRace'), r.b.next('startRace')]);
  } finally {
    r.a.close();
    r.b.close();
  }
}

test('hostile clients beside an honest room', async (t) => {
  // The limits as shipped, except a small cap on connections per address for one of the tests.
  const { server, log, url } = await startServer({
    dropLogPerSecond: 5,
    dropLogTotalPerSecond: 50,
    chatRate: 2,
    chatBurst: 5,
    maxConnectionsPerAddress: 6,
    joinFreeFails: 3,
    joinDelayMs: 100,
    joinDelayMaxSeconds: 0.5,
  });
  t.after(() => server.close());
  const players = [];
  const connect = async (opts) => {
    const p = await Player.connect(url, opts);
    players.push(p);
    return p;
  };
  t.afterEach(() => players.splice(0).forEach((p) => p.close()));
  const linesWith = (text) => log.lines.filter((l) => l.includes(text)).length;

  let hostileDone = false;
  const honest = playRoom(url, () => hostileDone);

  await t.test('deep nesting is refused before anything walks it; the connection stays', async () => {
    const p = await connect({ localAddress: '127.0.0.7' });
    const deep = (n) => '['.repeat(n) + ']'.repeat(n);
    // The crash of old: ~4500 levels in about 9 KB, and a deep one under the size limit.
    sendRaw(p, `2["startGame",${deep(4500)}]`);
    await waitForLog(log, `dropped "startGame" from ${p.id}: payload over 8192 bytes`);
    sendRaw(p, `2["createGame",{"sizexz":${deep(2000)}}]`);
    await waitForLog(log, `dropped "createGame" from ${p.id}: nested deeper than 4`);
    sendRaw(p, '2["sendMessage",{"text":"[[[[[[[[[[ inside a string ]]]]]]]]]]"}]');
    await waitForLog(log, `dropped "sendMessage" from ${p.id}: not in a room`);
    assert.ok(p.socket.connected);
    p.emit('createGame', room());
    await p.next('sendRoomCode');
  });

  await t.test('malformed, binary and oversize frames close only their own connection', async () => {
    const frames = [
      ['2["startGame",{', 'bad JSON'],
      ['51-["startGame",{"_placeholder":true,"num":0}]', 'binary attachment'],
      ['9hello', 'unknown packet type'],
      [`0${'{'.repeat(3000)}`, 'deep connect packet'],
      [`2["x",${'"y",'.repeat(20000)}"z"]`, 'frame over the message limit'],
    ];
    for (const [frame, what] of frames) {
      const p = await connect({ localAddress: '127.0.0.8' });
      const gone = closed(p);
      sendRaw(p, frame);
      await gone;
      assert.ok(!p.socket.connected, what);
    }
    const b = await connect({ localAddress: '127.0.0.8' });
    const gone = closed(b);
    b.socket.emit('sendMessage', Buffer.from('binary'));
    await gone;
    const still = await connect({ localAddress: '127.0.0.8' });
    still.emit('createGame', room());
    await still.next('sendRoomCode');
  });

  await t.test('a turn holder streaming positions every millisecond loses none of its turn events', async () => {
    const { a, b } = await roomInGame(url);
    players.push(a, b);
    let n = 0;
    const stream = setInterval(() => a.emit('updatePosition', playerRecord(0.1, 0.08, -0.1, (n++ % 3600) / 10)), 1);
    try {
      await b.next('updatePosition');
      for (let turn = 0; turn < 4; turn++) {
        const [me, other] = turn % 2 === 0 ? [a, b] : [b, a];
        me.emit('activeControl', { name: piece(1), position: zero, rotation: zero, userid: me.id });
        me.emit('spawnObject', serverSpawnPayload(piece(1), 0.1 * turn, 0.1, 180));
        me.emit('disableControl');
        me.emit('activeOtherControl');
        await other.next('otherActiveControl');
        await other.next('serverSpawn');
        await other.next('otherDisableControl');
        await other.next('isActiveControl');
      }
    } finally {
      clearInterval(stream);
    }
    // Positions came through, far fewer than were sent, and the newest of a burst is kept.
    const relayed = b.all('updatePosition').length;
    assert.ok(relayed > 0 && relayed < n, `${relayed} of ${n}`);
    a.emit('activeControl', { name: piece(1), position: zero, rotation: zero, userid: a.id });
    await b.next('otherActiveControl');
    for (let k = 0; k < 200; k++) a.emit('updatePosition', playerRecord(0.1, 0.08, -0.1, k));
    a.emit('disableControl');
    await b.next('otherDisableControl');
    const order = b.names().filter((e) => e === 'updatePosition' || e === 'otherDisableControl');
    const last = b.all('updatePosition').at(-1);
    assert.equal(order.at(-1), 'otherDisableControl');
    assert.equal(last.rotationy, 199, 'the newest position goes out before the turn event after it');
  });

  await t.test('floods of turn events and of chat are dropped by kind, with few log lines', async () => {
    const { a, b } = await roomInGame(url);
    players.push(a, b);
    const held = { name: piece(0), position: zero, rotation: zero, userid: a.id };
    const began = Date.now();
    for (let k = 0; k < 600; k++) a.emit('activeControl', held);
    await waitForLog(log, `dropped "activeControl" from ${a.id}: over the turn event budget`);
    for (let k = 0; k < 300; k++) a.emit('sendMessage', { from: '', text: `spam ${k}` });
    // Positions have a budget of their own: this one passes, after everything sent before it.
    a.emit('updatePosition', playerRecord(0, 0.08, 0, 45));
    assert.equal((await b.next('updatePosition')).rotationy, 45);
    // What each budget lets through: its burst and its rate over the time the flood took. The
    // turn budget may still lack the tokens of a's two room events just before (createGame,
    // startGame) when the flood follows them within a few milliseconds.
    const seconds = (Date.now() - began) / 1000 + 0.1;
    const turns = b.all('otherActiveControl').length;
    assert.ok(turns >= 200 - 2 && turns <= 200 + 100 * seconds, `${turns} of 600 turn events passed in ${seconds} s`);
    const chats = b.all('messageSync').length;
    assert.ok(chats <= 5 + 2 * seconds, `${chats} of 300 chat lines passed in ${seconds} s`);
    // Hundreds of events dropped, yet the lines about them stay within the socket's budget.
    const lines = linesWith(`from ${a.id}: over the`);
    assert.ok(lines >= 1 && lines <= 10 + 5 * seconds, `${lines} drop lines in ${seconds} s`);
  });

  await t.test('guessing from one address and from many is slowed down', async () => {
    const one = await connect({ localAddress: '127.0.0.9' });
    const answers = [];
    for (let k = 0; k < 10; k++) {
      one.emit('joinGame', { roomcode: `QQQQ${k}${k}`, sizexz: 0, sizey: 0, carcolor: 'FFFFFF' });
      answers.push((await one.next('joinRefused')).reason);
    }
    assert.deepEqual(answers.slice(0, 4), ['unknown', 'unknown', 'unknown', 'unknown']);
    assert.ok(answers.slice(4).includes('slowDown'), JSON.stringify(answers));
    const many = await Promise.all([20, 21, 22, 23, 24].map((h) => connect({ localAddress: `127.0.0.${h}` })));
    for (const p of many) p.emit('joinGame', { roomcode: 'WWWWWW', sizexz: 0, sizey: 0, carcolor: 'FFFFFF' });
    for (const p of many) assert.ok(['unknown', 'slowDown'].includes((await p.next('joinRefused')).reason));
  });

  await t.test('connections per address are capped; polling handshakes are refused with few lines', async () => {
    const mine = [];
    for (let k = 0; k < 6; k++) mine.push(await connect({ localAddress: '127.0.0.30' }));
    await assert.rejects(connect({ localAddress: '127.0.0.30' }));
    await waitForLog(log, 'too many connections from this address');
    const before = linesWith('connection refused');
    const began = Date.now();
    // One connection each; more at once from one address than its handshake cap are closed
    // at the door before any request is read.
    const poll = () =>
      new Promise((resolve, reject) => {
        http
          .get(`${url}/socket.io/?EIO=4&transport=polling`, { agent: false }, (res) => {
            res.resume();
            res.on('end', () => resolve(res.statusCode));
          })
          .on('error', (err) => (err.code === 'ECONNRESET' ? resolve('closed') : reject(err)));
      });
    const codes = await Promise.all(Array.from({ length: 200 }, poll));
    assert.ok(codes.every((c) => c === 400 || c === 'closed'), JSON.stringify([...new Set(codes)]));
    assert.ok(codes.includes(400));
    const lines = linesWith('connection refused') - before;
    const seconds = (Date.now() - began) / 1000 + 0.1;
    assert.ok(lines >= 1 && lines <= 10 + 5 * seconds, `${lines} lines for 200 refused handshakes in ${seconds} s`);
    mine.forEach((p) => p.close());
    // Once they are gone, the address may connect again.
    await Promise.all(mine.map(closed));
    for (let n = 0; ; n++) {
      try {
        await connect({ localAddress: '127.0.0.30' });
        break;
      } catch (err) {
        if (n > 100) throw err;
        await sleep(10);
      }
    }
  });

  await t.test('only values the game can use are relayed', async () => {
    const { a, b } = await roomInGame(url, [8, 2]);
    players.push(a, b);
    a.emit('activeControl', { name: piece(0), position: zero, rotation: zero, userid: a.id });
    await b.next('otherActiveControl');
    // Raw frames: JSON has no NaN, but 1e999 reads as Infinity.
    sendRaw(a, '2["updatePosition",{"position":{"x":1e999,"y":0,"z":0},"rotationy":0}]');
    await waitForLog(log, `dropped "updatePosition" from ${a.id}: x is not a number`);
    // An 8-wide grid reaches from -0.4 to 0.3; one cell of margin is allowed, two are not.
    for (const [x, y, z] of [[0.6, 0.1, 0], [0, 0.5, 0], [0, 0.1, -0.6]]) a.emit('updatePosition', playerRecord(x, y, z, 0));
    a.emit('spawnObject', serverSpawnPayload(piece(0), 2, 0.3, 0));
    await a.barrier();
    assert.equal(linesWith(`dropped "updatePosition" from ${a.id}: position is outside the grid`), 3);
    assert.ok(log.lines.some((l) => l.includes(`dropped "spawnObject" from ${a.id}: position is outside the grid`)));
    a.emit('updatePosition', playerRecord(-0.5, 0.02 - 0.08, 0.4, -90));
    assert.deepEqual(await b.next('updatePosition'), { id: a.id, position: { x: -0.5, y: -0.06, z: 0.4 }, rotationy: 270 });
    a.emit('spawnObject', { name: piece(0), position: { x: 0.1, y: 0.02, z: 0.1 }, rotation: { x: 0, y: 450, z: -0 }, userid: '' });
    assert.deepEqual((await b.next('serverSpawn')).rotation, { x: 0, y: 90, z: 0 });
    a.emit('sendMessage', { from: '', text: ' a\u0000b\r\nc\u001b[31m <b>bold</b> ' });
    let chat;
    do chat = (await b.next('messageSync')).text;
    while (chat.startsWith('sync-'));
    assert.equal(chat, 'a b c [31m <b>bold</b>');
  });

  hostileDone = true;
  await honest;
});

test('a room waiting too long for a second player is closed', async (t) => {
  const { server, log, url } = await startServer({ roomWaitMinutes: 0.005 });
  t.after(() => server.close());
  const a = await Player.connect(url);
  const b = await Player.connect(url);
  t.after(() => [a, b].forEach((p) => p.close()));
  const gone = closed(a);
  a.emit('createGame', room());
  const { roomcode } = await a.next('sendRoomCode');
  await gone;
  await waitForLog(log, `${a.id} waited 0.005 minutes for a second player: room closed`);
  b.emit('joinGame', { roomcode, sizexz: 0, sizey: 0, carcolor: 'FFFFFF' });
  assert.deepEqual(await b.next('joinRefused'), { reason: 'closed' });
});
