'use strict';
// Room state in Redis, shared by every server process behind the socket.io Redis adapter.
// A room is one hash {v: version, doc: JSON}; changes are optimistic: read, change in JS,
// then write only if the version is still the one read (a Lua check-and-set), else retry.

const KEY_PREFIX = 'gridracer:';

const CREATE = `
if redis.call('EXISTS', KEYS[1]) == 1 then return 0 end
redis.call('HSET', KEYS[1], 'v', '1', 'doc', ARGV[1])
redis.call('PEXPIRE', KEYS[1], ARGV[2])
return 1`;

const CHECK_AND_SET = `
local v = redis.call('HGET', KEYS[1], 'v') or ''
if v ~= ARGV[1] then return 0 end
if ARGV[2] == '' then
  redis.call('DEL', KEYS[1])
  redis.call('SET', KEYS[2], '1', 'PX', ARGV[5])
else
  redis.call('HSET', KEYS[1], 'v', ARGV[2], 'doc', ARGV[3])
  redis.call('PEXPIRE', KEYS[1], ARGV[4])
end
return 1`;

const COUNT = `
local n = redis.call('HINCRBY', KEYS[1], 'n', 1)
redis.call('HSET', KEYS[1], 'last', ARGV[2])
redis.call('PEXPIRE', KEYS[1], ARGV[1])
return n`;

const MAX_TRIES = 50;
const { CLOSED_CODE_MS, StoreUnavailable } = require('./store_rules');

// A Redis call; whatever goes wrong with it (no connection, a reply lost with the connection,
// an error reply) means the store cannot be used now.
async function call(promise) {
  try {
    return await promise;
  } catch (err) {
    throw new StoreUnavailable(err);
  }
}

class RedisStore {
  // `client` is a connected node-redis client; rooms idle for `ttlSeconds` expire, so a room
  // whose process died with its sockets does not stay forever.
  constructor(client, ttlSeconds) {
    this.client = client;
    this.ttlMs = String(ttlSeconds * 1000);
  }

  roomKey(code) {
    return `${KEY_PREFIX}room:${code}`;
  }

  closedKey(code) {
    return `${KEY_PREFIX}closed:${code}`;
  }

  async create(code, doc) {
    const r = await call(this.client.eval(CREATE, { keys: [this.roomKey(code)], arguments: [JSON.stringify(doc), this.ttlMs] }));
    return r === 1;
  }

  async read(code) {
    const [v, doc] = await call(this.client.hmGet(this.roomKey(code), ['v', 'doc']));
    return v ? { v, doc: JSON.parse(doc) } : { v: '', doc: null };
  }

  async get(code) {
    return (await this.read(code)).doc;
  }

  async update(code, fn) {
    for (let attempt = 0; attempt < MAX_TRIES; attempt++) {
      const { v, doc: current } = await this.read(code);
      const { doc, result } = fn(current);
      if (doc === undefined) return result;
      const next = doc === null ? '' : String(Number(v || 0) + 1);
      const args = [v, next, doc === null ? '' : JSON.stringify(doc), this.ttlMs, String(CLOSED_CODE_MS)];
      const keys = [this.roomKey(code), this.closedKey(code)];
      if ((await call(this.client.eval(CHECK_AND_SET, { keys, arguments: args }))) === 1) return result;
    }
    throw new Error('room update kept conflicting');
  }

  async wasClosed(code) {
    return (await call(this.client.exists(this.closedKey(code)))) === 1;
  }

  // An address's failed joins {n, last}: forgotten `windowMs` after its last one.
  async countJoinFailure(address, windowMs, now = Date.now()) {
    const key = `${KEY_PREFIX}joinfail:${address}`;
    return call(this.client.eval(COUNT, { keys: [key], arguments: [String(Math.ceil(windowMs)), String(now)] }));
  }

  async joinFailures(address) {
    const [n, last] = await call(this.client.hmGet(`${KEY_PREFIX}joinfail:${address}`, ['n', 'last']));
    return { count: Number(n ?? 0), last: Number(last ?? 0) };
  }

  async close() {}
}

module.exports = { RedisStore, KEY_PREFIX };
