'use strict';
// Test players: real socket.io clients against a real server on a free loopback port.
const { io: connectClient } = require('socket.io-client');
const { createGameServer } = require('../src/server');
const { memoryLog } = require('../src/log');
const { loadNames } = require('../src/names');

const NAMES = loadNames();
// Catalogue names by index, as the game's supply numbers them.
const piece = (index) => NAMES.pieces[index].name;

const WAIT_MS = 3000;

// A server on 127.0.0.1 with a free port and its log lines kept in memory.
async function startServer(overrides = {}) {
  const log = memoryLog();
  const server = await createGameServer({ env: {}, overrides: { port: 0, host: '127.0.0.1', dropLogPerSecond: 1000, dropLogTotalPerSecond: 100000, chatRate: 1000, chatBurst: 1000, ...overrides }, log });
  return { server, log, url: `http://127.0.0.1:${server.port}` };
}

// One player: a socket.io client that records every event it receives, in order.
class Player {
  constructor(socket) {
    this.socket = socket;
    this.received = [];
    this.cursor = new Map();
    this.waiters = [];
    socket.onAny((event, payload) => {
      this.received.push({ event, payload });
      this.wake();
    });
  }

  static async connect(url, opts = {}) {
    const socket = connectClient(url, { transports: ['websocket'], reconnection: false, forceNew: true, ...opts });
    const p = new Player(socket);
    const refused = new Promise((_, reject) => socket.once('connect_error', reject));
    p.id = (await Promise.race([p.next('register'), refused])).id;
    return p;
  }

  wake() {
    for (const w of this.waiters.splice(0)) w();
  }

  // Payloads of `event` received so far.
  all(event) {
    return this.received.filter((r) => r.event === event).map((r) => r.payload);
  }

  // Names of all events received so far, in order.
  names() {
    return this.received.map((r) => r.event);
  }

  // The next not yet taken payload of `event`, waiting for it if need be.
  async next(event, timeout = WAIT_MS) {
    const deadline = Date.now() + timeout;
    for (;;) {
      const seen = this.all(event);
      const n = this.cursor.get(event) ?? 0;
      if (n < seen.length) {
        this.cursor.set(event, n + 1);
        return seen[n];
      }
      const left = deadline - Date.now();
      if (left <= 0) throw new Error(`no "${event}" within ${timeout} ms; got ${JSON.stringify(this.names())}`);
      await new Promise((resolve) => {
        const t = setTimeout(resolve, left);
        this.waiters.push(() => {
          clearTimeout(t);
          resolve();
        });
      });
    }
  }

  // The next received event (from where the last call stopped) that is one of `events`.
  async nextOf(events, timeout = WAIT_MS) {
    const deadline = Date.now() + timeout;
    for (;;) {
      for (let i = this.anyCursor ?? 0; i < this.received.length; i++) {
        if (events.includes(this.received[i].event)) {
          this.anyCursor = i + 1;
          return this.received[i];
        }
      }
      this.anyCursor = this.received.length;
      const left = deadline - Date.now();
      if (left <= 0) throw new Error(`none of ${events.join(', ')} within ${timeout} ms; got ${JSON.stringify(this.names())}`);
      await new Promise((resolve) => {
        const t = setTimeout(resolve, left);
        this.waiters.push(() => {
          clearTimeout(t);
          resolve();
        });
      });
    }
  }

  emit(event, payload) {
    if (payload === undefined) this.socket.emit(event);
    else this.socket.emit(event, payload);
  }

  // Sends an event packet by hand, for names socket.io-client refuses to emit ("disconnect").
  emitRaw(...data) {
    this.socket.packet({ type: 2, data });
  }

  // Resolves once the server has handled everything this player sent before: the server runs
  // a socket's events in order, so the answer to a chat line comes after all of them.
  async barrier(tag = `sync-${Math.random()}`) {
    this.emit('sendMessage', { from: '', text: tag });
    for (;;) {
      const m = await this.next('messageSync');
      if (m.text === tag) return;
    }
  }

  close() {
    this.socket.disconnect();
  }
}

const room = (sizexz = 8, sizey = 2, carcolor = 'FF0000') => ({ roomcode: '', sizexz, sizey, carcolor });

// A created and joined room; neither player has sent "startGame" yet.
async function joinedRoom(url, size = [8, 2]) {
  const a = await Player.connect(url);
  const b = await Player.connect(url);
  a.emit('createGame', room(size[0], size[1], 'FF0000'));
  const { roomcode } = await a.next('sendRoomCode');
  b.emit('joinGame', { roomcode, sizexz: 0, sizey: 0, carcolor: '00FF00' });
  await a.next('joinGame');
  await b.next('joinGame');
  return { a, b, roomcode };
}

// Both players in the game scene, the first turn given to the creator `a`.
async function roomInGame(url, size) {
  const r = await joinedRoom(url, size);
  r.a.emit('startGame');
  r.b.emit('startGame');
  r.firstTurn = await r.a.next('isActiveControl');
  r.firstView = await r.b.next('viewItem');
  return r;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits until a log line contains `text` (for players outside a room, who get no chat echo).
async function waitForLog(log, text, timeout = WAIT_MS) {
  const deadline = Date.now() + timeout;
  while (!log.lines.some((l) => l.includes(text))) {
    if (Date.now() > deadline) throw new Error(`no log line with ${JSON.stringify(text)}; lines: ${JSON.stringify(log.lines.slice(-20))}`);
    await sleep(5);
  }
}

const serverSpawnPayload = (name = piece(3), x = 0.2, z = -0.1, yaw = 90) => ({
  name,
  position: { x, y: 0, z },
  rotation: { x: 0, y: yaw, z: 0 },
  userid: 'ignored',
});

const playerRecord = (x, y, z, rotationy) => ({
  id: '',
  username: '',
  position: { x, y, z },
  rotationy,
  ismove: 0,
  hp: 0,
});

module.exports = { NAMES, piece, startServer, Player, room, joinedRoom, roomInGame, sleep, waitForLog, serverSpawnPayload, playerRecord };
