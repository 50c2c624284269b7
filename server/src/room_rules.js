'use strict';
// What each room event does to a room. Every change is a function of the stored room document
// that returns the new document and the events to send; the server runs it through the store
// (so two processes never apply conflicting changes) and sends the events only once stored.
const rules = require('./rules');

// Room phases: waiting for the second player, building in turns, racing, or left by a player.
const WAITING = 'waiting';
const BUILD = 'build';
const RACE = 'race';
const ABANDONED = 'abandoned';

// The refusal of an event from a player the stored room does not hold.
const NOT_IN_ROOM = 'not in a room';
const NOT_HOLDER = 'not the turn holder';
// A rejoin whose token names a seat still held by a live connection: the server may not have
// seen the old connection close yet, so the rejoin is tried again for a moment.
const SEAT_NOT_AWAY = 'the seat is not away';
// Events a returning player gets again from the room as it stands (its scene's start, every
// placed piece, the ready count, the race, the turn) instead of the ones kept for it: what was
// sent on the old connection just before it dropped may never have arrived.
const RESENT = new Set(['spawnObject', 'startGame', 'stackBonus', 'serverSpawn', 'stackReady', 'startRace', 'isActiveControl', 'viewItem']);

// Refusals of a turn event because the room has left the build phase (the race began, or a
// player left): the sender's last turn may still have events on their way.
const PAST_BUILD = new Set([`room is ${RACE}`, `room is ${ABANDONED}`]);

class Outcome {
  constructor() {
    this.emits = [];
    this.timer = null;
    // A seat whose connection dropped: {code, slot, seq, ms} of its waiting limit.
    this.awayTimer = null;
    this.refused = null;
    // For a refused join: the reason the player is told (one of joinRefused.reasons).
    this.reason = null;
    this.note = null;
  }

  send(to, event, payload) {
    this.emits.push({ to, event, payload });
    return this;
  }
}

// Moves the events of `outcome` meant for an away seat of `doc` into its kept list (at most
// `max`, the rest counted); whether any was.
function keepForAway(doc, outcome, max) {
  const away = doc.players.filter((p) => p && p.away);
  if (away.length === 0) return false;
  const sent = [];
  let kept = false;
  for (const e of outcome.emits) {
    const p = away.find((a) => a.id === e.to);
    if (!p) {
      sent.push(e);
      continue;
    }
    kept = true;
    if (p.kept.length < max) p.kept.push({ event: e.event, payload: e.payload });
    else p.keptDropped += 1;
  }
  outcome.emits = sent;
  return kept;
}

const refuse = (why, reason = null) => {
  const o = new Outcome();
  o.refused = why;
  o.reason = reason;
  return { doc: undefined, result: o };
};

class RoomRules {
  constructor({ cfg, names, rng = Math.random, now = Date.now }) {
    this.cfg = cfg;
    this.names = names;
    this.rng = rng;
    this.now = now;
  }

  newRoom(code, creatorId, { sizexz, sizey, carcolor }) {
    const grid = this.names.grid;
    const width = rules.clampWidth(sizexz, grid);
    const levels = rules.clampLevels(sizey, grid);
    const [start, finish] = rules.placeGates(this.rng, width, levels, grid, this.names.gates);
    return {
      code,
      sizexz: width,
      sizey: levels,
      phase: WAITING,
      players: [this.newPlayer(creatorId, carcolor), null],
      gates: [
        { name: this.names.gates.start, id: rules.newObjectId(), position: start.position, rotationy: start.rotationy },
        { name: this.names.gates.finish, id: rules.newObjectId(), position: finish.position, rotationy: finish.rotationy },
      ],
      stacks: rules.placeStacks(this.rng, width, levels, grid),
      turn: { holder: -1, seq: 0, items: [0, 0, 0], spawned: false },
      spawned: 0,
      // Every placed piece's serverSpawn payload, for a player who comes back.
      pieces: [],
    };
  }

  // rejoin: the hash of the seat's rejoin token; away: {seq, until} while its connection is
  // gone; kept: the events it missed meanwhile, in order.
  newPlayer(id, color) {
    return { id, color, started: false, ready: false, rerolls: 0, rejoin: null, away: null, drops: 0, kept: [], keptDropped: 0 };
  }

  // Whether a world position lies on the room's grid or within one cell of it (x, z), one level
  // below the lowest or above the top (y). A thousandth of slack for the client's rounding.
  inGrid(doc, p) {
    const g = this.names.grid;
    const half = doc.sizexz / 2;
    const slack = 0.001;
    const lowXZ = -(half + 1) * g.cellSize - slack;
    const highXZ = half * g.cellSize + slack;
    const x = p.x - g.origin.x;
    const y = p.y - g.origin.y;
    const z = p.z - g.origin.z;
    return (
      x >= lowXZ && x <= highXZ && z >= lowXZ && z <= highXZ &&
      y >= -g.levelHeight - slack && y <= (doc.sizey + 1) * g.levelHeight + slack
    );
  }

  // The slot of socket `id` in the room, or -1.
  static slotOf(doc, id) {
    if (!doc) return -1;
    const [a, b] = doc.players;
    if (a && a.id === id) return 0;
    if (b && b.id === id) return 1;
    return -1;
  }

  static other(doc, slot) {
    return doc.players[1 - slot];
  }

  join(id, carcolor) {
    return (doc) => {
      if (!doc) return refuse('unknown room code', 'unknown');
      if (doc.phase !== WAITING || doc.players[1]) return refuse('room is full', 'full');
      doc.players[1] = this.newPlayer(id, carcolor);
      doc.phase = BUILD;
      // The car colours outlive a seat given up: a player who comes back gets both again.
      doc.colors = doc.players.map((p) => p.color);
      const o = new Outcome();
      // Each player's own token goes in its own joinGame only; the room keeps the hashes.
      for (const p of doc.players) {
        const token = rules.newRejoinToken();
        p.rejoin = rules.rejoinHash(token);
        o.send(p.id, 'joinGame', { sizexz: doc.sizexz, sizey: doc.sizey, roomcode: doc.code, rejoin: token });
      }
      return { doc, result: o };
    };
  }

  // The gates, the cars, the stacks; the first turn once both players have their scene.
  startGame(id) {
    return (doc) => {
      const slot = RoomRules.slotOf(doc, id);
      if (slot < 0) return refuse(NOT_IN_ROOM);
      if (doc.phase !== BUILD) return refuse(`room is ${doc.phase}`);
      const me = doc.players[slot];
      if (me.started) return refuse('game already started');
      me.started = true;
      const o = new Outcome();
      this.sendStart(doc, slot, o);
      if (doc.turn.holder < 0 && doc.players.every((p) => p && p.started)) this.grant(doc, 0, o);
      return { doc, result: o };
    };
  }

  // A player's scene start: the gates, its car and both colours, the stacks.
  sendStart(doc, slot, o) {
    const id = doc.players[slot].id;
    for (const g of doc.gates) {
      o.send(id, 'spawnObject', {
        name: g.name,
        id: g.id,
        userid: this.names.room.serverUserId,
        position: g.position,
        rotationy: g.rotationy,
      });
    }
    o.send(id, 'startGame', {
      isplayer: slot,
      carcolor0: doc.colors[0],
      carcolor1: doc.colors[1],
    });
    // "stackposititon" is spelled as the clients read it: a wire name, kept.
    o.send(id, 'stackBonus', { stackposititon: doc.stacks });
  }

  // Gives the turn to `slot`: a fresh draw, the countdown, the view for the other player.
  grant(doc, slot, o) {
    const t = doc.turn;
    t.holder = slot;
    t.seq += 1;
    t.items = rules.drawItems(this.rng, this.names.supplyGroups);
    t.spawned = false;
    t.endsAt = this.now() + this.cfg.turnSeconds * 1000;
    const [item1, item2, item3] = t.items;
    o.send(doc.players[slot].id, 'isActiveControl', { timeCd: this.cfg.turnSeconds, item1, item2, item3 });
    const other = RoomRules.other(doc, slot);
    if (other) o.send(other.id, 'viewItem', { item1, item2, item3 });
    o.timer = { code: doc.code, seq: t.seq, ms: this.cfg.turnSeconds * 1000 + this.cfg.turnGraceMs };
  }

  stopTurn(doc) {
    doc.turn.holder = -1;
    doc.turn.seq += 1;
  }

  // The holder's checks shared by every turn event; returns the slot or a refusal text.
  holderSlot(doc, id) {
    const slot = RoomRules.slotOf(doc, id);
    if (slot < 0) return NOT_IN_ROOM;
    if (doc.phase !== BUILD) return `room is ${doc.phase}`;
    if (doc.turn.holder !== slot) return NOT_HOLDER;
    return slot;
  }

  passTurn(id) {
    return (doc) => {
      const slot = this.holderSlot(doc, id);
      if (typeof slot === 'string') return refuse(slot);
      const o = new Outcome();
      this.grant(doc, 1 - slot, o);
      return { doc, result: o };
    };
  }

  // The countdown ran out on the server before the holder passed the turn.
  turnTimedOut(seq) {
    return (doc) => {
      if (!doc || doc.phase !== BUILD || doc.turn.seq !== seq || doc.turn.holder < 0) return { doc: undefined, result: null };
      const slot = doc.turn.holder;
      const o = new Outcome();
      o.note = `turn of ${doc.players[slot].id} ran out`;
      // The holder's own "disableControl" would now come from a non-holder and be dropped, so
      // the other player's view lets go of the piece in hand here.
      o.send(doc.players[1 - slot].id, 'otherDisableControl');
      this.grant(doc, 1 - slot, o);
      return { doc, result: o };
    };
  }

  reroll(id) {
    return (doc) => {
      const slot = this.holderSlot(doc, id);
      if (typeof slot === 'string') return refuse(slot);
      const me = doc.players[slot];
      if (me.rerolls >= this.cfg.rerollLimit) return refuse('no re-rolls left');
      me.rerolls += 1;
      const t = doc.turn;
      t.items = rules.drawItems(this.rng, this.names.supplyGroups);
      const [item1, item2, item3] = t.items;
      const o = new Outcome();
      o.send(id, 'randomItem', { item1, item2, item3, stack: this.names.room.rerollCost });
      o.send(RoomRules.other(doc, slot).id, 'viewItem', { item1, item2, item3 });
      return { doc, result: o };
    };
  }

  // One applied piece per turn: applying ends the turn, so a second spawn is not a real one.
  spawn(id, { name, position, rotation }) {
    return (doc) => {
      const slot = this.holderSlot(doc, id);
      if (typeof slot === 'string') return refuse(slot);
      if (!this.names.pieceNames.has(name)) return refuse('name is not a piece of the catalogue');
      if (!this.inGrid(doc, position)) return refuse('position is outside the grid');
      if (doc.turn.spawned) return refuse('a piece was already placed this turn');
      doc.turn.spawned = true;
      doc.spawned += 1;
      const payload = {
        name,
        id: rules.newObjectId(),
        position,
        rotation,
        userid: id,
      };
      (doc.pieces ??= []).push(payload);
      const o = new Outcome();
      o.send(doc.players[0].id, 'serverSpawn', payload).send(doc.players[1].id, 'serverSpawn', payload);
      return { doc, result: o };
    };
  }

  setReady(id, ready) {
    return (doc) => {
      const slot = RoomRules.slotOf(doc, id);
      if (slot < 0) return refuse(NOT_IN_ROOM);
      if (doc.phase !== BUILD) return refuse(`room is ${doc.phase}`);
      doc.players[slot].ready = ready;
      const stack = doc.players.filter((p) => p && p.ready).length;
      const o = new Outcome();
      for (const p of doc.players) o.send(p.id, 'stackReady', { stack });
      if (stack === 2) {
        doc.phase = RACE;
        doc.raced = true;
        this.stopTurn(doc);
        for (const p of doc.players) o.send(p.id, 'startRace');
      }
      return { doc, result: o };
    };
  }

  // A chat line: "You" to the sender, its player name to the other.
  chat(id, text) {
    return (doc) => {
      const slot = RoomRules.slotOf(doc, id);
      if (slot < 0) return refuse(NOT_IN_ROOM);
      const o = new Outcome();
      o.send(id, 'messageSync', { from: this.names.chat.ownName, text });
      const other = RoomRules.other(doc, slot);
      if (other) o.send(other.id, 'messageSync', { from: this.names.chat.playerNames[slot], text });
      return { doc: undefined, result: o };
    };
  }

  // A connection that closed without the leave. In a room under way its seat is kept for the
  // waiting limit and the other player is told; otherwise it is a leave.
  drop(id) {
    return (doc) => {
      const slot = RoomRules.slotOf(doc, id);
      if (slot < 0) return { doc: undefined, result: null };
      const other = RoomRules.other(doc, slot);
      if (!other || (doc.phase !== BUILD && doc.phase !== RACE)) return this.leave(id)(doc);
      const me = doc.players[slot];
      me.drops += 1;
      const ms = this.cfg.rejoinSeconds * 1000;
      me.away = { seq: me.drops, until: this.now() + ms };
      const o = new Outcome();
      o.note = `${id} dropped: its seat is kept for ${this.cfg.rejoinSeconds} s`;
      o.send(other.id, 'playerAway', { seconds: this.cfg.rejoinSeconds });
      o.awayTimer = { code: doc.code, slot, seq: me.drops, ms };
      return { doc, result: o };
    };
  }

  // The waiting limit of a dropped seat ran out: the room closes, the player who stayed is told.
  awayTimedOut(slot, seq) {
    return (doc) => {
      const me = doc && doc.players[slot];
      if (!me || !me.away || me.away.seq !== seq) return { doc: undefined, result: null };
      const o = new Outcome();
      o.note = `room closed: ${me.id} did not come back within ${this.cfg.rejoinSeconds} s`;
      const other = RoomRules.other(doc, slot);
      if (other && !other.away) o.send(other.id, 'roomClosed', { reason: this.names.rejoin.closedReasons[0] });
      return { doc: null, result: o };
    };
  }

  // A new connection takes back the away seat whose token it holds: it is answered "rejoined",
  // then the room as it stands (its scene's start, the placed pieces, the ready count, the
  // race if it began), the other events kept for it in order (chat, the other's leave), then
  // the turn; the other is told.
  rejoin(id, token) {
    return (doc) => {
      if (!doc) return refuse('unknown room code', 'unknown');
      const slot = doc.players.findIndex((p) => p && rules.tokenMatches(token, p.rejoin));
      if (slot < 0) return refuse('wrong rejoin token', 'unknown');
      const me = doc.players[slot];
      if (!me.away) return refuse(SEAT_NOT_AWAY, 'unknown');
      const o = new Outcome();
      o.note = `${id} rejoined its room${me.keptDropped > 0 ? `; ${me.keptDropped} events kept for it were dropped` : ''}`;
      const kept = me.kept;
      me.id = id;
      me.away = null;
      me.kept = [];
      me.keptDropped = 0;
      const t = doc.turn;
      const building = doc.phase === BUILD && t.holder >= 0;
      o.send(id, 'rejoined', { isplayer: slot, yourTurn: building && t.holder === slot, phase: doc.phase });
      if (me.started) {
        this.sendStart(doc, slot, o);
        for (const piece of doc.pieces ?? []) o.send(id, 'serverSpawn', piece);
      }
      o.send(id, 'stackReady', { stack: doc.players.filter((p) => p && p.ready).length });
      if (doc.raced) o.send(id, 'startRace');
      for (const e of kept) if (!RESENT.has(e.event)) o.send(id, e.event, e.payload);
      if (building) {
        const [item1, item2, item3] = t.items;
        if (t.holder === slot) {
          const left = Math.max(0, Math.round((t.endsAt - this.now()) / 100) / 10);
          o.send(id, 'isActiveControl', { timeCd: left, item1, item2, item3 });
        } else {
          o.send(id, 'viewItem', { item1, item2, item3 });
        }
      }
      const other = RoomRules.other(doc, slot);
      if (other) o.send(other.id, 'playerBack');
      return { doc, result: o };
    };
  }

  // A change whose events for a seat that is away are kept in the room for its return.
  keeping(fn) {
    return (doc) => {
      const r = fn(doc);
      if (r.doc === null || !r.result || r.result.emits.length === 0) return r;
      const target = r.doc ?? doc;
      if (target && keepForAway(target, r.result, this.cfg.keptEventsMax)) return { doc: target, result: r.result };
      return r;
    };
  }

  // A room whose creator waited too long alone is closed; one that found its second player stays.
  closeIfWaiting(id) {
    return (doc) => {
      if (!doc || doc.phase !== WAITING || doc.players[1] || RoomRules.slotOf(doc, id) !== 0) return { doc: undefined, result: null };
      return { doc: null, result: new Outcome() };
    };
  }

  // A leave, by event or by the socket closing. The last one out closes the room.
  leave(id) {
    return (doc) => {
      const slot = RoomRules.slotOf(doc, id);
      if (slot < 0) return { doc: undefined, result: null };
      doc.players[slot] = null;
      const o = new Outcome();
      const other = RoomRules.other(doc, slot);
      // A player whose connection is away keeps the room until its seat's wait runs out: it
      // comes back to learn the other left (and to race, if the race had begun).
      if (!other) {
        o.note = 'room closed';
        return { doc: null, result: o };
      }
      doc.phase = ABANDONED;
      this.stopTurn(doc);
      o.send(other.id, 'disconnected', { id });
      return { doc, result: o };
    };
  }
}

module.exports = { RoomRules, WAITING, BUILD, RACE, ABANDONED, NOT_IN_ROOM, NOT_HOLDER, PAST_BUILD, SEAT_NOT_AWAY, keepForAway };
