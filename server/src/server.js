'use strict';
// The game server: socket.io on an HTTP server, one handler per room event, room state in a
// store (this process, or Redis when several processes share rooms through the Redis adapter).
const { Server } = require('socket.io');
const { loadConfig } = require('./config');
const { loadNames } = require('./names');
const { stdoutLog } = require('./log');
const { readPayload } = require('./payloads');
const { TokenBucket } = require('./rate_limit');
const { LineLimit } = require('./log_limit');
const { EventLimits, kindOf } = require('./event_limits');
const { guardedParser, REFUSED, LEAVE, SECOND_CONNECT } = require('./frame_guard');
const { positionFrame, writePosition } = require('./relay_frames');
const { clientAddress, ConnectionCounts } = require('./addresses');
const { chatText } = require('./chat');
const { MemoryStore } = require('./memory_store');
const { RedisStore } = require('./redis_store');
const { RoomRules, NOT_IN_ROOM, NOT_HOLDER, PAST_BUILD, SEAT_NOT_AWAY } = require('./room_rules');
const { StoreUnavailable } = require('./store_rules');
const { StoreHealth } = require('./store_health');
const { StoreOutage } = require('./store_outage');
const { Counters } = require('./counters');
const { serverWithDoors } = require('./doors');
const { JoinGuard } = require('./join_guard');
const { newRoomCode } = require('./rules');

const CODE_TRIES = 20;
// A rejoin that finds its seat still held by the old connection (its close not yet handled)
// is tried again this often, this many times.
const REJOIN_RETRY_MS = 100;
const REJOIN_TRIES = 30;

// Turn events a client sends as the tail of a turn the room has already moved past (the race
// began, or a player left while the last turn was ending): they change nothing.
const TURN_TAIL = new Set(['disableControl', 'activeOtherControl', 'updatePosition', 'activeControl']);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Event names and other client-made texts are cut and quoted before they reach a log line.
function shown(v) {
  return JSON.stringify(String(v).slice(0, 40));
}

async function connectRedis(url, ttlSeconds, log, counters) {
  const { createClient } = require('redis');
  const { createAdapter } = require('@socket.io/redis-adapter');
  // While Redis is away its commands fail at once instead of waiting in a queue that nothing
  // bounds: the events that needed them are dropped and counted.
  const pub = createClient({ url, disableOfflineQueue: true });
  const sub = pub.duplicate();
  const data = pub.duplicate();
  // One error line per connection and outage: the client says so again at every retry.
  for (const [name, c] of [['publish', pub], ['subscribe', sub], ['data', data]]) {
    let told = false;
    // The client's error text can carry the address; the line names only the connection.
    c.on('error', (err) => {
      if (!told) log(`redis ${name} connection error: ${err.code ?? err.name}`);
      told = true;
    });
    c.on('ready', () => {
      told = false;
    });
  }
  await Promise.all([pub.connect(), sub.connect(), data.connect()]);
  // The adapter publishes without waiting for the answer; one that fails is an event lost to
  // another process's socket, counted.
  const publish = pub.publish.bind(pub);
  pub.publish = (...args) => publish(...args).catch(() => counters.drop('store_unreachable'));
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
  const counters = new Counters();

  let store;
  let redis = null;
  if (cfg.redisUrl) {
    redis = await connectRedis(cfg.redisUrl, cfg.roomTtlSeconds, log, counters);
    store = redis.store;
  } else {
    store = new MemoryStore();
  }
  // The players of this process in a room, by socket id (see StoreOutage).
  const seats = new Map();
  const timers = new Map();
  // Waiting limits of seats whose connection dropped, by room code and slot.
  const awayTimers = new Map();
  // Turn countdowns that ran out while the store was away, run again once it is back.
  const stalledTimers = new Map();
  const outage = new StoreOutage({
    health: new StoreHealth(redis ? redis.clients : []),
    seats,
    cfg,
    counters,
    log,
    onBack: () => {
      for (const [code, seq] of stalledTimers) runCountdown(code, seq);
      stalledTimers.clear();
    },
  });

  // Drop lines of all sockets together have a budget too, beside each socket's own.
  const dropLines = new LineLimit(log, cfg.dropLogTotalPerSecond);
  // A refused handshake costs the client nothing, so its lines have a budget of their own.
  const handshakeLines = new LineLimit(log, cfg.dropLogPerSecond);
  const refusedLine = (why) => handshakeLines.line(`connection refused: ${shown(why)}`);
  // The doors' reasons are the server's own texts, shown whole.
  const { httpServer, doors } = serverWithDoors(cfg, counters, (why) => handshakeLines.line(`connection refused: ${why}`));
  const connections = new ConnectionCounts(cfg.maxConnectionsPerAddress);
  const refuseRequest = (answer, reason, why) => {
    counters.refuse(reason);
    answer(why, false);
  };
  const io = new Server(httpServer, {
    path: '/socket.io/',
    serveClient: false,
    // The game speaks WebSocket only; long-polling handshakes would hold timers and buffers
    // for clients that never come back.
    transports: ['websocket'],
    maxHttpBufferSize: cfg.maxMessageBytes,
    connectTimeout: cfg.handshakeSeconds * 1000,
    parser: guardedParser(cfg, {
      onSecondConnect: () => {
        counters.refuse('second_connect');
        dropLines.line('closed a connection: a second connect packet on one connection');
      },
    }),
    allowRequest: (req, answer) => {
      if (!outage.ready) refuseRequest(answer, 'store_unreachable', 'room store unreachable');
      else if (connections.full(clientAddress(req, cfg.proxyHops))) refuseRequest(answer, 'too_many_connections_from_address', 'too many connections from this address');
      else answer(null, true);
    },
    ...(redis ? { adapter: redis.adapter } : {}),
  });

  const joinGuard = new JoinGuard(cfg, store);

  // A socket of this process is sent to directly; any other goes through the adapter, which
  // with Redis finds the process that holds it. The direct way spares the Redis round.
  function send(to, event, payload) {
    if (!names.toClient.has(event)) throw new Error(`event ${event} is not in shared/names.json`);
    const target = io.sockets.sockets.get(to) ?? io.to(to);
    if (payload === undefined) target.emit(event);
    else target.emit(event, payload);
  }

  // A change of a stored room; events for a seat that is away are kept in the room for it.
  const update = (code, fn) => store.update(code, roomRules.keeping(fn));

  function perform(outcome) {
    if (!outcome) return;
    if (outcome.note) log(outcome.note);
    for (const e of outcome.emits) send(e.to, e.event, e.payload);
    if (outcome.timer) startTurnTimer(outcome.timer);
    if (outcome.awayTimer) startAwayTimer(outcome.awayTimer);
  }

  // The seat's waiting limit; its stored drop count says whether it still counts.
  function startAwayTimer({ code, slot, seq, ms }) {
    const key = `${code}:${slot}`;
    clearTimeout(awayTimers.get(key));
    const handle = setTimeout(() => {
      if (awayTimers.get(key) === handle) awayTimers.delete(key);
      update(code, roomRules.awayTimedOut(slot, seq))
        .then(perform)
        .catch((err) => {
          // Tried again while the store is away: a room must not wait forever for its seat.
          if (err instanceof StoreUnavailable) startAwayTimer({ code, slot, seq, ms: 1000 });
          else log(`rejoin wait failed: ${err.message}`);
        });
    }, ms);
    // The listening server keeps the process alive; a waiting seat alone does not.
    handle.unref();
    awayTimers.set(key, handle);
  }

  function startTurnTimer({ code, seq, ms }) {
    clearTimeout(timers.get(code));
    const handle = setTimeout(() => {
      if (timers.get(code) === handle) timers.delete(code);
      runCountdown(code, seq);
    }, ms);
    timers.set(code, handle);
  }

  // A countdown that ran out; the stored turn sequence says whether it still counts.
  function runCountdown(code, seq) {
    update(code, roomRules.turnTimedOut(seq))
      .then(perform)
      .catch((err) => {
        if (err instanceof StoreUnavailable) stalledTimers.set(code, seq);
        else log(`turn countdown failed: ${err.message}`);
      });
  }

  // Refusals of allowRequest are counted there; the rest (polling, bad handshakes) here.
  const FORBIDDEN = 4;
  io.engine.on('connection_error', (err) => {
    if (err.code !== FORBIDDEN) counters.refuse('bad_handshake');
    refusedLine(err.context?.message ?? err.message);
  });
  io.engine.on('connection', (conn) => connections.add(clientAddress(conn.request, cfg.proxyHops), conn));

  io.on('connection', (socket) => {
    doors.opened(socket.request.socket);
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
    // lostCode: the room this player was told was lost while the store was away; passed: the
    // player passed the turn and the apply step's second "disableControl" is still to come.
    const me = { code: null, lostCode: null, passed: false, left: false, waitTimer: null };

    const dropped = (event, why) => dropLines.line(`dropped ${shown(event)} from ${id}: ${why}`, ownLines);

    // One handler's fault ends that socket only; the others are served on. An event that
    // needed the unreachable store is dropped and counted; the connection stays.
    const failed = (event, err) => {
      if (err instanceof StoreUnavailable) {
        counters.drop('store_unreachable');
        return dropped(event, 'room store unreachable');
      }
      log(`error handling ${shown(event)} from ${id}: ${err.message}; connection closed`);
      socket.disconnect(true);
    };

    // Events of one socket run one after another, in arrival order, each to its end. A socket
    // may have only so many waiting (they wait on the store); its leave always gets in.
    const enqueue = (event, fn, capped = true) => {
      if (capped && queued >= cfg.maxQueuedEvents) {
        counters.drop('queue_full');
        return dropped(event, 'too many events waiting');
      }
      queued += 1;
      queue = queue
        .then(fn)
        .catch((err) => failed(event, err))
        .finally(() => {
          queued -= 1;
        });
    };

    // The stored room no longer holds this player (the store lost it, or came back empty):
    // the player is told, and its events no longer go to that room. `keepSeat`: the room may
    // still be stored, with this player in it, once the store is back (see StoreOutage).
    function loseRoom(why, keepSeat = false) {
      if (!me.code) return false;
      clearTimeout(me.waitTimer);
      if (keepSeat) me.lostCode = me.code;
      me.code = null;
      // Every player of the process may lose its room at once: the lines share the drop budget.
      dropLines.line(`${id} lost its room: ${why}`);
      send(id, 'roomLost');
      return true;
    }

    const seat = {
      lose: loseRoom,
      afterOutage: () => enqueue('roomLost', checkSeat, false),
    };
    seats.set(id, seat);

    // After an outage: a room that came back without this player is lost; one given up during
    // the outage is left for good.
    async function checkSeat() {
      if (me.code && RoomRules.slotOf(await store.get(me.code), id) < 0) loseRoom('its room is gone from the room store');
      if (me.lostCode) await leaveLost();
    }

    async function leaveLost() {
      const code = me.lostCode;
      me.lostCode = null;
      perform(await update(code, roomRules.leave(id)));
    }

    // No new rooms while the store is away: the room panel says the server lost its rooms.
    function refuseWhileAway(event) {
      if (outage.ready) return false;
      counters.drop('store_unreachable');
      dropped(event, 'room store unreachable');
      send(id, 'roomLost');
      return true;
    }

    const handlers = {
      createGame: async (v) => {
        if (me.code) return dropped('createGame', 'already in a room');
        if (refuseWhileAway('createGame')) return;
        for (let i = 0; i < CODE_TRIES; i++) {
          const code = newRoomCode(names.room.codeAlphabet, names.room.codeLength);
          const doc = roomRules.newRoom(code, id, v);
          if (await store.create(code, doc)) {
            me.code = code;
            log(`room created by ${id}, size ${doc.sizexz}x${doc.sizey}`);
            send(id, 'sendRoomCode', { roomcode: code, sizexz: doc.sizexz, sizey: doc.sizey });
            me.waitTimer = setTimeout(() => enqueue('createGame', () => closeIfWaiting(code), false), cfg.roomWaitMinutes * 60000);
            me.waitTimer.unref();
            return;
          }
        }
        log(`no free room code after ${CODE_TRIES} tries`);
      },

      joinGame: async (v) => {
        if (me.code) return dropped('joinGame', 'already in a room');
        if (refuseWhileAway('joinGame')) return;
        if (v.roomcode === '') return refuseJoin('unknown', 'no room code');
        if (!(await joinGuard.admit(address, me))) return refuseJoin('slowDown', 'too many failed joins, slowed down');
        const outcome = await update(v.roomcode, roomRules.join(id, v.carcolor));
        if (outcome.refused) return refuseJoin(await unknownOrClosed(v.roomcode, outcome.reason), outcome.refused);
        me.code = v.roomcode;
        log(`${id} joined a room`);
        perform(outcome);
      },

      // A player whose connection dropped takes its seat back with the token of its joinGame.
      rejoinGame: async (v) => {
        if (me.code) return dropped('rejoinGame', 'already in a room');
        if (refuseWhileAway('rejoinGame')) return;
        if (!(await joinGuard.admit(address, me))) return refuseRejoin('slowDown', 'too many failed joins, slowed down');
        let outcome;
        for (let n = 0; n < REJOIN_TRIES; n++) {
          outcome = await update(v.roomcode, roomRules.rejoin(id, v.token));
          if (outcome.refused !== SEAT_NOT_AWAY) break;
          await sleep(REJOIN_RETRY_MS);
        }
        if (outcome.refused) return refuseRejoin(await unknownOrClosed(v.roomcode, outcome.reason), outcome.refused);
        me.code = v.roomcode;
        perform(outcome);
      },

      // activeControl, disableControl and updatePosition are relays: relaySoon below.

      startGame: () => change('startGame', (rr) => rr.startGame(id)),
      activeOtherControl: async () => {
        if (await change('activeOtherControl', (rr) => rr.passTurn(id))) me.passed = true;
      },
      randomItem: () => change('randomItem', (rr) => rr.reroll(id)),
      spawnObject: (v) => change('spawnObject', (rr) => rr.spawn(id, v)),
      isReady: () => change('isReady', (rr) => rr.setReady(id, true)),
      isUnReady: () => change('isUnReady', (rr) => rr.setReady(id, false)),

      sendMessage: async (v) => {
        if (!me.code) return dropped('sendMessage', 'not in a room');
        const text = chatText(v.text, cfg.chatMaxChars);
        if (text === '') return dropped('sendMessage', 'empty text');
        await change('sendMessage', (rr) => rr.chat(id, text));
      },

      // The game's leave: the frame checks hand the "disconnect" event on as LEAVE (socket.io
      // refuses the name). The connection closing after it is the same leave, handled once.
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

    // A refused rejoin is the end of a room, not a misbehaving client: its line says so.
    function refuseRejoin(reason, why) {
      if (!refusalReasons.has(reason)) throw new Error(`join refusal ${reason} is not in shared/names.json`);
      dropLines.line(`${id} could not rejoin: ${why}`, ownLines);
      send(id, 'joinRefused', { reason });
    }

    // The code of a room that closed a short while ago is "closed", and no guess; another
    // unknown code counts as a failed join.
    async function unknownOrClosed(code, reason) {
      if (reason !== 'unknown') return reason;
      if (await store.wasClosed(code)) return 'closed';
      await joinGuard.failed(address);
      return 'unknown';
    }

    // A change of the room document through the store, then its events; whether it was made.
    async function change(event, make) {
      if (!me.code) return dropped(event, NOT_IN_ROOM);
      const outcome = await update(me.code, make(roomRules));
      if (outcome.refused) return refused(event, outcome.refused);
      perform(outcome);
      return true;
    }

    // A refused room event: its line, or none for the expected ones.
    function refused(event, why) {
      if (why === NOT_IN_ROOM) loseRoom('its room is gone from the room store');
      else if (event === 'disableControl' && me.passed && why === NOT_HOLDER) me.passed = false; // the apply step's second one
      else if (!(PAST_BUILD.has(why) && TURN_TAIL.has(event))) dropped(event, why);
      return false;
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
      if (typeof slot === 'string') return refused(event, slot);
      me.passed = false;
      const out = RELAYS[event](doc, v);
      if (typeof out === 'string') return dropped(event, out);
      const other = RoomRules.other(doc, slot);
      // Nothing of a piece in hand is kept for a player who is away: the placed piece is.
      if (other.away) return;
      const to = other.id;
      const local = out.frame && io.sockets.sockets.get(to);
      if (local) writePosition(local, out.frame);
      else send(to, out.event ?? event, out.payload);
    }

    async function relay(event, v) {
      if (!me.code) return dropped(event, NOT_IN_ROOM);
      relayFrom(await store.get(me.code), event, v);
    }

    // With the rooms in this process and nothing of this socket waiting, a relay is done at
    // once, without a turn of the event loop; otherwise it waits its place in the queue.
    function relaySoon(event, v) {
      if (queued > 0 || !store.getNow) return enqueue(event, () => relay(event, v));
      try {
        if (!me.code) return dropped(event, NOT_IN_ROOM);
        relayFrom(store.getNow(me.code), event, v);
      } catch (err) {
        failed(event, err);
      }
    }

    async function closeIfWaiting(code) {
      if (me.code !== code) return;
      const outcome = await update(code, roomRules.closeIfWaiting(id));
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
      seats.delete(id);
      if (me.lostCode) await leaveLost();
      if (!me.code) return;
      const code = me.code;
      me.code = null;
      log(`${id} ${how} its room`);
      perform(await update(code, roomRules.leave(id)));
    }

    // The connection closed without the leave: the room may keep the seat for a rejoin.
    async function dropOut() {
      limits.stop();
      if (me.left) return;
      me.left = true;
      clearTimeout(me.waitTimer);
      seats.delete(id);
      if (me.lostCode) await leaveLost();
      if (!me.code) return;
      const code = me.code;
      me.code = null;
      const outcome = await update(code, roomRules.drop(id));
      if (outcome && !outcome.awayTimer) log(`${id} dropped from its room`);
      perform(outcome);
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
      if (event === LEAVE) return enqueue('disconnect', handlers.disconnect, false);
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
    // A second connect packet has had its line (see guardedParser's onSecondConnect).
    socket.on('error', (err) => {
      if (err.message !== SECOND_CONNECT) dropLines.line(`closed ${id}: ${shown(err.message)}`, ownLines);
    });
    socket.on('disconnect', () => {
      decoder.onPosition = null;
      enqueue('disconnect', dropOut, false);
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

  let closing = false;
  return {
    io,
    store,
    cfg,
    names,
    // Refusals and drops by reason (see Counters).
    counters,
    port: httpServer.address().port,
    host: cfg.host,
    // Whether the server takes new players: its room store can be reached and it is not closing.
    get ready() {
      return outage.ready && !closing;
    },
    // Connections accepted and not yet through their handshake.
    handshakes: () => doors.handshakes(),
    async close() {
      closing = true;
      outage.stop();
      for (const t of [...timers.values(), ...awayTimers.values()]) clearTimeout(t);
      timers.clear();
      awayTimers.clear();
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
