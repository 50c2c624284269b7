'use strict';
// Settings of the game server, read from the environment. Every setting has a default; a value
// that does not parse stops the server at start instead of running with a surprise. A default
// given as a function is worked out from the settings before it (in this order).
const { defaultMaxConnections } = require('./file_limit');

const SETTINGS = {
  PORT: { key: 'port', def: 3000, int: true, min: 0, max: 65535 },
  HOST: { key: 'host', def: '127.0.0.1', text: true },
  TURN_SECONDS: { key: 'turnSeconds', def: 30, min: 0.05, max: 3600 },
  TURN_GRACE_MS: { key: 'turnGraceMs', def: 1000, int: true, min: 0, max: 60000 },
  REROLL_LIMIT: { key: 'rerollLimit', def: 10, int: true, min: 0, max: 1000 },
  CHAT_MAX_CHARS: { key: 'chatMaxChars', def: 200, int: true, min: 1, max: 10000 },
  MAX_EVENT_BYTES: { key: 'maxEventBytes', def: 8192, int: true, min: 256, max: 1 << 20 },
  MAX_MESSAGE_BYTES: { key: 'maxMessageBytes', def: 65536, int: true, min: 1024, max: 1 << 24 },
  EVENT_RATE: { key: 'eventRate', def: 100, min: 1, max: 100000 },
  EVENT_BURST: { key: 'eventBurst', def: 200, int: true, min: 1, max: 100000 },
  POSITION_RATE: { key: 'positionRate', def: 30, min: 1, max: 100000 },
  POSITION_BURST: { key: 'positionBurst', def: 10, int: true, min: 1, max: 100000 },
  CHAT_RATE: { key: 'chatRate', def: 2, min: 0.1, max: 100000 },
  CHAT_BURST: { key: 'chatBurst', def: 5, int: true, min: 1, max: 100000 },
  DROP_LOG_PER_SECOND: { key: 'dropLogPerSecond', def: 5, min: 0.1, max: 100000 },
  DROP_LOG_TOTAL_PER_SECOND: { key: 'dropLogTotalPerSecond', def: 50, min: 0.1, max: 100000 },
  MAX_CONNECTIONS_PER_ADDRESS: { key: 'maxConnectionsPerAddress', def: 32, int: true, min: 1, max: 1000000 },
  MAX_CONNECTIONS: { key: 'maxConnections', def: () => defaultMaxConnections(), int: true, min: 1, max: 10000000 },
  MAX_HANDSHAKES: { key: 'maxHandshakes', def: (cfg) => Math.max(16, Math.floor(cfg.maxConnections / 2)), int: true, min: 1, max: 10000000 },
  MAX_HANDSHAKES_PER_ADDRESS: { key: 'maxHandshakesPerAddress', def: 16, int: true, min: 1, max: 1000000 },
  HANDSHAKE_SECONDS: { key: 'handshakeSeconds', def: 5, min: 0.1, max: 120 },
  MAX_QUEUED_EVENTS: { key: 'maxQueuedEvents', def: 64, int: true, min: 1, max: 100000 },
  STORE_OUTAGE_SECONDS: { key: 'storeOutageSeconds', def: 10, min: 0.1, max: 3600 },
  PROXY_HOPS: { key: 'proxyHops', def: 0, int: true, min: 0, max: 10 },
  ROOM_WAIT_MINUTES: { key: 'roomWaitMinutes', def: 30, min: 0.001, max: 7 * 24 * 60 },
  JOIN_FREE_FAILS: { key: 'joinFreeFails', def: 3, int: true, min: 0, max: 1000 },
  JOIN_DELAY_MS: { key: 'joinDelayMs', def: 250, int: true, min: 1, max: 5000 },
  JOIN_DELAY_MAX_SECONDS: { key: 'joinDelayMaxSeconds', def: 5, min: 0.05, max: 5 },
  JOIN_FAIL_WINDOW_SECONDS: { key: 'joinFailWindowSeconds', def: 60, min: 0.05, max: 86400 },
  JOIN_FAIL_CEILING: { key: 'joinFailCeiling', def: 20, min: 0.1, max: 100000 },
  REJOIN_SECONDS: { key: 'rejoinSeconds', def: 30, min: 0.05, max: 3600 },
  KEPT_EVENTS_MAX: { key: 'keptEventsMax', def: 512, int: true, min: 0, max: 100000 },
  ROOM_TTL_SECONDS: { key: 'roomTtlSeconds', def: 21600, int: true, min: 60, max: 30 * 86400 },
  REDIS_URL: { key: 'redisUrl', def: '', text: true },
};

function parseSetting(name, rule, raw, cfg) {
  if (raw === undefined || raw === '') return typeof rule.def === 'function' ? rule.def(cfg) : rule.def;
  if (rule.text) return raw;
  const v = Number(raw);
  if (!Number.isFinite(v) || (rule.int && !Number.isInteger(v)) || v < rule.min || v > rule.max) {
    throw new Error(`setting ${name}=${raw} is not ${rule.int ? 'a whole number' : 'a number'} in ${rule.min}..${rule.max}`);
  }
  return v;
}

// Settings from env, each overridable by a same-named key of `overrides` (tests pass these).
function loadConfig(env = process.env, overrides = {}) {
  const cfg = {};
  for (const [name, rule] of Object.entries(SETTINGS)) {
    cfg[rule.key] = rule.key in overrides ? overrides[rule.key] : parseSetting(name, rule, env[name], cfg);
  }
  return cfg;
}

module.exports = { loadConfig, SETTINGS };
