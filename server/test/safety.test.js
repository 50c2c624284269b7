'use strict';
// Every event is checked against its room, its turn, its shape and its sender's rate.
const test = require('node:test');
const assert = require('node:assert/strict');
const { NAMES, piece, startServer, Player, room, roomInGame, sleep, waitForLog, serverSpawnPayload, playerRecord } = require('./helpers');

const zero = { x: 0, y: 0, z: 0 };

test('safety', async (t) => {
  const { server, log, url } = await startServer();
  t.after(() => server.close());
  const players = [];
  const track = (...ps) => {
    players.push(...ps);
    return ps;
  };
  t.afterEach(() => {
    for (const p of players.splice(0)) p.close();
  });
  const logged = (text) => log.lines.some((l) => l.includes(text));

  await t.test('only the turn holder spawns, re-rolls, passes or has its piece relayed', async () => {
    const { a, b } = await roomInGame(url);
    track(a, b);
    const attempts = [
      ['spawnObject', serverSpawnPayload()],
      ['randomItem', undefined],
      ['activeControl', { name: piece(1), position: zero, rotation: zero, userid: b.id }],
      ['updatePosition', playerRecord(0.1, 0, 0.1, 0)],
      ['disableControl', undefined],
      ['activeOtherControl', undefined],
    ];
    for (const [event, payload] of attempts) b.emit(event, payload);
    await b.barrier('after-b');
    // b's chat line reaches a after anything b's events could have made.
    for (;;) if ((await a.next('messageSync')).text === 'after-b') break;
    for (const ev of ['serverSpawn', 'otherActiveControl', 'updatePosition', 'otherDisableControl', 'viewItem', 'randomItem']) {
      assert.deepEqual(a.all(ev), [], `a got ${ev}`);
    }
    assert.deepEqual(b.all('serverSpawn').concat(b.all('randomItem'), b.all('isActiveControl')), []);
    for (const [event] of attempts) assert.ok(logged(`dropped "${event}" from ${b.id}: not the turn holder`), event);
  });

  await t.test('room events from a socket outside any room are refused', async () => {
    const [c] = track(await Player.connect(url));
    for (const ev of ['startGame', 'randomItem', 'isReady', 'activeOtherControl']) {
      c.emit(ev);
      await waitForLog(log, `dropped "${ev}" from ${c.id}: not in a room`);
    }
    c.emit('sendMessage', { from: '', text: 'anyone?' });
    await waitForLog(log, `dropped "sendMessage" from ${c.id}: not in a room`);
    assert.deepEqual(c.names(), ['register']);
  });

  await t.test('payloads of the wrong shape are dropped with a log line', async () => {
    const [c] = track(await Player.connect(url));
    const cases = [
      ['createGame', { roomcode: '', sizexz: '8', sizey: 2, carcolor: 'FF0000' }, 'sizexz is not a number'],
      ['createGame', { roomcode: '', sizexz: 8, sizey: null, carcolor: 'FF0000' }, 'sizey is not a number'],
      ['createGame', { roomcode: '', sizexz: 8, sizey: 2, carcolor: 'red' }, 'carcolor is not six hexadecimal digits'],
      ['createGame', { roomcode: '', sizexz: 8, sizey: 2, carcolor: 16711680 }, 'carcolor is not a text'],
      ['createGame', [8, 2], 'payload is not an object'],
      ['createGame', 'FF0000', 'payload is not an object'],
      ['createGame', undefined, 'payload is not an object'],
      ['joinGame', { roomcode: 123456, carcolor: 'FF0000' }, 'roomcode is not a text'],
      ['activeControl', { name: 7 }, 'name is not a text'],
      ['activeControl', { name: 'x'.repeat(65) }, 'name is longer than 64'],
      ['updatePosition', { position: 'here', rotationy: 0 }, 'position is not an object'],
      ['updatePosition', { position: { x: '1', y: 0, z: 0 }, rotationy: 0 }, 'x is not a number'],
      ['updatePosition', { position: zero, rotationy: true }, 'rotationy is not a number'],
      ['spawnObject', { name: piece(0), position: zero, rotation: null }, 'rotation is not an object'],
      ['sendMessage', { from: '', text: { bad: 1 } }, 'text is not a text'],
    ];
    for (const [event, payload, why] of cases) {
      c.emit(event, payload);
      await waitForLog(log, `dropped "${event}" from ${c.id}: ${why}`);
    }
    // Still connected and served after all of them.
    c.emit('createGame', room());
    await c.next('sendRoomCode');
    assert.equal(c.all('sendRoomCode').length, 1);
  });

  await t.test('oversized payloads are dropped and the connection stays', async () => {
    const { a, b } = await roomInGame(url);
    track(a, b);
    a.emit('sendMessage', { from: '', text: 'y'.repeat(9000) });
    await waitForLog(log, `dropped "sendMessage" from ${a.id}: payload over 8192 bytes`);
    a.emit('sendMessage', { from: '', text: 'small' });
    assert.equal((await b.next('messageSync')).text, 'small');
  });

  await t.test('unknown event names are dropped; reserved ones close only that connection', async () => {
    const { a, b } = await roomInGame(url);
    track(a, b);
    for (const name of ['error', 'connection', 'serverSpawn', 'register', 42]) {
      a.emitRaw(name, { id: b.id });
      await waitForLog(log, `dropped ${JSON.stringify(String(name))} from ${a.id}: unknown event`);
    }
    assert.ok(a.socket.connected);
    // "disconnect" is a leave (see the room flow); the other reserved names end the connection too.
    for (const name of ['disconnecting', 'newListener']) {
      const { a: c, b: d } = await roomInGame(url);
      track(c, d);
      c.emitRaw(name, { id: d.id });
      // Its seat waits for a rejoin as after any connection lost without the leave.
      assert.deepEqual(await d.next('playerAway'), { seconds: server.cfg.rejoinSeconds });
      assert.ok(d.socket.connected);
    }
    a.emit('sendMessage', { from: '', text: 'still here' });
    assert.equal((await b.next('messageSync')).text, 'still here');
  });

  await t.test('only pieces of the catalogue can be held or placed, one placement per turn', async () => {
    const { a, b } = await roomInGame(url);
    track(a, b);
    a.emit('activeControl', { name: NAMES.gates.start, position: zero, rotation: zero, userid: a.id });
    a.emit('spawnObject', serverSpawnPayload(NAMES.gates.finish));
    a.emit('spawnObject', serverSpawnPayload('NoSuchPiece'));
    a.emit('spawnObject', serverSpawnPayload(piece(10)));
    a.emit('spawnObject', serverSpawnPayload(piece(9)));
    await a.barrier();
    assert.deepEqual(a.all('serverSpawn').map((s) => s.name), [piece(10)]);
    assert.deepEqual(b.all('otherActiveControl'), []);
    assert.ok(logged(`dropped "activeControl" from ${a.id}: name is not a piece of the catalogue`));
    assert.ok(logged(`dropped "spawnObject" from ${a.id}: a piece was already placed this turn`));
  });

  await t.test('a socket cannot create or join a second room', async () => {
    const { a, b, roomcode } = await roomInGame(url);
    track(a, b);
    a.emit('createGame', room());
    b.emit('joinGame', { roomcode, sizexz: 0, sizey: 0, carcolor: 'FFFFFF' });
    await waitForLog(log, `dropped "createGame" from ${a.id}: already in a room`);
    await waitForLog(log, `dropped "joinGame" from ${b.id}: already in a room`);
    assert.deepEqual(a.all('sendRoomCode').length, 1);
  });

  await t.test('log lines carry no room code and no chat text', async () => {
    const { a, b, roomcode } = await roomInGame(url);
    track(a, b);
    a.emit('sendMessage', { from: '', text: 'my secret words' });
    await b.next('messageSync');
    b.emit('joinGame', { roomcode, sizexz: 0, sizey: 0, carcolor: 'FFFFFF' });
    await waitForLog(log, `dropped "joinGame" from ${b.id}`);
    a.close();
    await b.next('playerAway');
    assert.ok(log.lines.length > 0);
    for (const line of log.lines) {
      assert.ok(!line.includes(roomcode), `code in: ${line}`);
      assert.ok(!line.includes('secret words'), `chat in: ${line}`);
      assert.doesNotMatch(line, /[\r\n]/);
    }
  });
});

test('each socket has a chat budget', async (t) => {
  const { server, log, url } = await startServer({ chatRate: 2, chatBurst: 5 });
  t.after(() => server.close());
  const { a, b } = await roomInGame(url);
  t.after(() => {
    a.close();
    b.close();
  });
  for (let n = 0; n < 30; n++) a.emit('sendMessage', { from: '', text: `m${n}` });
  await waitForLog(log, `dropped "sendMessage" from ${a.id}: over the chat event budget`);
  await sleep(300);
  const got = b.all('messageSync').length;
  assert.ok(got >= 3 && got <= 8, `${got} of 30 went through`);
  // The bucket fills again with time; b has its own.
  await sleep(1200);
  a.emit('sendMessage', { from: '', text: 'later' });
  b.emit('sendMessage', { from: '', text: 'from b' });
  const texts = [];
  while (!texts.includes('later') || !texts.includes('from b')) texts.push((await b.next('messageSync')).text);
});
