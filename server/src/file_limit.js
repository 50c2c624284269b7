'use strict';
// The process's limit of open files, read from /proc without starting a shell, and the default
// cap on connections derived from it: each connection holds one file, and the process needs
// some of its own (Redis, the log, libraries), with room to spare for bursts of short ones.
const fs = require('node:fs');

const FALLBACK_LIMIT = 1024;
const RESERVED_FILES = 64;

// The soft limit of open files, or null when it cannot be read (not Linux) or has none.
function openFileLimit(limitsText = readLimits()) {
  const m = /^Max open files\s+(\d+)\s/m.exec(limitsText ?? '');
  return m ? Number(m[1]) : null;
}

function readLimits() {
  try {
    return fs.readFileSync('/proc/self/limits', 'utf8');
  } catch {
    return null;
  }
}

// Nine tenths of the limit, less what the process keeps for itself.
function defaultMaxConnections(limit = openFileLimit()) {
  const files = limit ?? FALLBACK_LIMIT;
  return Math.max(16, Math.floor(files * 0.9) - RESERVED_FILES);
}

module.exports = { openFileLimit, defaultMaxConnections };
