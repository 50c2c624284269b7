'use strict';
// Redis going away and coming back empty (a restart without persistence) under a server
// process: its players are told their room is lost, no new rooms are taken meanwhile, and the
// server's memory stays bounded while its players keep sending.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { piece, startServer, Player, room, roomInGame, sleep, playerRecord } = require('./helpers');
const { cleanupStack, startRedis, startServerProcess, REDIS_PASSWORD } = require('./processes');

async function untilLine(server, text, ms = 15000) {
  const deadline = Date.now() + ms;
  while (!server.lines.some((l) => l.includes(text))) {
    if (Date.now() > deadline) throw new Error(`no line with ${JSON.stringify(text)}: ${JSON.stringify(server.lines.slice(-10))}`);
    await sleep(20);
  }
}

// Resident memory of a process, in MB.
const rssMB = (pid) => Number(/VmRSS:\s+(\d+) kB/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]) / 1024;

test('Redis restarted empty mid-game: both players are told, and new rooms wait for it', { timeout: 60000 }, async (t) => {
  const atEnd = cleanupStack(t);
  const redis = await startRedis(atEnd);
  // In this process, so that its readiness and counters can be read.
  const { server: game, log, url } = await startServer({ redisUrl: redis.url, storeOutageSeconds: 60 });
  atEnd(() => game.close());
  const server = { url, lines: log.lines };
  const players = [];
  atEnd(() => players.forEach((p) => p.close()));
  const { a, b } = await roomInGame(server.url);
  const lobby = await Player.connect(server.url);
  players.push(a, b, lobby);

  await redis.stop();
  await untilLine(server, 'room store unreachable: new connections and rooms refused');
  assert.equal(game.ready, false);
  await assert.rejects(Player.connect(server.url), 'no new connections while Redis is away');
  assert.ok(game.counters.refused.store_unreachable >= 1);
  lobby.emit('createGame', room());
  await lobby.next('roomLost');
  // The holder keeps playing; its events go nowhere and are counted, the connection stays.
  a.emit('activeControl', { name: piece(0), position: { x: 0, y: 0, z: 0 }, rotation: { x: 0, y: 0, z: 0 }, userid: '' });
  await untilLine(server, `dropped "activeControl" from ${a.id}: room store unreachable`);

  await redis.start();
  await untilLine(server, 'room store back after');
  assert.equal(game.ready, true);
  await a.next('roomLost');
  await b.next('roomLost');
  assert.ok(a.socket.connected && b.socket.connected);
  // Their events no longer go to the lost room; a new room can be made.
  a.emit('isReady');
  await untilLine(server, `dropped "isReady" from ${a.id}: not in a room`);
  a.emit('createGame', room());
  await a.next('sendRoomCode');
  for (const line of server.lines) assert.ok(!line.includes(REDIS_PASSWORD), line);
});

test('a 30 s Redis outage under 200 busy sockets: everyone is told, memory stays bounded', { timeout: 120000 }, async (t) => {
  const OUTAGE_SECONDS = 30;
  const BOUND_MB = 25;
  const atEnd = cleanupStack(t);
  const redis = await startRedis(atEnd);
  const server = await startServerProcess(atEnd, {
    REDIS_URL: redis.url,
    DROP_LOG_PER_SECOND: '5',
    DROP_LOG_TOTAL_PER_SECOND: '50',
    CHAT_RATE: '2',
    CHAT_BURST: '5',
    MAX_CONNECTIONS_PER_ADDRESS: '1000',
  });
  const rooms = [];
  atEnd(() => rooms.forEach(({ a, b }) => (a.close(), b.close())));
  for (let n = 0; n < 100; n++) rooms.push(await roomInGame(server.url));
  const sockets = rooms.flatMap(({ a, b }) => [a, b]);
  // Every socket sends what a busy player sends: positions at the game's 20 a second and a
  // chat line a second, whether or not the server can use them.
  let tick = 0;
  const traffic = setInterval(() => {
    tick += 1;
    for (const p of sockets) {
      p.emit('updatePosition', playerRecord(0.1, 0.08, -0.1, tick % 360));
      if (tick % 20 === 0) p.emit('sendMessage', { from: '', text: `line ${tick}` });
    }
  }, 50);
  atEnd(() => clearInterval(traffic));
  await sleep(2000);
  const before = rssMB(server.pid);

  await redis.stop();
  await untilLine(server, 'room store unreachable: new connections');
  const began = Date.now();
  let peak = before;
  while (Date.now() - began < OUTAGE_SECONDS * 1000) {
    peak = Math.max(peak, rssMB(server.pid));
    await sleep(250);
  }
  await redis.start();
  await untilLine(server, 'room store back after');
  clearInterval(traffic);
  t.diagnostic(`server RSS before the outage ${before.toFixed(1)} MB, peak during it ${peak.toFixed(1)} MB`);
  t.diagnostic(server.lines.filter((l) => / room store /.test(l)).join(' | '));

  // Told once the outage outlasted STORE_OUTAGE_SECONDS (10 s), while Redis was still away.
  await Promise.all(sockets.map((p) => p.next('roomLost', 5000)));
  assert.ok(sockets.every((p) => p.socket.connected));
  assert.ok(peak - before < BOUND_MB, `memory grew ${(peak - before).toFixed(1)} MB during the outage`);
  const dropped = /(\d+) events dropped while it was unreachable/.exec(server.lines.find((l) => l.includes('room store back after')));
  assert.ok(Number(dropped[1]) > 10000, dropped[0]);
});
