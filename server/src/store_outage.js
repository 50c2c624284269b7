'use strict';
// What the server does while the room store (Redis) cannot be reached, and when it is back.
// Down: no new connections and no new rooms (readiness is false); events that need the store
// are dropped and counted. Down for longer than STORE_OUTAGE_SECONDS: every player of this
// process still in a room is told the server lost its rooms. Back: each player still in a room
// whose room is gone (Redis came back empty) is told so; seats of players told during the
// outage are given up in the stored room, so a player on another process is not kept waiting.

class StoreOutage {
  // seats: Map of socket id -> seat { lose(why, keepSeat), afterOutage() }.
  constructor({ health, seats, cfg, counters, log, onBack = () => {} }) {
    this.health = health;
    this.seats = seats;
    this.graceMs = cfg.storeOutageSeconds * 1000;
    this.counters = counters;
    this.log = log;
    this.onBack = onBack;
    this.since = 0;
    this.droppedBefore = 0;
    this.timer = null;
    health.on('down', () => this.down());
    health.on('up', () => this.up());
  }

  get ready() {
    return this.health.ready;
  }

  droppedNow() {
    return this.counters.dropped.store_unreachable ?? 0;
  }

  down() {
    this.since = Date.now();
    this.droppedBefore = this.droppedNow();
    this.log('room store unreachable: new connections and rooms refused until it is back');
    this.timer = setTimeout(() => this.giveUp(), this.graceMs);
    this.timer.unref();
  }

  giveUp() {
    this.timer = null;
    let told = 0;
    for (const seat of this.seats.values()) if (seat.lose('the room store stayed unreachable', true)) told += 1;
    this.log(`room store unreachable for ${this.graceMs / 1000} s: ${told} players told the server lost their rooms`);
  }

  up() {
    clearTimeout(this.timer);
    this.timer = null;
    const seconds = ((Date.now() - this.since) / 1000).toFixed(1);
    this.log(`room store back after ${seconds} s; ${this.droppedNow() - this.droppedBefore} events dropped while it was unreachable`);
    for (const seat of this.seats.values()) seat.afterOutage();
    this.onBack();
  }

  // The server is closing: its own goodbye to Redis is no outage.
  stop() {
    clearTimeout(this.timer);
    this.health.removeAllListeners();
  }
}

module.exports = { StoreOutage };
