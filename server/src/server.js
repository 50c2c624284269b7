'use strict';
// The game server: socket.io on an HTTP server, one handler per room event, room state in a
// store (this process, or Redis when several processes share rooms through the Redis adapter).
const http = require('node:http');
const { Server } = require('socket.io');
const { loadConfig } = require('./config');
const { loadNames } = require('./names');
const { stdoutLog } = require('./log');
const { readPayload } = require('./payloads');
const { TokenBucket } = require('./rate_limit');
const { LineLimit } = require('./log_limit');
const { EventLimits, kindOf } = require('./event_limits');
const { guardedParser, REFUSED } = require('./frame_guard');
const { positionFrame, writePosition } = require('./relay_frames');
const { clientAddress, ConnectionCounts } = require('./addresses');
const { chatText } = require('./chat');
const { MemoryStore } = require('./memory_store');
const { RedisStore } = require('./redis_store');
const { RoomRules } = require('./room_rules');
const { JoinGuard } = require('./join_guard');
const { newRoomCode } = require('./rules');

const CODE_TRIES = 20;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Event names and other client-made texts are cut and quoted before they reach a log line.
function shown(v) {
  return JSON.stringify(String(v).slice(0, 40));
}

async function connectRedis(url, ttlSeconds, log) {
  const { createClient } = require('redis');
  const { createAdapter } = require('@socket.io/redis-adapter');
  const pub = createClient({ url });
  const sub = pub.duplicate();
  const data = pub.duplicate();
  for (const [name, c] of [['publish', pub], ['subscribe', sub], ['data', data]]) {
    // The client's error text can carry the address; the line names only the connection.
    c.on('error', (err) => log(`redis ${name} connection error: ${err.code ?? err.name}`));
  }
  await Promise.all([pub.connect(), sub.connect(), data.connect()]);
  return {
    adapter: createAdapter(pub, sub),
    store: new RedisStore(data, ttlSeconds),
    clients: [pub, sub, data],
  };
}

// Starts a server; `overrides` replace settings read from `env` (tests and the benchmark).
async function createGameServer({ env = process.env, overrides = {}, log = stdoutLog, rng } = {}) {
  const cfg = loadConfig(env, overrides);
  const names = loadNames();
  const roomRules = new RoomRules({ cfg, names, rng });
  const refusalReasons = new Set(names.joinRefused.reasons);

  let store;
  let redis = null;
  if (cfg.redisUrl) {
    redis = await connectRedis(cfg.redisUrl, cfg.roomTtlSeconds, log);
    store = redis.store;
  } else {
    store = new MemoryStore();
  }

  const httpServer = http.createServer((req, res) => {
    res.writeHead(404, { 'content-type': 'text/plain' });
    res.end('not found\n');
  });
  const connections = new ConnectionCounts(cfg.maxConnectionsPerAddress);
  const io = new Server(httpServer, {
    path: '/socket.io/',
    serveClient: false,
    // The game speaks WebSocket only; long-polling handshakes would hold timers and buffers
    // for clients that never come back.
    transports: ['websocket'],
    maxHttpBufferSize: cfg.maxMessageBytes,
    parser: guardedParser(cfg),
    allowRequest: (req, answer) => {
      if (connections.full(clientAddress(req, cfg.proxyHops))) answer('too many connections from this address', false);
      else answer(null, true);
    },
    ...(redis ? { adapter: redis.adapter } : {}),
  });

  const timers = new Map();
  const joinGuard = new JoinGuard(cfg, store);
  // Drop lines of all sockets together have a budget too, beside each socket's own.
  const dropLines = new LineLimit(log, cfg.dropLogTotalPerSecond);

  // A socket of this process is sent to directly; any other goes through the adapter, which
  // with Redis finds the process that holds it. The direct way spares the Redis round.
  function send(to, event, payload) {
    if (!names.toClient.has(event)) throw new Error(`event ${event} is not in shared/names.json`);
    const target = io.sockets.sockets.get(to) ?? io.to(to);
    if (payload === undefined) target.emit(event);
    else target.emit(event, payload);
  }

  function perform(outcome) {
    if (!outcome) return;
    if (outcome.note) log(outcome.note);
    for (const e of outcome.emits) send(e.to, e.event, e.payload);
    if (outcome.timer) startTurnTimer(outcome.timer);
  }

  function startTurnTimer({ code, seq, ms }) {
    clearTimeout(timers.get(code));
    const handle = setTimeout(() => {
      if (timers.get(code) === handle) timers.delete(code);
      store
        .update(code, roomRules.turnTimedOut(seq))
        .then(perform)
        .catch((err) => log(`turn countdown failed: ${err.message}`));
    }, ms);
    timers.set(code, handle);
  }

  // A refused handshake costs the client nothing, so its lines have a budget of their own.
  const handshakeLines = new LineLimit(log, cfg.dropLogPerSecond);
  io.engine.on('connection_error', (err) => {
    const why = err.context?.message ?? err.message;
    handshakeLines.line(`connection refused: ${shown(why)}`);
  });
  io.engine.on('connection', (conn) => connections.add(clientAddress(conn.request, cfg.proxyHops), conn));

  io.on('connection', (socket) => {
    try {
      serve(socket);
    } catch (err) {
      log(`error setting up ${socket.id}: ${err.message}; connection closed`);
      socket.disconnect(true);
    }
  });

  function serve(socket) {
    const id = socket.id;
    const quotedId = JSON.stringify(id);
    const address = clientAddress(socket.request, cfg.proxyHops);
    const limits = new EventLimits(cfg, (v) => relaySoon('updatePosition', v));
    // A misbehaving client must not flood the log: its drop lines have a budget of their own.
    const ownLines = new TokenBucket(cfg.dropLogPerSecond, Math.ceil(cfg.dropLogPerSecond * 2));
    let queue = Promise.resolve();
    let queued = 0;
    // Room membership is kept by the process that holds the socket; the room document in the
    // store is the authority and is checked on every event.
    const me = { code: null, left: false, waitTimer: null };

    const dropped = (event, why) => dropLines.line(`dropped ${shown(event)} from ${id}: ${why}`, ownLines);

    // One handler's fault ends that socket only; the others are served on.
    const failed = (event, err) => {
      log(`error handling ${shown(event)} from ${id}: ${err.message}; connection closed`);
      socket.disconnect(true);
    };

    // Events of one socket run one after another, in arrival order, each to its end.
    const enqueue = (event, fn) => {
      queued += 1;
      queue = queue
        .then(fn)
        .catch((err) => failed(event, err))
        .finally(() => {
          queued -= 1;
        });
    };

    const handlers = {
      createGame: async (v) => {
        if (me.code) return dropped('createGame', 'already in a room');
        for (let i = 0; i < CODE_TRIES; i++) {
          const code = newRoomCode(names.room.codeAlphabet, names.room.codeLength);
          const doc = roomRules.newRoom(code, id, v);
          if (await store.create(code, doc)) {
            me.code = code;
            log(`room created by ${id}, size ${doc.sizexz}x${doc.sizey}`);
            send(id, 'sendRoomCode', { roomcode: code, sizexz: doc.sizexz, sizey: doc.sizey });
            me.waitTimer = setTimeout(() => enqueue('createGame', () => closeIfWaiting(code)), cfg.roomWaitMinutes * 60000);
            me.waitTimer.unref();
            return;
          }
        }
        log(`no free room code after ${CODE_TRIES} tries`);
      },

      joinGame: async (v) => {
        if (me.code) return dropped('joinGame', 'already in a room');
        if (v.roomcode === '') return refuseJoin('unknown', 'no room code');
        if (!(await joinGuard.admit(address, me))) return refuseJoin('slowDown', 'too many failed joins, slowed down');
        const outcome = await store.update(v.roomcode, roomRules.join(id, v.carcolor));
        if (outcome.refused) {
          // A full room, or one closed a short while ago, is no guess.
          if (outcome.reason === 'unknown' && !(await store.wasClosed(v.roomcode))) await joinGuard.failed(address);
          return refuseJoin(outcome.reason, outcome.refused);
        }
        me.code = v.roomcode;
        log(`${id} joined a room`);
        perform(outcome);
      },

      // activeControl, disableControl and updatePosition are relays: relaySoon below.

      startGame: () => change('startGame', (rr) => rr.startGame(id)),
      activeOtherControl: () => change('activeOtherControl', (rr) => rr.passTurn(id)),
      randomItem: () => change('randomItem', (rr) => rr.reroll(id)),
      spawnObject: (v) => change('spawnObject', (rr) => rr.spawn(id, v)),
      isReady: () => change('isReady', (rr) => rr.setReady(id, true)),
      isUnReady: () => change('isUnReady', (rr) => rr.setReady(id, false)),

      sendMessage: async (v) => {
        if (!me.code) return dropped('sendMessage', 'not in a room');
        const doc = await store.get(me.code);
        const slot = RoomRules.slotOf(doc, id);
        if (slot < 0) return dropped('sendMessage', 'not in the room');
        const text = chatText(v.text, cfg.chatMaxChars);
        if (text === '') return dropped('sendMessage', 'empty text');
        send(id, 'messageSync', { from: names.chat.ownName, text });
        const other = RoomRules.other(doc, slot);
        if (other) send(other.id, 'messageSync', { from: names.chat.playerNames[slot], text });
      },

      // socket.io's own parser already refuses a "disconnect" event packet and closes the
      // connection, which leaves the room below; should a packet get this far, it is the same leave.
      disconnect: async () => {
        await leave('left');
        socket.disconnect(true);
      },
    };

    // Every refused join is answered, so the room panel can say why.
    function refuseJoin(reason, why) {
      if (!refusalReasons.has(reason)) throw new Error(`join refusal ${reason} is not in shared/names.json`);
      dropped('joinGame', why);
      send(id, 'joinRefused', { reason });
    }

    // A change of the room document through the store, then its events.
    async function change(event, make) {
      if (!me.code) return dropped(event, 'not in a room');
      const outcome = await store.update(me.code, make(roomRules));
      if (outcome.refused) return dropped(event, outcome.refused);
      perform(outcome);
    }

    // What the other player is sent for a turn holder's relayed event, or a refusal text.
    const RELAYS = {
      activeControl: (doc, v) => {
        if (!names.pieceNames.has(v.name)) return 'name is not a piece of the catalogue';
        return { event: 'otherActiveControl', payload: { name: v.name, userid: id } };
      },
      disableControl: () => ({ event: 'otherDisableControl' }),
      updatePosition: (doc, v) => {
        if (!roomRules.inGrid(doc, v.position)) return 'position is outside the grid';
        return { frame: positionFrame(quotedId, v.position, v.rotationy), payload: { id, ...v } };
      },
    };

    // A turn holder's event passed on to the other player; the room is read, not changed.
    function relayFrom(doc, event, v) {
      const slot = roomRules.holderSlot(doc, id);
      if (typeof slot === 'string') return dropped(event, slot);
      const out = RELAYS[event](doc, v);
      if (typeof out === 'string') return dropped(event, out);
      const to = RoomRules.other(doc, slot).id;
      const local = out.frame && io.sockets.sockets.get(to);
      if (local) writePosition(local, out.frame);
      else send(to, out.event ?? event, out.payload);
    }

    async function relay(event, v) {
      if (!me.code) return dropped(event, 'not in a room');
      relayFrom(await store.get(me.code), event, v);
    }

    // With the rooms in this process and nothing of this socket waiting, a relay is done at
    // once, without a turn of the event loop; otherwise it waits its place in the queue.
    function relaySoon(event, v) {
      if (queued > 0 || !store.getNow) return enqueue(event, () => relay(event, v));
      try {
        if (!me.code) return dropped(event, 'not in a room');
        relayFrom(store.getNow(me.code), event, v);
      } catch (err) {
        failed(event, err);
      }
    }

    async function closeIfWaiting(code) {
      if (me.code !== code) return;
      const outcome = await store.update(code, roomRules.closeIfWaiting(id));
      if (!outcome) return;
      me.code = null;
      log(`${id} waited ${cfg.roomWaitMinutes} minutes for a second player: room closed, connection closed`);
      socket.disconnect(true);
    }

    async function leave(how) {
      clearTimeout(me.waitTimer);
      limits.stop();
      if (me.left) return;
      me.left = true;
      if (!me.code) return;
      const code = me.code;
      me.code = null;
      log(`${id} ${how} its room`);
      perform(await store.update(code, roomRules.leave(id)));
    }

    // Every client event passes here and stops here: none reaches socket.io's own listeners,
    // so a client cannot raise "disconnect" or "error" on the server side by name.
    socket.use((packet, _next) => {
      try {
        check(packet);
      } catch (err) {
        failed(packet[0], err);
      }
    });

    function check([event, ...rest]) {
      decoder.arrived();
      if (event === REFUSED) return dropped(rest[1], rest[0]);
      if (typeof event !== 'string' || !names.toServer.has(event)) return dropped(event, 'unknown event');
      const kind = kindOf(event);
      if (kind !== 'position') {
        limits.flushHeld();
        if (!limits.take(kind)) return dropped(event, `over the ${kind} event budget`);
      }
      const payload = typeof rest[0] === 'function' ? undefined : rest[0];
      if (kind === 'position') return takePosition(payload);
      const { value, error } = readPayload(event, payload);
      if (error) return dropped(event, error);
      if (event === 'activeControl' || event === 'disableControl') return relaySoon(event, value);
      enqueue(event, () => handlers[event](value));
    }

    function takePosition(payload) {
      const { value, error } = readPayload('updatePosition', payload);
      if (error) return dropped('updatePosition', error);
      limits.offerPosition(value);
    }

    // Plain position frames come straight from the parser (see frame_guard).
    const decoder = socket.client.decoder;
    decoder.onPosition = (payload) => {
      try {
        takePosition(payload);
      } catch (err) {
        failed('updatePosition', err);
      }
    };

    // The frame checks close the connection on a packet that is not an event (see frame_guard).
    socket.on('error', (err) => dropLines.line(`closed ${id}: ${shown(err.message)}`, ownLines));
    socket.on('disconnect', () => {
      decoder.onPosition = null;
      enqueue('disconnect', () => leave('dropped from'));
    });
    socket.emit('register', { id });
  }

  await new Promise((resolve, reject) => {
    httpServer.once('error', reject);
    httpServer.listen(cfg.port, cfg.host, () => {
      httpServer.off('error', reject);
      resolve();
    });
  });

  return {
    io,
    store,
    cfg,
    names,
    port: httpServer.address().port,
    host: cfg.host,
    async close() {
      for (const t of timers.values()) clearTimeout(t);
      timers.clear();
      await new Promise((resolve) => io.close(() => resolve()));
      // A polite QUIT, but never wait on a Redis that has gone away.
      if (redis) {
        await Promise.all(redis.clients.map((c) => Promise.race([c.quit(), sleep(1000)]).catch(() => {})));
        for (const c of redis.clients) if (c.isOpen) await c.disconnect().catch(() => {});
      }
    },
  };
}

module.exports = { createGameServer };
