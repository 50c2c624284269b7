'use strict';
// The server's doors: one socket per connection, caps on connections and on handshakes, the
// handshake deadline, and honest rooms that get in while slow upgrade requests pile up.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { spawn } = require('node:child_process');
const net = require('node:net');
const { startServer, Player, joinedRoom, sleep, waitForLog } = require('./helpers');
const { openRaw, textFrame } = require('./raw_ws');
const { EventEmitter } = require('node:events');
const { openFileLimit, defaultMaxConnections } = require('../src/file_limit');
const { Doors } = require('../src/doors');
const { Counters } = require('../src/counters');
const { cleanupStack, startServerProcess } = require('./processes');

const closedWithin = (conn, ms) =>
  Promise.race([conn.closed.then(() => true), sleep(ms).then(() => false)]);

// Resolves with `promise`, or fails once `ms` have passed.
function within(ms, promise, what) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} took longer than ${ms} ms`)), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

async function until(cond, what, ms = 10000) {
  const deadline = Date.now() + ms;
  while (!cond()) {
    if (Date.now() > deadline) throw new Error(`waited ${ms} ms for ${what}`);
    await sleep(20);
  }
}

test('500 connect packets in one write open at most one socket and close the connection with one line', async (t) => {
  const { server, log } = await startServer();
  t.after(() => server.close());
  let sockets = 0;
  server.io.on('connection', () => (sockets += 1));
  const conn = await openRaw(server.port);
  conn.socket.write(Buffer.concat(Array.from({ length: 500 }, () => textFrame('40'))));
  assert.ok(await closedWithin(conn, 5000), 'the connection is closed');
  await sleep(50);
  assert.ok(sockets <= 1, `${sockets} sockets opened`);
  assert.equal(log.lines.filter((l) => l.includes('a second connect packet')).length, 1, JSON.stringify(log.lines));
  assert.equal(server.counters.refused.second_connect, 1);
});

test('a second connect packet on a connection that has its socket closes it', async (t) => {
  const { server, log } = await startServer();
  t.after(() => server.close());
  const conn = await openRaw(server.port);
  conn.socket.write(textFrame('40'));
  await until(() => conn.messages.some((m) => m.startsWith('42["register"')), 'register');
  assert.equal(server.io.of('/').sockets.size, 1);
  conn.socket.write(textFrame('40'));
  assert.ok(await closedWithin(conn, 5000));
  await until(() => server.io.of('/').sockets.size === 0, 'the socket to go');
  assert.equal(log.lines.filter((l) => l.includes('a second connect packet')).length, 1, JSON.stringify(log.lines));
  assert.ok(!log.lines.some((l) => l.startsWith('closed ') && !l.includes('a second connect packet')), JSON.stringify(log.lines));
});

test('connections in the handshake meet a deadline; game connections outlive it', async (t) => {
  const { server, url } = await startServer({ handshakeSeconds: 0.5 });
  t.after(() => server.close());
  const player = await Player.connect(url);
  t.after(() => player.close());
  // Silent after the TCP connect, half a request, through the upgrade without a connect packet.
  const silent = net.connect({ port: server.port, host: '127.0.0.1' });
  silent.on('error', () => {});
  const silentClosed = new Promise((r) => silent.once('close', r));
  const half = net.connect({ port: server.port, host: '127.0.0.1' }, () => half.write('GET /socket.io/?EIO=4&transport=websocket HTTP/1.1\r\nHost: x\r\n'));
  half.on('error', () => {});
  const halfClosed = new Promise((r) => half.once('close', r));
  const upgraded = await openRaw(server.port);
  await Promise.all([silentClosed, halfClosed, upgraded.closed]);
  assert.ok(server.counters.refused.handshake_deadline >= 3, JSON.stringify(server.counters.refused));
  await sleep(1000);
  assert.ok(player.socket.connected, 'a game connection is no handshake');
  player.emit('createGame', { roomcode: '', sizexz: 8, sizey: 1, carcolor: 'FF0000' });
  await player.next('sendRoomCode');
});

test('connections are capped across all addresses', async (t) => {
  const { server, url, log } = await startServer({ maxConnections: 6 });
  t.after(() => server.close());
  const players = [];
  t.after(() => players.forEach((p) => p.close()));
  for (let n = 0; n < 6; n++) players.push(await Player.connect(url, { localAddress: `127.0.0.${40 + n}` }));
  await assert.rejects(Player.connect(url, { localAddress: '127.0.0.46' }));
  await waitForLog(log, 'connection refused: too many connections');
  assert.ok(server.counters.refused.too_many_connections >= 1);
  const gone = players.pop();
  gone.close();
  await until(() => server.io.of('/').sockets.size === 5, 'the socket to go');
  for (let n = 0; ; n++) {
    try {
      players.push(await Player.connect(url, { localAddress: '127.0.0.46' }));
      break;
    } catch (err) {
      if (n > 100) throw err;
      await sleep(20);
    }
  }
});

test('the default cap on connections stays below the file limit', () => {
  const limits = 'Limit                     Soft Limit           Hard Limit           Units\nMax open files            1024                 524288               files\n';
  assert.equal(openFileLimit(limits), 1024);
  assert.equal(openFileLimit('Max open files            unlimited            unlimited            files\n'), null);
  for (const files of [256, 1024, 20000, 1048576]) {
    const cap = defaultMaxConnections(files);
    assert.ok(cap > 0 && cap <= files * 0.9 - 64, `${cap} of ${files}`);
  }
  assert.ok(defaultMaxConnections(openFileLimit()) < (openFileLimit() ?? 1024));
});

// Slow upgrade requests from a process of their own, held at `count` per address.
function startAttackers(atEnd, port, count, addresses) {
  const proc = spawn(process.execPath, [path.join(__dirname, 'slow_upgrades.js')], {
    env: { ...process.env, PORT: String(port), COUNT: String(count), ADDRESSES: addresses.join(',') },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const state = { attempts: 0, open: 0 };
  let buf = '';
  proc.stdout.setEncoding('utf8').on('data', (chunk) => {
    buf += chunk;
    const lines = buf.split('\n');
    buf = lines.pop();
    if (lines.length) Object.assign(state, JSON.parse(lines.at(-1)));
  });
  const exited = new Promise((r) => proc.once('exit', r));
  atEnd(async () => {
    proc.kill('SIGTERM');
    await exited;
  });
  return state;
}

// Honest rooms, one after another from an address of their own: each must be joined within 1 s.
async function honestRooms(url, rooms) {
  const times = [];
  for (let n = 0; n < rooms; n++) {
    const began = Date.now();
    const { a, b } = await within(1000, joinedRoom(url), `honest room ${n}`);
    times.push(Date.now() - began);
    a.close();
    b.close();
  }
  return times;
}

// The server runs under the common default of 1024 open files: without its caps, either
// attack alone would take every file it may open.
const OPEN_FILES = 1024;
const attacks = [
  { what: '2,000 slow upgrade requests from one address', count: 2000, addresses: ['127.0.0.60'] },
  { what: '5,000 slow upgrade requests across 20 addresses', count: 250, addresses: Array.from({ length: 20 }, (_, i) => `127.0.0.${70 + i}`) },
];

for (const { what, count, addresses } of attacks) {
  test(`${what} leave honest rooms joining within 1 s`, { timeout: 60000 }, async (t) => {
    const atEnd = cleanupStack(t);
    const server = await startServerProcess(atEnd, { DROP_LOG_PER_SECOND: '5', DROP_LOG_TOTAL_PER_SECOND: '50' }, { openFiles: OPEN_FILES });
    const attackers = startAttackers(atEnd, server.port, count, addresses);
    const total = count * addresses.length;
    await until(() => attackers.attempts >= total, `${total} attempts`, 30000);
    // Held at the door: what is left open is what the caps allow, far below the file limit.
    await until(() => server.lines.some((l) => l.includes('too many connections in the handshake from this address')), `a refusal in ${JSON.stringify(server.lines)}`);
    await sleep(500);
    assert.ok(attackers.open <= addresses.length * 16 + 50, `${attackers.open} attacking connections open`);
    const times = await honestRooms(server.url, 5);
    t.diagnostic(`honest joins (ms): ${times.join(', ')}; attacking connections: ${attackers.attempts} made, ${attackers.open} open`);
  });
}

test('handshakes are capped per address and in all until they open or close', () => {
  const counters = new Counters();
  const doors = new Doors({ maxHandshakes: 3, maxHandshakesPerAddress: 2, handshakeSeconds: 60, proxyHops: 0 }, counters, () => {});
  // Just enough of a net.Socket: an address, close, destroy.
  const fake = (remoteAddress) =>
    Object.assign(new EventEmitter(), {
      remoteAddress,
      destroyed: false,
      destroy() {
        this.destroyed = true;
        this.emit('close');
      },
    });
  const [a1, a2, a3, b1, c1, c2] = ['a', 'a', 'a', 'b', 'c', 'c'].map(fake);
  for (const s of [a1, a2, a3, b1, c1]) doors.admit(s);
  assert.deepEqual([a1, a2, a3, b1, c1].map((s) => s.destroyed), [false, false, true, false, true]);
  assert.deepEqual(counters.refused, { too_many_handshakes_from_address: 1, too_many_handshakes: 1 });
  // An opened connection leaves the handshake: room for another, from any address.
  doors.opened(a1);
  doors.admit(c2);
  assert.equal(c2.destroyed, false);
  assert.equal(doors.handshakes(), 3);
  // Closing before it opened frees its place too.
  b1.emit('close');
  assert.equal(doors.handshakes(), 2);
  for (const s of [a2, c2]) doors.opened(s);
  assert.equal(doors.handshakes(), 0);
  assert.equal(doors.byAddress.size, 0);
});
